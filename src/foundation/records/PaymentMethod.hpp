#pragma once

#include <tessaline/Error.hpp>

#include <tessaline/platform/Json.hpp>

#include <cstdint>
#include <expected>
#include <memory>
#include <string>

namespace tessaline {

/// One means of payment with the amount charged to it. Set once and never changed, so lists of
/// them are shared between copies of a payment.
class PaymentMethod {
public:
    PaymentMethod(std::string identifier, std::int64_t amount)
        : identifier_(std::move(identifier)), amount_(amount) {}

    static std::shared_ptr<const PaymentMethod> create(std::string identifier,
                                                       std::int64_t amount) {
        return std::make_shared<const PaymentMethod>(std::move(identifier), amount);
    }

    /// The server's identifier of the buyer's means of payment.
    const std::string& identifier() const { return identifier_; }
    /// In the unit of the purchase amount.
    std::int64_t amount() const { return amount_; }

    /// "userPaymentMethodId" and "amount" are both required.
    static std::expected<std::shared_ptr<const PaymentMethod>, ErrorPtr>
    decode(const platform::Json& json);

private:
    std::string identifier_;
    std::int64_t amount_;
};

using PaymentMethodPtr = std::shared_ptr<const PaymentMethod>;

/// Writes "userPaymentMethodId", then "amount"; a list never holds an empty pointer (it would be
/// written as null).
void to_json(platform::Json& json, const PaymentMethodPtr& method);

} // namespace tessaline

template <> struct tessaline::platform::json::Decoding<tessaline::PaymentMethodPtr> {
    static std::expected<tessaline::PaymentMethodPtr, ErrorPtr> decode(const Json& json) {
        return tessaline::PaymentMethod::decode(json);
    }
};
