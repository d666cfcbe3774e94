#pragma once

#include "foundation/step/Step.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tessaline {

/// Which password a password screen chooses: one at sign-up (`Register`) or a new one after a
/// forgotten-password reset (`reset`). On the confirmation screen the mode also carries the
/// first entry; that entry lives in memory only and never takes part in the text form.
class PasswordMode {
public:
    enum class Kind { Register, reset };

    static PasswordMode Register(std::optional<std::string> password = std::nullopt) {
        return {Kind::Register, std::move(password)};
    }
    static PasswordMode reset(std::optional<std::string> password = std::nullopt) {
        return {Kind::reset, std::move(password)};
    }

    Kind kind() const { return kind_; }
    /// The first entry; none on the first-entry screen.
    const std::optional<std::string>& password() const { return password_; }
    /// Whether this is the confirmation screen's mode.
    bool isConfirmation() const { return password_.has_value(); }
    /// The same kind carrying `password` as its first entry.
    PasswordMode withPassword(std::string password) const { return {kind_, std::move(password)}; }

    /// "register" or "reset", followed by ":" on a confirmation; nothing follows the colon.
    std::string asString() const;
    /// The text up to the first ":" names the kind ("register" or "reset", else none); a colon
    /// makes it a confirmation whose first entry is the empty text, whatever follows the colon.
    static std::optional<PasswordMode> fromString(std::string_view mode);

    StepContext asStepContext(const std::string& key) const;
    /// None for a missing key or an unreadable text.
    static std::optional<PasswordMode> fromStepContext(const StepContext& context,
                                                       const std::string& key);

private:
    PasswordMode(Kind kind, std::optional<std::string> password)
        : kind_(kind), password_(std::move(password)) {}

    Kind kind_;
    std::optional<std::string> password_;
};

/// The password screen's step arguments: the mode under "mode".
struct PasswordArguments {
    PasswordMode mode;

    /// None without a readable mode.
    static std::optional<PasswordArguments> fromStepContext(const StepContext& context);
};

} // namespace tessaline
