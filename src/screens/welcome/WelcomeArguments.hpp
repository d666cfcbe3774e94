#pragma once

#include "foundation/step/Step.hpp"

#include <optional>
#include <string>

namespace tessaline {

/// What the welcome back step carries: the buyer's phone and name as the server wrote them, and
/// the step that signs in with another account.
struct WelcomeArguments {
    std::string phone;
    std::string name;
    Step otherLink;

    /// None unless "phone", "name" and an "otherLink" that is a step text are all there.
    static std::optional<WelcomeArguments> fromContext(const StepContext& context);
};

} // namespace tessaline
