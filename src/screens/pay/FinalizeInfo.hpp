#pragma once

#include "foundation/records/Card.hpp"
#include "foundation/records/Installment.hpp"

#include <expected>
#include <optional>
#include <vector>

namespace tessaline {

/// The priced checkout: its installment options and the selected card.
struct FinalizeInfo {
    std::vector<Installment> installments;
    std::optional<Card> selectedCard;

    /// The first option marked selected; none when no option is.
    std::optional<Installment> currentInstallment() const;

    /// "installments" is required; a "selectedCard" that is missing, null or no card is none.
    static std::expected<FinalizeInfo, ErrorPtr> decode(const platform::Json& json);
};

} // namespace tessaline
