#pragma once

#include "foundation/step/Step.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tessaline {

/// Where the add-card screen was opened from.
enum class AddCardOrigin { cardsList, finalize, other };

/// "cardsList", "finalize", or "" for `other`.
std::string_view toString(AddCardOrigin origin);

/// The add-card step's arguments, written by the screens that open it.
struct AddCardArguments {
    bool insertion = false;
    AddCardOrigin from = AddCardOrigin::other;
    bool animateBackWhenLeaving = false;

    /// "insertion", "from" and "animateBackWhenLeaving", the flags as "true" or "false".
    StepContext asContext() const;
    /// None unless "insertion" is "true" or "false". "from" reads as `other` when it is missing
    /// or names no origin; "animateBackWhenLeaving" is true only as "true".
    static std::optional<AddCardArguments> fromStepContext(const StepContext& context);
    /// The origin under `key`: `other` when missing or unknown, so it never fails.
    static AddCardOrigin originFromStepContext(const StepContext& context, const std::string& key);
};

} // namespace tessaline
