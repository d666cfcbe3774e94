#pragma once

#include "flow/base/CustomViewController.hpp"
#include "flow/base/InfoDisplayerViewController.hpp"
#include "flow/base/ViewModelDelegate.hpp"
#include "screens/phone_and_code/InputCodeView.hpp"
#include "screens/phone_and_code/InputCodeViewModel.hpp"
#include "screens/phone_and_code/InputCodeViewState.hpp"

#include <memory>
#include <string>

namespace tessaline {

/// The SMS code screen: the mode's texts in the layout of the sheet's height (chosen once, when
/// the view loads), the phone the code went to, and the code sent as soon as it is complete.
/// The code's answer is logged when it arrives; a success moves on once the view has shown it,
/// a failure shows its alert. The button for a code that did not arrive offers a dialog to ask
/// for a new code or to go back and edit the number. Every answer and dialog action holds the
/// controller weakly: once it has gone they do nothing. Main thread only.
class InputCodeViewController : public InfoDisplayerViewController<InputCodeViewModel>,
                                public CustomViewController<InputCodeView>,
                                public InputCodeViewDelegate,
                                public ViewModelDelegate {
public:
    using InfoDisplayerViewController::InfoDisplayerViewController;

    /// The reduced layout when the sheet is reduced; the full one otherwise, also while the
    /// sheet has no height.
    void loadView() override;
    /// Shows the phone; a screen without arguments shows none.
    void viewDidLoad() override;
    /// The keyboard comes up once the sheet has the screen's height.
    void viewDidScale() override;
    void viewWillDisappear(bool animated) override;

    void userDidInput(const std::string& code) override;
    void userDidRequestCode() override;
    void userDidTouchTermsButton() override {
        InfoDisplayerViewController::userDidTouchTermsButton();
    }
    void userDidTouchPolicyButton() override {
        InfoDisplayerViewController::userDidTouchPolicyButton();
    }

    void viewModelNavigateNext(const Step& next) override { navigateNext(next); }

private:
    std::weak_ptr<InputCodeViewController> weakSelf();
    void render(const InputCodeViewState& state);
    /// The dialog's primary action.
    void resendCode();
    /// The dialog's secondary action.
    void editNumber();
};

} // namespace tessaline
