#pragma once

#include "foundation/step/Step.hpp"
#include "screens/phone_and_code/InputCodeMode.hpp"

#include <optional>
#include <string>

namespace tessaline {

/// What the code step tells the SMS code screen: the phone the code went to and the mode.
struct InputCodeArguments {
    /// "phone" as the server sent it, masked or bare digits.
    std::string privatePhone;
    InputCodeMode mode = InputCodeMode::signIn;

    /// None without "phone"; with it, always arguments (see inputCodeModeFromStepContext).
    static std::optional<InputCodeArguments> fromStepContext(const StepContext& context);

    /// The phone as the buyer reads it: signing up or in, its last 11 digits in the phone mask
    /// (fewer digits fill the mask as far as they go); welcomed back or resetting, exactly as
    /// sent. A phone without digits is shown as sent.
    std::string phoneDisplayText() const;
};

/// The display text of present arguments; the empty text without any.
std::string phoneDisplayText(const std::optional<InputCodeArguments>& arguments);

} // namespace tessaline
