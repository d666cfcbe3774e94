/*
 * Picks the user's locale from the environment, falling back to ICU's default, and extracts a
 * language code by parsing the stored identifier with ICU again.
 */
#include "tessaline/platform/Locale.hpp"

#include <unicode/locid.h>

#include <cstdlib>
#include <string_view>

namespace tessaline::platform {

Locale Locale::current() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // Unset and empty variables count alike, so the next one gets its turn.
        if (!value || !*value)
            continue;
        std::string_view name = value;
        // Drops encoding and modifier: "de_DE.UTF-8@euro" becomes "de_DE".
        name = name.substr(0, name.find_first_of(".@"));
        if (name == "C" || name == "POSIX")
            return Locale("en_US_POSIX");
        icu::Locale locale(std::string(name).c_str());
        if (!locale.isBogus() && *locale.getName())
            return Locale(locale.getName());
    }
    return Locale(icu::Locale::getDefault().getName());
}

std::optional<std::string> Locale::languageCode() const {
    icu::Locale locale(identifier_.c_str());
    if (locale.isBogus() || !*locale.getLanguage())
        return std::nullopt;
    return std::string(locale.getLanguage());
}

} // namespace tessaline::platform
