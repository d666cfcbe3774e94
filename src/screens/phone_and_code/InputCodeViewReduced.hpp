#pragma once

#include "screens/phone_and_code/InputCodeView.hpp"
#include "ui/components/Button.hpp"
#include "ui/components/CodeInputView.hpp"
#include "ui/components/Input.hpp"
#include "ui/components/NumericKeyboard.hpp"
#include "ui/components/StatusView.hpp"
#include "ui/message/ViewConfiguration.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

/// The SMS code screen at the sheet's reduced height: body and phone above the code boxes on the
/// kit's keypad, whose done key is enabled exactly while the code is complete. Below the code,
/// the resend button and a status line take turns: the status shows while a code is verified
/// and its success, the button otherwise. The sixth digit and the done key submit the code; the
/// completion runs 0.5 s after the success shows. Made by `create`. Main thread only.
class InputCodeViewReduced final : public platform::ui::View,
                                   public InputCodeView,
                                   public InputDelegate,
                                   public NumericKeyboardDoneKeyHandler {
    struct Token {};

public:
    /// The delegate is held weakly.
    static std::shared_ptr<InputCodeViewReduced>
    create(std::weak_ptr<InputCodeViewDelegate> delegate,
           const ViewConfiguration& viewConfiguration);
    /// As large as the main screen.
    InputCodeViewReduced(Token, std::weak_ptr<InputCodeViewDelegate> delegate,
                         const ViewConfiguration& viewConfiguration);

    std::shared_ptr<InputCodeViewDelegate> delegate() const { return delegate_.lock(); }

    std::shared_ptr<BasicInput> codeInput() const override { return codeInput_; }
    void render(const InputCodeViewState& state) override;

    void inputValidationStatusChanged(BasicInput& input, bool isValid) override;
    void doneKeyPressed() override;

    const NumericKeyboardPtr& keyboard() const { return keyboard_; }
    const std::shared_ptr<Label>& bodyLabel() const { return bodyLabel_; }
    const std::shared_ptr<Label>& phoneLabel() const { return phoneLabel_; }
    const std::shared_ptr<StatusView>& loading() const { return loading_; }
    const std::shared_ptr<Button>& resendButton() const { return resendButton_; }

private:
    void setup();
    /// Sends nothing while a code is on its way (or through), so that one code goes out once.
    void submit();
    void requestCode();

    std::weak_ptr<InputCodeViewDelegate> delegate_;
    NumericKeyboardPtr keyboard_;
    std::shared_ptr<Label> bodyLabel_;
    std::shared_ptr<Label> phoneLabel_;
    CodeInputViewPtr codeInput_;
    std::shared_ptr<StatusView> loading_;
    std::shared_ptr<Button> resendButton_;
};

} // namespace tessaline
