/*
 * Turns a purchase into checkout parameters; the contact is added only if it both encodes and
 * decodes to a value, so otherwise its key is absent rather than empty.
 */
#include "flow/core/MainRequest.hpp"

#include "foundation/records/ContactEncoding.hpp"

namespace tessaline {

Parameters purchaseParameters(const PaymentRequest& paymentRequest) {
    Parameters parameters;
    parameters.emplace("amount", paymentRequest.amount());
    parameters.emplace("customData", textDictionary(paymentRequest.customData()));
    if (auto contact = paymentRequest.contact()) {
        if (auto encoded = encode(*contact)) {
            if (auto value = AnyCodable::decode(*encoded))
                parameters.emplace("contact", std::move(*value));
        }
    }
    return parameters;
}

} // namespace tessaline
