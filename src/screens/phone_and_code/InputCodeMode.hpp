#pragma once

#include "foundation/step/Step.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tessaline {

/// Why the SMS code is asked for; the server names it under the code step's "mode".
enum class InputCodeMode { signUp, signIn, welcome, reset };

/// "signUp", "signIn", "welcome" or "reset".
std::string_view toString(InputCodeMode mode);
/// Exact match of one of the four texts, case included; none for any other text.
std::optional<InputCodeMode> inputCodeModeFromString(std::string_view text);
/// The mode under `key`; a missing or unknown text reads as sign-in, so a code step always has a
/// mode.
InputCodeMode inputCodeModeFromStepContext(const StepContext& context, const std::string& key);

} // namespace tessaline
