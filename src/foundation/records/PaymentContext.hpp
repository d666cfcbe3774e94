#pragma once

#include <memory>
#include <string>

#include <tessaline/PaymentRequest.hpp>

namespace tessaline {

/// The purchase, held by reference, with the marketplace it is made in.
struct PaymentContext {
    std::shared_ptr<PaymentRequest> paymentRequest;
    std::string marketplaceId;
};

} // namespace tessaline
