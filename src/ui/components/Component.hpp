#pragma once

#include "ui/formatter/Formatter.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tessaline {

/// One field of a form: the key it travels under, the value to send and the input's last
/// validity. Shared: the form's list and the component view that fills it hold the same record.
/// Main thread only.
class Component {
public:
    /// No value and no validity yet.
    explicit Component(std::string identifier, Formatter::Type formatter = nullptr)
        : identifier_(std::move(identifier)), formatter_(formatter) {}
    static std::shared_ptr<Component> create(std::string identifier,
                                             Formatter::Type formatter = nullptr) {
        return std::make_shared<Component>(std::move(identifier), formatter);
    }

    /// The key of the field in the request body.
    const std::string& identifier() const { return identifier_; }
    /// The value to send, already in its transport form; none until the input reports a text.
    const std::optional<std::string>& value() const { return value_; }
    void setValue(std::optional<std::string> value) { value_ = std::move(value); }
    /// Applied to each typed text before it becomes the value; none keeps the text as typed.
    Formatter::Type formatter() const { return formatter_; }
    /// The input's last reported validity; none until it reports one.
    const std::optional<bool>& isValid() const { return isValid_; }
    void setIsValid(std::optional<bool> valid) { isValid_ = valid; }

    /// Identifier, value and validity; the formatter takes no part.
    friend bool operator==(const Component& a, const Component& b) {
        return a.identifier_ == b.identifier_ && a.value_ == b.value_ && a.isValid_ == b.isValid_;
    }

private:
    std::string identifier_;
    std::optional<std::string> value_;
    Formatter::Type formatter_;
    std::optional<bool> isValid_;
};

using ComponentPtr = std::shared_ptr<Component>;

} // namespace tessaline
