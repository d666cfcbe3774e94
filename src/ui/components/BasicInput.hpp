#pragma once

#include "ui/components/Input.hpp"

#include <tessaline/platform/ui/View.hpp>

#include <memory>
#include <optional>
#include <string>

namespace tessaline {

class NumericKeyboard;
class NumericKeyboardDoneKeyHandler;

/// The view every input derives from: it wraps one text field, given by the subclass, and holds
/// the validator, the owner (weakly), the validity and the editable flag. Here they are plain
/// values; each concrete input gives them their behaviour (revalidating, reformatting,
/// restyling). Main thread only.
class BasicInput : public platform::ui::View, public Input {
public:
    ValidatorPtr validator() const override { return validator_; }
    void setValidator(ValidatorPtr validator) override { validator_ = std::move(validator); }
    std::shared_ptr<InputDelegate> delegate() const override { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<InputDelegate> delegate) override {
        delegate_ = std::move(delegate);
    }
    bool isValid() const override { return isValid_; }
    std::optional<std::string> text() const override { return text_; }
    void setText(std::optional<std::string> text) override { text_ = std::move(text); }
    const platform::ui::TextFieldPtr& textField() const override { return textField_; }
    bool isEditable() const override { return isEditable_; }
    void setEditable(bool editable) override { isEditable_ = editable; }
    /// Asks the input view itself; the answer is the platform's.
    bool becomeFirstResponder() override { return platform::ui::View::becomeFirstResponder(); }

    /// Puts the kit's keypad in place of the system keyboard, with `handler` taking its done
    /// key. Inputs that take digits override it; here it does nothing and keeps neither.
    virtual void setCustomNumericKeyboard(std::shared_ptr<NumericKeyboard> keyboard,
                                          std::weak_ptr<NumericKeyboardDoneKeyHandler> handler);

    /// Assigns no text, through setText.
    void clear() override { setText(std::nullopt); }

    /// What takes the keypad's done key, while it lives; inputs that install a keypad set it.
    std::shared_ptr<NumericKeyboardDoneKeyHandler> doneKeyHandler() const {
        return doneKeyHandler_.lock();
    }

protected:
    explicit BasicInput(platform::ui::TextFieldPtr textField) : textField_(std::move(textField)) {}

    /// For the subclasses' validation.
    void setIsValid(bool valid) { isValid_ = valid; }

    /// Held weakly: the handler is the screen that owns the input.
    void setDoneKeyHandler(std::weak_ptr<NumericKeyboardDoneKeyHandler> handler) {
        doneKeyHandler_ = std::move(handler);
    }
    /// Passes the keypad's done key to the handler while it lives.
    void forwardDoneKey() const;

private:
    ValidatorPtr validator_;
    std::weak_ptr<InputDelegate> delegate_;
    bool isValid_ = false;
    std::optional<std::string> text_;
    platform::ui::TextFieldPtr textField_;
    bool isEditable_ = true;
    std::weak_ptr<NumericKeyboardDoneKeyHandler> doneKeyHandler_;
};

} // namespace tessaline
