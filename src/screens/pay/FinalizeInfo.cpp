/*
 * Decodes the priced checkout and its order lines, and finds the installment option in force.
 */
#include "screens/pay/FinalizeInfo.hpp"

#include <algorithm>

namespace tessaline {

std::expected<FinalizeItem, ErrorPtr> FinalizeItem::decode(const platform::Json& json) {
    platform::json::KeyedReader in(json);
    FinalizeItem item;
    in.read("label", item.label);
    in.read("amount", item.amount);
    return in.finish(std::move(item));
}

// Returns a copy; with selected flags false, true, true it is the second option.
std::optional<Installment> FinalizeInfo::currentInstallment() const {
    auto it = std::ranges::find_if(installments, &Installment::selected);
    return it == installments.end() ? std::nullopt : std::optional(*it);
}

std::expected<FinalizeInfo, ErrorPtr> FinalizeInfo::decode(const platform::Json& json) {
    platform::json::KeyedReader in(json);
    FinalizeInfo info;
    in.read("items", info.items);
    in.read("totalAmount", info.totalAmount);
    in.read("installments", info.installments);
    in.read("installmentOffer", info.installmentOffer);
    // Required keys are settled first. The two fields below are read leniently from the JSON
    // itself, past the reader, so a bad value there leaves them empty and does not fail the
    // checkout.
    if (!in.ok())
        return std::unexpected(in.error());
    info.revenue = platform::json::lenient<std::int64_t>(json, "revenue");
    info.selectedCard = platform::json::lenient<Card>(json, "selectedCard");
    return info;
}

} // namespace tessaline
