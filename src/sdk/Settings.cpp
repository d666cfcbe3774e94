/*
 * Works out the addresses and keys in force: built-in defaults, replaced one by one from
 * environment variables, and set aside as a whole by a test override. The environment's result is
 * cached in a process-wide state on first need, and a mutex guards both it and the override.
 * Callers get copies, so a later change does not reach settings already handed out.
 */
#include "sdk/Settings.hpp"

#include "SettingsDefaults.hpp"
#include "core/logger/Log.hpp"

#include <platform/URL.hpp>

#include <cstdlib>
#include <mutex>

namespace tessaline {

namespace {

// The text is copied at once, because a later change to the environment may invalidate getenv's
// pointer.
std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

bool isServerAddress(const std::string& text) {
    auto url = platform::URL::parse(text);
    if (!url || !url->host())
        return false;
    auto scheme = url->scheme();
    return scheme == "https" || scheme == "http";
}

// `setting` comes in holding its fallback, so each early return leaves that in place.
void readAddress(const char* name, std::string& setting) {
    auto value = environmentValue(name);
    if (!value)
        return;
    if (!isServerAddress(*value)) {
        kitLog().warning(std::string(name) + " is not an absolute http(s) address; using " +
                         setting);
        return;
    }
    setting = std::move(*value);
}

// The value itself is never logged.
void readKey(const char* name, std::string& setting) {
    if (auto value = environmentValue(name))
        setting = std::move(*value);
}

} // namespace

Settings Settings::readEnvironment() {
    Settings settings = builtIn();
    readAddress("TESSALINE_SANDBOX_URL", settings.sandboxURL);
    readAddress("TESSALINE_PRODUCTION_URL", settings.productionURL);
    readAddress("TESSALINE_COLLECTOR_URL", settings.collectorURL);
    readKey("TESSALINE_COLLECTOR_KEY_SANDBOX", settings.collectorKeySandbox);
    readKey("TESSALINE_COLLECTOR_KEY_PRODUCTION", settings.collectorKeyProduction);
    readKey("TESSALINE_COLLECTOR_KEY_CUSTOM", settings.collectorKeyCustom);
    return settings;
}

namespace {

struct State {
    std::mutex mutex;
    std::optional<Settings> fromEnvironment;
    std::optional<Settings> override;
};
State& state() {
    // Never destroyed: worker threads may still reach it while the process exits.
    static auto* const instance = new State();
    return *instance;
}

} // namespace

Settings Settings::builtIn() {
    namespace defaults = detail::defaults;
    return Settings{.sandboxURL = defaults::sandboxURL,
                    .productionURL = defaults::productionURL,
                    .collectorURL = defaults::collectorURL,
                    .collectorKeySandbox = defaults::collectorKeySandbox,
                    .collectorKeyProduction = defaults::collectorKeyProduction,
                    .collectorKeyCustom = defaults::collectorKeyCustom};
}

// The override is tested first, so while one is set this call does not read the environment.
// readEnvironment runs with the mutex held and must not call back into current(), which would lock
// it a second time.
Settings Settings::current() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.override)
        return *s.override;
    if (!s.fromEnvironment)
        s.fromEnvironment = readEnvironment();
    return *s.fromEnvironment;
}

// The reference points into this object: on a temporary, as in
// Settings::current().collectorKey(kind), the key must be copied before the full expression ends.
const std::string& Settings::collectorKey(Configuration::Environment::Kind environment) const {
    switch (environment) {
    case Configuration::Environment::Kind::sandbox:
        return collectorKeySandbox;
    case Configuration::Environment::Kind::production:
        return collectorKeyProduction;
    case Configuration::Environment::Kind::custom:
        break;
    }
    return collectorKeyCustom;
}

// Leaves the cached environment values alone: after an override A, current() gives A; after a call
// with none it gives the cached values again, or reads them if it had not yet.
void Settings::setOverrideForTesting(std::optional<Settings> settings) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.override = std::move(settings);
}

std::optional<Settings> Settings::overrideForTesting() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.override;
}

} // namespace tessaline
