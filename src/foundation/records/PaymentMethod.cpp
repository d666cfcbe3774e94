/*
 * Converts one means of payment between JSON and a shared-pointer record, the element type of the
 * payment list.
 */
#include "foundation/records/PaymentMethod.hpp"

namespace tessaline {

std::expected<PaymentMethodPtr, ErrorPtr> PaymentMethod::decode(const platform::Json& json) {
    platform::json::KeyedReader in(json);
    std::string identifier;
    std::int64_t amount = 0;
    in.read("userPaymentMethodId", identifier);
    in.read("amount", amount);
    // Must come before `create`, which would otherwise be given an empty identifier or an amount
    // of 0 after a failed read.
    if (!in.ok())
        return std::unexpected(in.error());
    return create(std::move(identifier), amount);
}

void to_json(platform::Json& json, const PaymentMethodPtr& method) {
    // A null pointer becomes JSON null, which also keeps the accessors below from being called
    // through it.
    if (!method) {
        json = nullptr;
        return;
    }
    json = platform::Json::object();
    json["userPaymentMethodId"] = method->identifier();
    json["amount"] = method->amount();
}

} // namespace tessaline
