#pragma once

#include "foundation/step/Step.hpp"

#include <optional>
#include <string>

namespace tessaline {

/// What the card list's step carries.
struct ListCardsArguments {
    /// "selectedCard": the identifier of the card chosen so far.
    std::optional<std::string> selectedCard;
    /// "animateBackWhenLeaving": true only as "true".
    bool animateBackWhenLeaving = false;

    /// Always present: each missing or unreadable key reads as the field's default.
    static ListCardsArguments fromStepContext(const StepContext& context);
};

} // namespace tessaline
