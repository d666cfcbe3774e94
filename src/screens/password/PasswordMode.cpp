/*
 * Converts a password mode to the short text a step context carries, and back. The text keeps the
 * kind and whether this is a confirmation, but never the entry, so a round trip loses the password
 * by design.
 */
#include "screens/password/PasswordMode.hpp"

namespace tessaline {

namespace {
constexpr std::string_view registerText = "register";
constexpr std::string_view resetText = "reset";
} // namespace

std::string PasswordMode::asString() const {
    std::string text(kind_ == Kind::Register ? registerText : resetText);
    if (isConfirmation())
        text += ':';
    return text;
}

std::optional<PasswordMode> PasswordMode::fromString(std::string_view mode) {
    // For "reset:" the colon is at 5 and the kind text is "reset". Without a colon find() gives
    // npos, and substr(0, npos) returns the whole text.
    const auto colon = mode.find(':');
    const auto kindText = mode.substr(0, colon);
    std::optional<std::string> firstEntry;
    // The entry itself never travels in the text: the view model fills it in.
    if (colon != std::string_view::npos)
        firstEntry = "";
    // The match is exact and case-sensitive, so "Register" or an empty text ends in none.
    if (kindText == registerText)
        return Register(std::move(firstEntry));
    if (kindText == resetText)
        return reset(std::move(firstEntry));
    return std::nullopt;
}

StepContext PasswordMode::asStepContext(const std::string& key) const {
    return {{key, asString()}};
}

std::optional<PasswordMode> PasswordMode::fromStepContext(const StepContext& context,
                                                          const std::string& key) {
    auto found = context.find(key);
    if (found == context.end())
        return std::nullopt;
    return fromString(found->second);
}

std::optional<PasswordArguments> PasswordArguments::fromStepContext(const StepContext& context) {
    auto mode = PasswordMode::fromStepContext(context, "mode");
    if (!mode)
        return std::nullopt;
    return PasswordArguments{std::move(*mode)};
}

} // namespace tessaline
