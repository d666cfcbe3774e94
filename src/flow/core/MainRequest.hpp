#pragma once

#include "flow/core/MainResponse.hpp"
#include "foundation/networking/HTTPRequest.hpp"

#include <tessaline/PaymentRequest.hpp>

#include <memory>

namespace tessaline {

/// "amount", "customData" and, when the purchase has a contact with at least one field set,
/// "contact" holding the set fields. Read from the purchase as it is at the moment of reading.
Parameters purchaseParameters(const PaymentRequest& paymentRequest);

/// POST "checkout": the purchase, posted when a payment flow starts.
struct MainRequest final : HTTPRequest {
    using Response = MainResponse;

    /// `paymentRequest` is never null.
    explicit MainRequest(std::shared_ptr<PaymentRequest> paymentRequest)
        : paymentRequest(std::move(paymentRequest)) {}

    std::shared_ptr<PaymentRequest> paymentRequest;

    HTTPMethod method() const override { return HTTPMethod::post; }
    std::string path() const override { return "checkout"; }
    Parameters parameters() const override { return purchaseParameters(*paymentRequest); }
};

} // namespace tessaline
