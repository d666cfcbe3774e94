#pragma once

#include "foundation/records/Installment.hpp"
#include "foundation/step/Step.hpp"

#include <optional>
#include <vector>

namespace tessaline {

/// What the installment choice's step carries: the options to offer and whether leaving slides
/// back like a pop.
struct InstallmentsArguments {
    /// "installments", the JSON text of the list.
    std::vector<Installment> installments;
    /// "animateBackWhenLeaving": true only as "true".
    bool animateBackWhenLeaving = false;

    /// None unless "installments" holds a readable list.
    static std::optional<InstallmentsArguments> fromStepContext(const StepContext& context);
};

} // namespace tessaline
