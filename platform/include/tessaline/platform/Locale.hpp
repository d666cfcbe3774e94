#pragma once

#include <tessaline/platform/Export.hpp>

#include <optional>
#include <string>

namespace tessaline::platform {

/// A locale, named by an ICU identifier ("pt_BR", "en_US_POSIX").
class TESSALINE_PLATFORM_EXPORT Locale {
public:
    explicit Locale(std::string identifier) : identifier_(std::move(identifier)) {}

    /// The device's locale: LC_ALL, LC_MESSAGES or LANG ("pt_BR.UTF-8" reads as "pt_BR"; "C"
    /// and "POSIX" as "en_US_POSIX"), else ICU's default. Read anew on every call.
    static Locale current();

    const std::string& identifier() const { return identifier_; }
    /// The language part ("pt"); none when the identifier has none.
    std::optional<std::string> languageCode() const;

private:
    std::string identifier_;
};

} // namespace tessaline::platform
