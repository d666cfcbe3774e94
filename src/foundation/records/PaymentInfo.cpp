/*
 * Converts the whole payment to and from JSON, leaving each payment method and the installment to
 * their own conversions.
 */
#include "foundation/records/PaymentInfo.hpp"

namespace tessaline {

std::expected<PaymentInfo, ErrorPtr> PaymentInfo::decode(const platform::Json& json) {
    platform::json::KeyedReader in(json);
    PaymentInfo info;
    in.read("paymentList", info.paymentList);
    in.read("installment", info.installment);
    in.read("revenue", info.revenue);
    return in.finish(std::move(info));
}

void to_json(platform::Json& json, const PaymentInfo& info) {
    json = platform::Json::object();
    json["paymentList"] = info.paymentList;
    json["installment"] = info.installment;
    // Without a revenue the key is left out, not written as null; decoding accepts either form as
    // none.
    platform::json::setIfPresent(json, "revenue", info.revenue);
}

} // namespace tessaline
