/*
 * Converts modes to and from their server texts through one shared table, so both directions
 * agree.
 */
#include "screens/phone_and_code/InputCodeMode.hpp"

#include <array>
#include <utility>

namespace tessaline {

namespace {

// A new mode needs a row here and a larger size. A size raised without a row leaves a pair of
// signUp and empty text, and an empty text would then parse as signUp.
constexpr std::array<std::pair<InputCodeMode, std::string_view>, 4> kTexts{{
    {InputCodeMode::signUp, "signUp"},
    {InputCodeMode::signIn, "signIn"},
    {InputCodeMode::welcome, "welcome"},
    {InputCodeMode::reset, "reset"},
}};

} // namespace

std::string_view toString(InputCodeMode mode) {
    for (const auto& [value, text] : kTexts)
        if (value == mode)
            return text;
    return {};
}

std::optional<InputCodeMode> inputCodeModeFromString(std::string_view text) {
    for (const auto& [value, known] : kTexts)
        if (known == text)
            return value;
    return std::nullopt;
}

InputCodeMode inputCodeModeFromStepContext(const StepContext& context, const std::string& key) {
    auto found = context.find(key);
    if (found == context.end())
        return InputCodeMode::signIn;
    // For example, "reset" gives reset, while "Reset" matches no row and becomes signIn.
    return inputCodeModeFromString(found->second).value_or(InputCodeMode::signIn);
}

} // namespace tessaline
