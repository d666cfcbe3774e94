/*
 * Reads the welcome screen's arguments from a step's context, all or nothing: one missing value
 * gives an empty result, never a partly filled one.
 */
#include "screens/welcome/WelcomeArguments.hpp"

#include "foundation/step/StepContextualizable.hpp"
#include "foundation/step/StepParser.hpp"

#include <tessaline/platform/URL.hpp>

namespace tessaline {

std::optional<WelcomeArguments> WelcomeArguments::fromContext(const StepContext& context) {
    auto phone = fromStepContext<std::string>(context, "phone");
    auto name = fromStepContext<std::string>(context, "name");
    auto link = fromStepContext<platform::URL>(context, "otherLink");
    if (!phone || !name || !link)
        return std::nullopt;
    // A valid URL is not enough; it must also parse as a step, or the whole set is rejected.
    auto otherLink = StepParser::parse(*link);
    if (!otherLink)
        return std::nullopt;
    return WelcomeArguments{std::move(*phone), std::move(*name), std::move(*otherLink)};
}

} // namespace tessaline
