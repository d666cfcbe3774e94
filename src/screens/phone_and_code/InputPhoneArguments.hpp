#pragma once

#include "foundation/step/Step.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tessaline {

/// Whether the phone screen signs the buyer up or in; written as its case name.
enum class InputPhoneMode { signUp, signIn };

std::string_view toString(InputPhoneMode mode);

/// What the phone screen's step carries.
struct InputPhoneArguments {
    InputPhoneMode mode = InputPhoneMode::signIn;

    /// "mode" under `key`; "signUp" signs up, anything else (or nothing) signs in.
    static InputPhoneArguments fromStepContext(const StepContext& context,
                                               const std::string& key = "mode");
};

} // namespace tessaline
