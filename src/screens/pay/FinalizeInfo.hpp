#pragma once

#include "foundation/records/Card.hpp"
#include "foundation/records/Installment.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace tessaline {

/// One line of the order; the amount is the server's money text, shown as it comes.
struct FinalizeItem {
    std::string label;
    std::string amount;

    /// Both keys are required.
    static std::expected<FinalizeItem, ErrorPtr> decode(const platform::Json& json);
};

/// The priced checkout: the order, its total, the installment options and the selected card.
struct FinalizeInfo {
    std::vector<FinalizeItem> items;
    std::string totalAmount;
    std::optional<std::int64_t> revenue;
    std::vector<Installment> installments;
    std::string installmentOffer;
    std::optional<Card> selectedCard;

    /// The first option marked selected; none when no option is.
    std::optional<Installment> currentInstallment() const;

    /// "items", "totalAmount", "installments" and "installmentOffer" are required; a "revenue"
    /// that is missing, null or no integer is none, and so is a "selectedCard" that is missing,
    /// null or no card.
    static std::expected<FinalizeInfo, ErrorPtr> decode(const platform::Json& json);
};

} // namespace tessaline
