/*
 * Describes the payment post as a value: the constructor takes over the inputs, and the
 * HTTPRequest overrides give verb, path and body from them. The Response alias names the type that
 * the answer is decoded into.
 */
#pragma once

#include "foundation/networking/HTTPRequest.hpp"
#include "foundation/records/PaymentMethod.hpp"
#include "screens/pay/PayResponse.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessaline {

/// POST "payment" {"paymentList", "deviceFingerprint", "password" when present, "installmentId"
/// when present}.
struct PayRequest final : HTTPRequest {
    using Response = PayResponse;

    // The parameters share the members' names; inside the initializers the names mean the
    // parameters, so each move empties the argument, not the member.
    PayRequest(std::vector<PaymentMethodPtr> paymentList, std::optional<std::int64_t> installmentId,
               std::optional<std::string> password)
        : paymentList(std::move(paymentList)), installmentId(installmentId),
          password(std::move(password)) {}

    std::vector<PaymentMethodPtr> paymentList;
    std::optional<std::int64_t> installmentId;
    std::optional<std::string> password;

    HTTPMethod method() const override { return HTTPMethod::post; }
    std::string path() const override { return "payment"; }
    Parameters parameters() const override;
};

} // namespace tessaline
