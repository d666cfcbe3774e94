#pragma once

#include "flow/base/CustomViewController.hpp"
#include "flow/base/InfoDisplayerViewController.hpp"
#include "flow/base/ViewModelDelegate.hpp"
#include "screens/profile/ProfileView.hpp"
#include "screens/profile/ProfileViewModel.hpp"

#include <memory>
#include <optional>

namespace tessaline {

/// The profile screen: a new buyer's name, e-mail and CPF, prefilled from the purchase's
/// contact, sent with the token handling. The outcome is logged as "Profile Screen - Button
/// Clicked"; a success follows the server's next step once the button has shown it, a failure
/// shows its alert and keeps the form. Main thread only.
class ProfileViewController : public InfoDisplayerViewController<ProfileViewModel>,
                              public CustomViewController<ProfileView>,
                              public ProfileDelegate,
                              public ViewModelDelegate {
public:
    using InfoDisplayerViewController::InfoDisplayerViewController;

    void loadView() override;
    /// The keyboard opens on the name.
    void viewDidAppear(bool animated) override;
    /// The keyboard goes.
    void viewWillDisappear(bool animated) override;

    void userDidFinishRegistering() override;
    void userDidTouchTermsButton() override {
        InfoDisplayerViewController::userDidTouchTermsButton();
    }
    void userDidTouchPolicyButton() override {
        InfoDisplayerViewController::userDidTouchPolicyButton();
    }
    void viewModelNavigateNext(const Step& next) override { navigateNext(next); }

private:
    std::weak_ptr<ProfileViewController> weakSelf();
    void logEvent(bool success, std::optional<Step> next) const;
};

} // namespace tessaline
