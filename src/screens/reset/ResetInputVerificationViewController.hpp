#pragma once

#include "flow/base/CustomViewController.hpp"
#include "flow/base/InfoDisplayerViewController.hpp"
#include "flow/base/ViewModelDelegate.hpp"
#include "screens/reset/ResetInputVerificationView.hpp"
#include "screens/reset/ResetInputVerificationViewModel.hpp"

#include <memory>
#include <string>

namespace tessaline {

/// The identity check before a password reset: the user types the CPF in the layout of the
/// sheet's height, chosen once when the view loads, and the check follows the server's next
/// step after its success has shown; every failure shows its alert and keeps the CPF. Logs no
/// analytics event. Main thread only.
class ResetInputVerificationViewController
    : public InfoDisplayerViewController<ResetInputVerificationViewModel>,
      public CustomViewController<ResetInputVerificationView>,
      public ResetInputVerificationDelegate,
      public ViewModelDelegate {
public:
    using InfoDisplayerViewController::InfoDisplayerViewController;

    /// The reduced layout when the scale provider answers reduced; the full one otherwise.
    void loadView() override;
    /// The CPF field gives up the keyboard.
    void viewWillDisappear(bool animated) override;
    /// The CPF field takes the keyboard.
    void viewDidScale() override;

    void userDidInputVerificationInfo(const std::string& cpf) override;
    void viewModelNavigateNext(const Step& next) override { navigateNext(next); }

private:
    std::weak_ptr<ResetInputVerificationViewController> weakSelf();
};

} // namespace tessaline
