#pragma once

#include "screens/pay/FinalizeConfirmationView.hpp"
#include "ui/components/Button.hpp"
#include "ui/components/Input.hpp"
#include "ui/components/KeyboardAvoider.hpp"
#include "ui/message/ViewConfiguration.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/StackView.hpp>

#include <memory>

namespace tessaline {

/// The payment password confirmation at full height: title, body and four small circles typed
/// on the system keyboard, above the forgot-password and primary buttons. The fourth digit ends
/// editing and sends the password; the primary button and the keyboard's done send it again
/// while it is complete. Made by `create`. Main thread only.
class FinalizeConfirmationViewFull final : public KeyboardAvoider,
                                           public FinalizeConfirmationView,
                                           public InputDelegate,
                                           public KeyboardAvoiderDelegate {
    struct Token {};

public:
    static std::shared_ptr<FinalizeConfirmationViewFull>
    create(std::weak_ptr<FinalizeConfirmationDelegate> delegate,
           const ViewConfiguration& viewConfiguration);
    FinalizeConfirmationViewFull(Token, std::weak_ptr<FinalizeConfirmationDelegate> delegate,
                                 const ViewConfiguration& viewConfiguration);

    // FinalizeConfirmationView.
    const HiddenDigitsInputPtr& passwordInput() const override { return passwordInput_; }
    void render(const FinalizeConfirmationViewState& state) override;
    void reset() override;

    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Label>& bodyLabel() const { return bodyLabel_; }
    const platform::ui::StackViewPtr& buttonStack() const { return buttonStack_; }
    const std::shared_ptr<Button>& button() const { return button_; }
    const std::shared_ptr<Button>& forgotPasswordButton() const { return forgotPasswordButton_; }

    /// The primary button's action: ends editing, then sends the password.
    void userDidInputPassword();
    void userDidForgetPassword();

    void inputValidationStatusChanged(BasicInput& input, bool isValid) override;
    /// While the primary button is enabled.
    bool shouldExecuteDoneAction() const override;
    void keyboardDoneButtonTapped() override;

private:
    void setup(const ViewConfiguration& viewConfiguration);

    HiddenDigitsInputPtr passwordInput_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> bodyLabel_;
    platform::ui::StackViewPtr buttonStack_;
    std::shared_ptr<Button> button_;
    std::shared_ptr<Button> forgotPasswordButton_;
    bool wasValid_ = false;
};

} // namespace tessaline
