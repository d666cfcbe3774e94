#pragma once

#include "flow/core/MainRequest.hpp"
#include "sdk/payment_view/PaymentViewResponse.hpp"

#include <memory>

namespace tessaline {

/// POST "checkout/oneclick/widgets": the purchase, for the widgets of the host's payment view.
struct PaymentViewRequest final : HTTPRequest {
    using Response = PaymentViewResponse;

    /// `paymentRequest` is never null.
    explicit PaymentViewRequest(std::shared_ptr<PaymentRequest> paymentRequest)
        : paymentRequest(std::move(paymentRequest)) {}

    std::shared_ptr<PaymentRequest> paymentRequest;

    HTTPMethod method() const override { return HTTPMethod::post; }
    std::string path() const override { return "checkout/oneclick/widgets"; }
    Parameters parameters() const override { return purchaseParameters(*paymentRequest); }
};

} // namespace tessaline
