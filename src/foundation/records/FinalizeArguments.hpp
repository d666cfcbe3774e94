#pragma once

#include "foundation/records/Installment.hpp"
#include "foundation/step/Step.hpp"

#include <optional>
#include <string>

namespace tessaline {

/// The card and installment option the checkout summary prices: what its step carries and what
/// the screens that return to it write back.
struct FinalizeArguments {
    /// "cardId", as plain text.
    std::optional<std::string> cardIdentifier;
    /// "installment", as the option's JSON text.
    std::optional<Installment> installment;

    /// An entry for each field that is present; empty when neither is.
    StepContext asContext() const;
    /// Each field that is missing or unreadable is none.
    static FinalizeArguments fromStepContext(const StepContext& context);
};

} // namespace tessaline
