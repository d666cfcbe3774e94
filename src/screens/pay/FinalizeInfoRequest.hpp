/*
 * Describes the request whose answer is read as a FinalizeInfo. The two optional values given at
 * construction stay in the object, and the query items are built from them at each call of
 * parameters().
 */
#pragma once

#include "foundation/networking/HTTPRequest.hpp"
#include "foundation/records/Installment.hpp"
#include "screens/pay/FinalizeInfo.hpp"

#include <optional>
#include <string>

namespace tessaline {

/// GET "checkout", with the query items "payment_method" and "installment_id" when their
/// sources are present.
struct FinalizeInfoRequest final : HTTPRequest {
    using Response = FinalizeInfo;

    // In each initialiser the name in parentheses is the constructor's parameter, which hides the
    // member of the same name.
    FinalizeInfoRequest(std::optional<std::string> paymentMethodIdentifier,
                        std::optional<Installment> installment)
        : paymentMethodIdentifier(std::move(paymentMethodIdentifier)),
          installment(std::move(installment)) {}

    std::optional<std::string> paymentMethodIdentifier;
    std::optional<Installment> installment;

    HTTPMethod method() const override { return HTTPMethod::get; }
    std::string path() const override { return "checkout"; }
    // With both values absent the result is empty; a payment method that is present but an empty
    // string still gets its key.
    Parameters parameters() const override {
        Parameters parameters;
        if (paymentMethodIdentifier)
            parameters.emplace("payment_method", *paymentMethodIdentifier);
        // Only the option's identifier goes into the query, not its text.
        if (installment)
            parameters.emplace("installment_id", installment->identifier);
        return parameters;
    }
};

} // namespace tessaline
