#pragma once

#include <tessaline/Export.hpp>

#include <optional>
#include <string>

#include <tessaline/Error.hpp>

namespace tessaline {

/// The host's refusal of a payment, with its optional reason.
struct TESSALINE_EXPORT PaymentAuthorizationError : Error {
    explicit PaymentAuthorizationError(std::optional<std::string> text = std::nullopt)
        : message(std::move(text)) {}

    std::string description() const override {
        return message ? "PaymentAuthorizationError(message: " + *message + ")"
                       : "PaymentAuthorizationError(message: nil)";
    }

    std::optional<std::string> message;
};

} // namespace tessaline
