/*
 * Keeps one process-wide table from screen kind to the function that builds its coordinator. Every
 * access goes through builders(), so a replacement made before the first build still lands on top
 * of the built-in set. build() looks the function up, runs it, and turns a missing builder or a
 * null coordinator into the same error.
 */
#include "flow/navigation/ScreenRegistry.hpp"

#include "flow/navigation/NavigatableCoordinator.hpp"
#include "flow/navigation/NavigationError.hpp"

#include <map>
#include <utility>

namespace tessaline {

namespace {
// Filled on first use rather than by static initialisers, so no order between translation
// units matters.
std::map<ScreenKind, ScreenBuilder>& builders() {
    static std::map<ScreenKind, ScreenBuilder> table = builtInScreenBuilders();
    return table;
}
} // namespace

std::string_view toString(ScreenKind kind) {
    switch (kind) {
    case ScreenKind::welcome:
        return "welcome";
    case ScreenKind::onboarding:
        return "onboarding";
    case ScreenKind::inputPhone:
        return "inputPhone";
    case ScreenKind::inputCode:
        return "inputCode";
    case ScreenKind::profile:
        return "profile";
    case ScreenKind::password:
        return "password";
    case ScreenKind::addCard:
        return "addCard";
    case ScreenKind::listCards:
        return "listCards";
    case ScreenKind::trustDevice:
        return "trustDevice";
    case ScreenKind::finalize:
        return "finalize";
    case ScreenKind::finalizeConfirmation:
        return "finalizeConfirmation";
    case ScreenKind::oneClick:
        return "oneClick";
    case ScreenKind::installments:
        return "installments";
    case ScreenKind::resetInputVerification:
        return "resetInputVerification";
    case ScreenKind::webView:
        return "webView";
    }
    return "unknown";
}

ScreenBuilder ScreenRegistry::builder(ScreenKind kind) {
    auto found = builders().find(kind);
    return found == builders().end() ? nullptr : found->second;
}

ScreenBuilder ScreenRegistry::setBuilder(ScreenKind kind, ScreenBuilder builder) {
    auto& table = builders();
    auto found = table.find(kind);
    // The move leaves the table entry unspecified, so the branches below must overwrite or erase
    // it. Removing a kind that has no entry changes nothing and returns none.
    ScreenBuilder replaced = found == table.end() ? nullptr : std::move(found->second);
    if (builder)
        table.insert_or_assign(kind, std::move(builder));
    else if (found != table.end())
        table.erase(found);
    return replaced;
}

ScreenResult ScreenRegistry::build(ScreenKind kind, const Step& step, const Injector& injector,
                                   std::optional<SlideUpScale> scale) {
    // This is a copy, so a builder that replaces its own table entry while running does not
    // destroy the function being executed.
    auto make = builder(kind);
    if (!make)
        return std::unexpected(NavigationError::stepNotFoundInModule());
    auto built = make(step, injector, scale);
    // A builder can succeed and still hold a null pointer; turning that into an error means
    // callers need not check a successful result for null.
    if (built && !*built)
        return std::unexpected(NavigationError::stepNotFoundInModule());
    return built;
}

void ScreenRegistry::resetForTesting() {
    // Assigns a whole new table, so entries added for kinds without a built-in builder disappear
    // as well.
    builders() = builtInScreenBuilders();
}

} // namespace tessaline
