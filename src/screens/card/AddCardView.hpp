#pragma once

#include "screens/card/AddCardViewDelegate.hpp"
#include "ui/components/Button.hpp"
#include "ui/components/HiddenTextInput.hpp"
#include "ui/components/InputView.hpp"
#include "ui/components/KeyboardAvoider.hpp"
#include "ui/message/ViewConfiguration.hpp"
#include "ui/style/Label.hpp"

#include <memory>

namespace tessaline {

/// The new-card form at full height: title and body over the card number, holder name, expiry
/// and security code, above the primary button, typed on the system keyboard. The button is
/// enabled exactly while all four inputs are valid. A complete number moves the keyboard on to
/// the holder name, a valid expiry to the security code. The button, or the keyboard's done key
/// while the button can be tapped, ends editing and tells the delegate (held weakly). Made by
/// `create`. Main thread only.
class AddCardView final : public KeyboardAvoider,
                          public InputDelegate,
                          public KeyboardAvoiderDelegate {
    struct Token {};

public:
    static std::shared_ptr<AddCardView> create(std::weak_ptr<AddCardViewDelegate> delegate,
                                               const ViewConfiguration& viewConfiguration);
    AddCardView(Token, std::weak_ptr<AddCardViewDelegate> delegate,
                const ViewConfiguration& viewConfiguration);

    std::shared_ptr<AddCardViewDelegate> delegate() const { return delegate_.lock(); }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Label>& bodyLabel() const { return bodyLabel_; }
    const InputViewPtr& cardNumberInput() const { return cardNumberInput_; }
    const InputViewPtr& cardNameInput() const { return cardNameInput_; }
    const InputViewPtr& cardExpirationDateInput() const { return cardExpirationDateInput_; }
    const HiddenTextInputPtr& cardCvvInput() const { return cardCvvInput_; }
    const std::shared_ptr<Button>& button() const { return button_; }

    /// The button's action: ends editing, then tells the delegate.
    void userDidFinishAddingCard();

    void inputValidationStatusChanged(BasicInput& input, bool isValid) override;
    /// While the button is enabled and not busy with a submission.
    bool shouldExecuteDoneAction() const override;
    void keyboardDoneButtonTapped() override;

private:
    void setup(const ViewConfiguration& viewConfiguration);

    std::weak_ptr<AddCardViewDelegate> delegate_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> bodyLabel_;
    InputViewPtr cardNumberInput_;
    InputViewPtr cardNameInput_;
    InputViewPtr cardExpirationDateInput_;
    HiddenTextInputPtr cardCvvInput_;
    std::shared_ptr<Button> button_;
};

using AddCardViewPtr = std::shared_ptr<AddCardView>;

} // namespace tessaline
