#pragma once

#include "flow/base/CustomViewController.hpp"
#include "flow/base/InfoDisplayerViewController.hpp"
#include "flow/base/ViewModelDelegate.hpp"
#include "screens/password/PasswordView.hpp"
#include "screens/password/PasswordViewModel.hpp"
#include "screens/password/PasswordViewState.hpp"

#include <memory>
#include <optional>

namespace tessaline {

/// The password screen: four hidden digits in the layout of the sheet's height, chosen once
/// when the view loads. A complete entry goes to the view model; the outcome is logged as "New
/// Password Screen - Button Clicked" (not on a screen without a mode) and drawn. A mismatch
/// shows only under the digits; any other failure also shows its alert. Main thread only.
class PasswordViewController : public InfoDisplayerViewController<PasswordViewModel>,
                               public CustomViewController<PasswordView>,
                               public PasswordDelegate,
                               public PasswordViewDatasource,
                               public ViewModelDelegate {
public:
    using InfoDisplayerViewController::InfoDisplayerViewController;

    /// The reduced layout when the scale provider answers reduced; the full one otherwise.
    void loadView() override;
    /// The field gives up the keyboard.
    void viewWillDisappear(bool animated) override;
    /// The stored hint shows again and the field takes the keyboard.
    void viewDidScale() override;

    bool isConfirmation() const override;
    void userDidFinishRegistering() override;
    void viewModelNavigateNext(const Step& next) override { navigateNext(next); }

private:
    std::weak_ptr<PasswordViewController> weakSelf();
    void logEvent(bool success, std::optional<Step> next);
};

} // namespace tessaline
