#pragma once

#include "ui/validator/Validator.hpp"

#include <tessaline/platform/ui/TextField.hpp>

#include <memory>
#include <optional>
#include <string>

namespace tessaline {

class BasicInput;

/// The owner of an input: told of every text change and every validation, never polled. Only
/// the validation callback must be implemented; the others do nothing unless overridden.
class InputDelegate {
public:
    virtual ~InputDelegate() = default;

    /// The new text, the empty text for an empty field.
    virtual void inputValueChanged(BasicInput& /*input*/, const std::string& /*value*/) {}
    /// The result of each validation, also when it did not change.
    virtual void inputValidationStatusChanged(BasicInput& input, bool isValid) = 0;
    virtual void inputDidBeginEditing(BasicInput& /*input*/) {}
    virtual void inputDidEndEditing(BasicInput& /*input*/) {}
};

/// What every form field offers its owner, whatever its look.
class Input {
public:
    virtual ~Input() = default;

    virtual ValidatorPtr validator() const = 0;
    virtual void setValidator(ValidatorPtr validator) = 0;
    /// The owner while it lives; held weakly.
    virtual std::shared_ptr<InputDelegate> delegate() const = 0;
    virtual void setDelegate(std::weak_ptr<InputDelegate> delegate) = 0;
    /// The result of the last validation; false until one ran.
    virtual bool isValid() const = 0;
    virtual std::optional<std::string> text() const = 0;
    virtual void setText(std::optional<std::string> text) = 0;
    /// The platform field the input wraps, the same for its whole life.
    virtual const platform::ui::TextFieldPtr& textField() const = 0;
    virtual bool isEditable() const = 0;
    virtual void setEditable(bool editable) = 0;
    virtual bool becomeFirstResponder() = 0;
    virtual void clear() = 0;
};

using InputPtr = std::shared_ptr<Input>;

} // namespace tessaline
