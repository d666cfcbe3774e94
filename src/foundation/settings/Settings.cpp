/*
 * Works out which addresses and keys are in force: the build's defaults, each replaced by an
 * environment variable whose value passes its check. Every variable goes through readChecked,
 * which pairs it with a rule and the words a warning uses for that rule. The first call of current
 * that finds no override reads the environment and keeps the result, so later changes to a
 * variable do not reach it. One mutex guards both that result and the override, which hides the
 * result without discarding it.
 */
#include "foundation/settings/Settings.hpp"

#include "SettingsDefaults.hpp"
#include "foundation/logger/Log.hpp"

#include <tessaline/platform/URL.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <string_view>

namespace tessaline {

namespace {

// Copied at once, because a later change to the environment may alter the text getenv points to.
std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

bool isLoopbackHost(std::string host) {
    // tolower is undefined for a negative char, hence the unsigned parameter.
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return host == "127.0.0.1" || host == "::1" || host == "localhost";
}

bool isServerAddress(const std::string& text) {
    auto url = platform::URL::parse(text);
    return url && Settings::isSecureAddress(*url);
}

// What the collector checks a key against: a lower-case UUID text.
bool isCollectorKey(const std::string& text) {
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The groups are 8-4-4-4-12 digits, which puts hyphens at 8, 13, 18 and 23 and makes 36
        // characters in all.
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const bool valid = hyphen ? c == '-' : (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (!valid)
            return false;
    }
    return true;
}

// Neither value is ever logged: a warning names only the variable.
void readChecked(const char* name, std::string& setting, bool (*usable)(const std::string&),
                 std::string_view expected) {
    auto value = environmentValue(name);
    if (!value)
        return;
    // A rejected value leaves the setting as it was, so the built-in value stays in force.
    if (!usable(*value)) {
        kitLog().warning(std::string(name) + " is not " + std::string(expected) +
                         "; it is ignored");
        return;
    }
    setting = std::move(*value);
}

void readAddress(const char* name, std::string& setting) {
    readChecked(name, setting, isServerAddress, Settings::secureAddressRule);
}

void readWebRoot(const char* name, std::string& setting) {
    static const std::string expected =
        "the root of a web site: " + std::string(Settings::secureAddressRule) +
        ", whose path ends in \"/\", without user info, query "
        "or fragment";
    readChecked(name, setting, Settings::isWebRoot, expected);
}

void readKey(const char* name, std::string& setting) {
    readChecked(name, setting, isCollectorKey, "a lower-case UUID text");
}

} // namespace

// Tokens and keys travel with every request: plain http only where nothing leaves the machine.
bool Settings::isSecureAddress(const platform::URL& url) {
    if (!url.host())
        return false;
    auto scheme = url.scheme();
    // An absent scheme equals neither text, so a true result also means that scheme and host are
    // both present; isWebRoot relies on this when it dereferences the scheme.
    return scheme == "https" || (scheme == "http" && isLoopbackHost(*url.host()));
}

// Rebuilds the text from the permitted parts and compares: with "?x=1" at the end the rebuilt text
// lacks it and differs, and a port written ":0443" fails because to_string gives no leading zero.
bool Settings::isWebRoot(const std::string& text) {
    auto root = platform::URL::parse(text);
    if (!root || !isSecureAddress(*root))
        return false;
    // Nothing but scheme, host, a port that is one, and a folder's path: no user info, query or
    // fragment, which a page's name appended to the root would land in.
    std::string plain = *root->scheme() + "://" + std::string(*root->hostText());
    if (auto port = root->port())
        plain += ":" + std::to_string(*port);
    plain += root->percentEncodedPath();
    if (plain != text || !text.ends_with('/'))
        return false;
    // The pages are names below the root, some with a section: each must stay on its host.
    auto page = platform::URL::parse(text + "page#section");
    return page && page->host() == root->host() && page->port() == root->port();
}

Settings Settings::readEnvironment() {
    Settings settings = builtIn();
    readAddress("TESSALINE_SANDBOX_URL", settings.sandboxURL);
    readAddress("TESSALINE_PRODUCTION_URL", settings.productionURL);
    readAddress("TESSALINE_COLLECTOR_URL", settings.collectorURL);
    readKey("TESSALINE_COLLECTOR_KEY_SANDBOX", settings.collectorKeySandbox);
    readKey("TESSALINE_COLLECTOR_KEY_PRODUCTION", settings.collectorKeyProduction);
    readKey("TESSALINE_COLLECTOR_KEY_CUSTOM", settings.collectorKeyCustom);
    readWebRoot("TESSALINE_PUBLIC_WEB_URL", settings.publicWebURL);
    readWebRoot("TESSALINE_HOMOLOGATION_WEB_URL", settings.homologationWebURL);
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
    // Designated initializers must follow the order in which Settings declares its fields.
    return Settings{.sandboxURL = defaults::sandboxURL,
                    .productionURL = defaults::productionURL,
                    .collectorURL = defaults::collectorURL,
                    .collectorKeySandbox = defaults::collectorKeySandbox,
                    .collectorKeyProduction = defaults::collectorKeyProduction,
                    .collectorKeyCustom = defaults::collectorKeyCustom,
                    .publicWebURL = defaults::publicWebURL,
                    .homologationWebURL = defaults::homologationWebURL};
}

Settings Settings::current() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.override)
        return *s.override;
    // Read under the lock, so threads racing on first use share one reading. A warning may be
    // logged meanwhile, so logging must not call current, which would lock the same mutex again.
    if (!s.fromEnvironment)
        s.fromEnvironment = readEnvironment();
    return *s.fromEnvironment;
}

// The reference points into this object: take a copy when calling it on the temporary that current
// returns.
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

// None uncovers the environment's settings again, still as first read.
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
