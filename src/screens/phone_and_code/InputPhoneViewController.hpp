#pragma once

#include "flow/base/CustomViewController.hpp"
#include "flow/base/InfoDisplayerViewController.hpp"
#include "flow/base/ViewModelDelegate.hpp"
#include "screens/phone_and_code/InputPhoneView.hpp"
#include "screens/phone_and_code/InputPhoneViewModel.hpp"

#include <memory>
#include <string>

namespace tessaline {

/// The phone screen: asks for a mobile number to sign in or up, in the layout of the sheet's
/// height when it loads, prefilled from the purchase's contact. A confirmed number goes to the
/// server as digits ("55" before a bare eleven-digit number); the answer's next step follows
/// the success feedback. Either outcome logs "Phone Number Screen - Button Clicked"; a failure
/// shows the error state and its alert. Main thread only.
class InputPhoneViewController : public InfoDisplayerViewController<InputPhoneViewModel>,
                                 public CustomViewController<InputPhoneView>,
                                 public InputPhoneViewDelegate,
                                 public ViewModelDelegate {
public:
    using InfoDisplayerViewController::InfoDisplayerViewController;

    /// The reduced layout at the reduced height, the full one otherwise (also without a
    /// height); then the contact's number.
    void loadView() override;
    /// Opens the keyboard.
    void viewDidScale() override;
    /// Closes the keyboard.
    void viewWillDisappear(bool animated) override;

    void userDidInput(const std::string& ddi, const std::string& phone) override;
    void userDidTouchTermsButton() override {
        InfoDisplayerViewController::userDidTouchTermsButton();
    }
    void userDidTouchPolicyButton() override {
        InfoDisplayerViewController::userDidTouchPolicyButton();
    }

    void viewModelNavigateNext(const Step& next) override { navigateNext(next); }

private:
    std::weak_ptr<InputPhoneViewController> weakSelf();
    void logEvent(const std::string& ddi, const std::string& phone, bool success,
                  std::optional<Step> next) const;
    void failed(const std::string& ddi, const std::string& phone, ErrorPtr error);
};

} // namespace tessaline
