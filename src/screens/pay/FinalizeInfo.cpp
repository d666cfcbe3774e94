#include "screens/pay/FinalizeInfo.hpp"

namespace tessaline {

std::optional<Installment> FinalizeInfo::currentInstallment() const {
    for (const auto& installment : installments)
        if (installment.selected)
            return installment;
    return std::nullopt;
}

std::expected<FinalizeInfo, ErrorPtr> FinalizeInfo::decode(const platform::Json& json) {
    platform::json::KeyedReader in(json);
    FinalizeInfo info;
    in.read("installments", info.installments);
    if (!in.ok())
        return std::unexpected(in.error());
    info.selectedCard = platform::json::lenient<Card>(json, "selectedCard");
    return info;
}

} // namespace tessaline
