#pragma once

#include "foundation/records/Installment.hpp"
#include "foundation/records/PaymentMethod.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

namespace tessaline {

/// The whole payment: the means of payment, the chosen installment option and the revenue.
struct PaymentInfo {
    std::vector<PaymentMethodPtr> paymentList;
    Installment installment;
    std::optional<std::int64_t> revenue;

    /// "paymentList" and "installment" are required; "revenue" missing or null is none.
    static std::expected<PaymentInfo, ErrorPtr> decode(const platform::Json& json);
};

/// Writes "paymentList", "installment" and, when there is one, "revenue".
void to_json(platform::Json& json, const PaymentInfo& info);

} // namespace tessaline
