#pragma once

#include <tessaline/Export.hpp>

#include <optional>

#include <tessaline/PaymentAuthorizationError.hpp>

namespace tessaline {

/// The host's answer to an authorization request.
class TESSALINE_EXPORT PaymentAuthorizationResult {
public:
    enum class Kind { failure, success };

    static PaymentAuthorizationResult
    failure(std::optional<PaymentAuthorizationError> error = std::nullopt) {
        return PaymentAuthorizationResult(Kind::failure, std::move(error));
    }
    static PaymentAuthorizationResult success() {
        return PaymentAuthorizationResult(Kind::success, {});
    }

    Kind kind() const { return kind_; }
    /// Present only on a failure that carries the host's error.
    const std::optional<PaymentAuthorizationError>& error() const { return error_; }

private:
    PaymentAuthorizationResult(Kind kind, std::optional<PaymentAuthorizationError> error)
        : kind_(kind), error_(std::move(error)) {}
    Kind kind_;
    std::optional<PaymentAuthorizationError> error_;
};

} // namespace tessaline
