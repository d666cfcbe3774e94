#pragma once

#include "screens/phone_and_code/InputCodeView.hpp"
#include "ui/components/Button.hpp"
#include "ui/components/CodeInputView.hpp"
#include "ui/components/Input.hpp"
#include "ui/components/KeyboardAvoider.hpp"
#include "ui/components/TermsFooterView.hpp"
#include "ui/message/ViewConfiguration.hpp"
#include "ui/style/Label.hpp"

#include <memory>

namespace tessaline {

/// The SMS code screen at full height: title, body and phone above the code boxes on the system
/// number pad, the primary button (enabled exactly while the code is complete) over the resend
/// button, and the terms footer. The sixth digit, the button and the keyboard's done submit the
/// code, taking the keyboard down. The success shows on the button for 0.5 s before the
/// completion runs. Made by `create`. Main thread only.
class InputCodeViewFull final : public KeyboardAvoider,
                                public InputCodeView,
                                public InputDelegate,
                                public KeyboardAvoiderDelegate {
    struct Token {};

public:
    /// The delegate is held weakly and also answers the footer's links.
    static std::shared_ptr<InputCodeViewFull> create(std::weak_ptr<InputCodeViewDelegate> delegate,
                                                     const ViewConfiguration& viewConfiguration);
    InputCodeViewFull(Token, std::weak_ptr<InputCodeViewDelegate> delegate,
                      const ViewConfiguration& viewConfiguration);

    std::shared_ptr<InputCodeViewDelegate> delegate() const { return delegate_.lock(); }

    std::shared_ptr<BasicInput> codeInput() const override { return codeInput_; }
    void render(const InputCodeViewState& state) override;

    void inputValidationStatusChanged(BasicInput& input, bool isValid) override;
    /// While the primary button is enabled and no code is on its way.
    bool shouldExecuteDoneAction() const override;
    void keyboardDoneButtonTapped() override;

    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Label>& bodyLabel() const { return bodyLabel_; }
    const std::shared_ptr<Label>& phoneLabel() const { return phoneLabel_; }
    const std::shared_ptr<Button>& button() const { return button_; }
    const std::shared_ptr<Button>& resendButton() const { return resendButton_; }
    const std::shared_ptr<TermsFooterView>& footer() const { return footer_; }

private:
    void setup();
    /// Sends nothing while a code is on its way (or through), so that one code goes out once.
    void submit();
    void requestCode();

    std::weak_ptr<InputCodeViewDelegate> delegate_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> bodyLabel_;
    std::shared_ptr<Label> phoneLabel_;
    CodeInputViewPtr codeInput_;
    std::shared_ptr<Button> button_;
    std::shared_ptr<Button> resendButton_;
    std::shared_ptr<TermsFooterView> footer_;
};

} // namespace tessaline
