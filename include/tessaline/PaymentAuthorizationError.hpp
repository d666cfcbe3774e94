#pragma once

#include <optional>
#include <string>

#include <tessaline/Error.hpp>

namespace tessaline {

/// The host's refusal of a payment, with its optional reason.
struct PaymentAuthorizationError : Error {
    explicit PaymentAuthorizationError(std::optional<std::string> message = std::nullopt)
        : message(std::move(message)) {}

    std::string description() const override {
        return message ? "PaymentAuthorizationError(message: " + *message + ")"
                       : "PaymentAuthorizationError(message: nil)";
    }

    std::optional<std::string> message;
};

} // namespace tessaline
