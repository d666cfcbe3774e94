#pragma once

#include "screens/pay/FinalizeConfirmationView.hpp"
#include "ui/components/Button.hpp"
#include "ui/components/Input.hpp"
#include "ui/components/NumericKeyboard.hpp"
#include "ui/components/StatusView.hpp"
#include "ui/message/ViewConfiguration.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

/// The payment password confirmation at the reduced height: title, body and four small circles
/// typed on the kit's keypad, with the forgot-password button and, in its place while the
/// payment runs, a status line. The fourth digit sends the password; the done key, enabled
/// while it is complete, sends it again. As large as the main screen. Made by `create`. Main
/// thread only.
class FinalizeConfirmationViewReduced final : public platform::ui::View,
                                              public FinalizeConfirmationView,
                                              public InputDelegate,
                                              public NumericKeyboardDoneKeyHandler {
    struct Token {};

public:
    static std::shared_ptr<FinalizeConfirmationViewReduced>
    create(std::weak_ptr<FinalizeConfirmationDelegate> delegate,
           const ViewConfiguration& viewConfiguration);
    FinalizeConfirmationViewReduced(Token, std::weak_ptr<FinalizeConfirmationDelegate> delegate,
                                    const ViewConfiguration& viewConfiguration);

    // FinalizeConfirmationView.
    const HiddenDigitsInputPtr& passwordInput() const override { return passwordInput_; }
    void render(const FinalizeConfirmationViewState& state) override;
    void reset() override;

    const std::shared_ptr<Label>& titleLabel() const { return title_; }
    const std::shared_ptr<Label>& bodyLabel() const { return body_; }
    const std::shared_ptr<Button>& forgotPasswordButton() const { return forgotPasswordButton_; }
    const NumericKeyboardPtr& keyboard() const { return keyboard_; }
    const std::shared_ptr<StatusView>& loading() const { return loading_; }

    void userDidInputPassword() { didInputPassword(); }
    void userDidForgetPassword();

    void inputValidationStatusChanged(BasicInput& input, bool isValid) override;
    void doneKeyPressed() override;

private:
    void setup(const ViewConfiguration& viewConfiguration);
    void clearPassword();
    /// Password entry again, half a second after the state was shown.
    void backToEntryLater(std::function<void()> completion, bool paymentFailed);

    HiddenDigitsInputPtr passwordInput_;
    std::shared_ptr<Label> title_;
    std::shared_ptr<Label> body_;
    std::shared_ptr<Button> forgotPasswordButton_;
    NumericKeyboardPtr keyboard_;
    std::shared_ptr<StatusView> loading_;
    bool wasValid_ = false;
};

} // namespace tessaline
