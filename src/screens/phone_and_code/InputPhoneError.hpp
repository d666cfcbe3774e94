#pragma once

#include <tessaline/Error.hpp>

#include <string>

namespace tessaline {

/// The phone screen's own failure: the number has no digit to send. No alert knows it, so the
/// screen only shows its error state.
class InputPhoneError final : public Error {
public:
    enum class Kind { couldntFormatPhone };

    explicit InputPhoneError(Kind kind) : kind_(kind) {}

    static ErrorPtr couldntFormatPhone() {
        return std::make_shared<InputPhoneError>(Kind::couldntFormatPhone);
    }

    Kind kind() const { return kind_; }
    std::string description() const override { return "couldntFormatPhone"; }

private:
    Kind kind_;
};

} // namespace tessaline
