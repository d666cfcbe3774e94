/*
 * Builds the kit's page addresses by joining a web root and a page name, and keeps each in a slot
 * of its own. The root is chosen only while a slot is empty, so a change of the settings or of the
 * probe reaches just the pages not read yet.
 */
#include "flow/navigation/WebPages.hpp"

#include "foundation/settings/Settings.hpp"

#include <tessaline/platform/Process.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tessaline {

namespace {

struct Kept {
    std::optional<platform::URL> terms;
    std::optional<platform::URL> privacy;
    std::optional<platform::URL> help;
};

Kept& kept() {
    static Kept instance;
    return instance;
}

std::function<bool()>& startedInProduction() {
    static std::function<bool()> probe;
    return probe;
}

std::string baseAddress() {
    const auto settings = Settings::current();
    const auto& probe = startedInProduction();
    // Calling an empty std::function throws, so a missing probe is tested for first and counts as
    // not in production.
    const bool production = probe && probe();
    return production ? settings.publicWebURL : settings.homologationWebURL;
}

const platform::URL& page(std::optional<platform::URL>& slot, std::string_view name) {
    if (!slot) {
        // The name is appended as plain text with no separator, so the root has to end in its own
        // slash.
        slot = platform::URL::parse(baseAddress() + std::string(name));
        // Settings admit only roots under which a page's name stays a page of the site, so
        // only a root a test put in force unchecked gets here.
        if (!slot)
            platform::fatal("The kit's web root is no address");
    }
    return *slot;
}

} // namespace

const platform::URL& WebPages::terms() {
    return page(kept().terms, "terms");
}

// The privacy policy is a section of the terms page, reached by the fragment, but it has its own
// slot and is built on its own.
const platform::URL& WebPages::privacy() {
    return page(kept().privacy, "terms#privacy-policy");
}

const platform::URL& WebPages::help() {
    return page(kept().help, "suporte");
}

void WebPages::setStartedInProduction(std::function<bool()> probe) {
    startedInProduction() = std::move(probe);
}

void WebPages::resetForTesting() {
    // Destroys the kept URLs, so references handed out earlier must not be used after this.
    kept() = Kept{};
}

} // namespace tessaline
