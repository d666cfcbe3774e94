#pragma once

#include <tessaline/Export.hpp>

#include <tessaline/Error.hpp>

namespace tessaline {

/// How a payment flow ended, as the host learns it.
class TESSALINE_EXPORT PaymentCompletionResult {
public:
    enum class Kind { failure, canceled, success };

    /// The flow ended without a payment; the error may be absent.
    static PaymentCompletionResult failure(ErrorPtr error = nullptr) {
        return PaymentCompletionResult(Kind::failure, std::move(error));
    }
    static PaymentCompletionResult canceled() {
        return PaymentCompletionResult(Kind::canceled, nullptr);
    }
    static PaymentCompletionResult success() {
        return PaymentCompletionResult(Kind::success, nullptr);
    }

    Kind kind() const { return kind_; }
    const ErrorPtr& error() const { return error_; }

private:
    PaymentCompletionResult(Kind kind, ErrorPtr error) : kind_(kind), error_(std::move(error)) {}
    Kind kind_;
    ErrorPtr error_;
};

} // namespace tessaline
