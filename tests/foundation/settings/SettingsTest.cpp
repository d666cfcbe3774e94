/*
 * Checks where Settings get their values: from the build, from environment variables that pass
 * validation, or from nested overrides made for tests. The environment tests set variables through
 * ScopedEnvironment, capture the console around readEnvironment, and compare each setting with the
 * given or the built-in value. A refused value keeps the built-in one and brings a warning that
 * names the variable but does not show the value. addressSetting and keySetting map a variable's
 * name to its setting, so one table of cases can serve several variables.
 */
#include "foundation/settings/Settings.hpp"

#include "SettingsDefaults.hpp"

#include <tessaline/testing/SettingsOverride.hpp>

#include <tessaline/platform/Console.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline {
namespace {

using Kind = Configuration::Environment::Kind;

/// Sets environment variables for one test, which starts no threads, and restores them.
class ScopedEnvironment {
public:
    // The old value is copied into a string before setenv runs, since setenv may invalidate the
    // pointer from getenv. The name is kept as a bare pointer, so it must outlive this object, as
    // a literal does.
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        ::setenv(name, value, 1);
    }
    ~ScopedEnvironment() {
        // Goes backwards because a variable may be set twice. If it was unset, set to "" and then
        // to "a", the saved values are none and "": restoring in reverse gives "" first and ends
        // with the variable unset.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            // No saved value means the variable did not exist, which is not the same as being
            // empty.
            if (it->second)
                ::setenv(it->first, it->second->c_str(), 1);
            else
                ::unsetenv(it->first);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// Each name needs its own branch in addressSetting, except the collector's, which is the fallback
// there.
const char* const kAddressVariables[] = {"TESSALINE_SANDBOX_URL", "TESSALINE_PRODUCTION_URL",
                                         "TESSALINE_COLLECTOR_URL", "TESSALINE_PUBLIC_WEB_URL",
                                         "TESSALINE_HOMOLOGATION_WEB_URL"};
const char* const kKeyVariables[] = {"TESSALINE_COLLECTOR_KEY_SANDBOX",
                                     "TESSALINE_COLLECTOR_KEY_PRODUCTION",
                                     "TESSALINE_COLLECTOR_KEY_CUSTOM"};

// A name without a branch falls through to the collector URL, so a newly added variable would be
// compared with the wrong setting.
std::string addressSetting(const Settings& settings, std::string_view variable) {
    if (variable == "TESSALINE_SANDBOX_URL")
        return settings.sandboxURL;
    if (variable == "TESSALINE_PRODUCTION_URL")
        return settings.productionURL;
    if (variable == "TESSALINE_PUBLIC_WEB_URL")
        return settings.publicWebURL;
    if (variable == "TESSALINE_HOMOLOGATION_WEB_URL")
        return settings.homologationWebURL;
    return settings.collectorURL;
}

// Has the same signature as addressSetting, because expectOverrides takes either one as a function
// pointer. Names it does not list read as the custom key.
std::string keySetting(const Settings& settings, std::string_view variable) {
    if (variable == "TESSALINE_COLLECTOR_KEY_SANDBOX")
        return settings.collectorKey(Kind::sandbox);
    if (variable == "TESSALINE_COLLECTOR_KEY_PRODUCTION")
        return settings.collectorKey(Kind::production);
    return settings.collectorKey(Kind::custom);
}

TEST(Settings, BuiltInValuesComeFromTheBuild) {
    auto settings = Settings::builtIn();
    EXPECT_EQ(settings.sandboxURL, detail::defaults::sandboxURL);
    EXPECT_EQ(settings.productionURL, detail::defaults::productionURL);
    EXPECT_EQ(settings.collectorURL, detail::defaults::collectorURL);
    EXPECT_EQ(settings.collectorKey(Kind::sandbox), detail::defaults::collectorKeySandbox);
    EXPECT_EQ(settings.collectorKey(Kind::production), detail::defaults::collectorKeyProduction);
    EXPECT_EQ(settings.collectorKey(Kind::custom), detail::defaults::collectorKeyCustom);
    EXPECT_EQ(settings.publicWebURL, detail::defaults::publicWebURL);
    EXPECT_EQ(settings.homologationWebURL, detail::defaults::homologationWebURL);
}

TEST(Settings, BuiltInWebRootsAreHttpsWebRoots) {
    const auto settings = Settings::builtIn();
    for (const auto& root : {settings.publicWebURL, settings.homologationWebURL}) {
        SCOPED_TRACE(root);
        EXPECT_TRUE(root.starts_with("https://"));
        EXPECT_TRUE(Settings::isWebRoot(root));
    }
    // The two roots must differ, or a mix-up between them would go unnoticed.
    EXPECT_NE(settings.publicWebURL, settings.homologationWebURL);
}

TEST(Settings, EachWebRootTakesOnlyAUsableValueFromTheEnvironment) {
    struct Case {
        const char* name;
        std::optional<const char*> value; // none: unset
        bool accepted;
    };
    // An accepted root is https, or http on the loopback interface, and has a path that ends in a
    // slash. A query, a fragment or user info rules it out, even when only its empty delimiter is
    // there.
    const Case cases[] = {
        {"unset", std::nullopt, false},
        {"empty", "", false},
        {"https", "https://pages.example/", true},
        {"https below a folder", "https://pages.example/root/", true},
        {"https with a port", "https://pages.example:8443/", true},
        {"http on the loopback interface", "http://127.0.0.1:8080/", true},
        {"http on the IPv6 loopback", "http://[::1]:8080/site/", true},
        {"not http(s)", "ftp://pages.example/", false},
        {"plain http elsewhere", "http://pages.example/", false},
        {"no path", "https://pages.example", false},
        {"a port and no path", "https://pages.example:8443", false},
        {"a path without the final slash", "https://pages.example/root", false},
        {"a fragment", "https://pages.example/#top", false},
        {"an empty fragment", "https://pages.example/#", false},
        {"a query", "https://pages.example/?lang=pt", false},
        {"an empty query", "https://pages.example/?", false},
        {"user info", "https://ana:pw@pages.example/", false},
        {"empty user info", "https://@pages.example/", false},
        {"a port out of range", "https://pages.example:99999/", false},
        {"an empty port", "https://pages.example:/", false},
        {"no host", "https:///", false},
    };
    const auto builtIn = Settings::builtIn();
    for (const char* variable : {"TESSALINE_PUBLIC_WEB_URL", "TESSALINE_HOMOLOGATION_WEB_URL"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(variable) + ": " + c.name);
            // Made anew for each case, so the variable is back to its outside value before the
            // next one starts.
            ScopedEnvironment environment;
            // Records the outside value first. The unset case below goes past ScopedEnvironment,
            // and without this line nothing would restore the variable afterwards.
            environment.set(variable, "");
            if (c.value)
                environment.set(variable, *c.value);
            else
                ::unsetenv(variable);
            platform::Console::beginCapture();
            const auto settings = Settings::readEnvironment();
            const auto printed = platform::Console::endCapture();

            const std::string expected = c.accepted ? *c.value : addressSetting(builtIn, variable);
            EXPECT_EQ(addressSetting(settings, variable), expected);
            // Unset and empty both mean that no override is wanted, so they keep the built-in
            // value quietly. Only a non-empty refused value warns. The first test must come first,
            // as it guards the opening of the optional.
            const bool warned = c.value && **c.value != '\0' && !c.accepted;
            EXPECT_EQ(printed.find(variable) != std::string::npos, warned) << printed;
            if (warned) {
                // The warning may name the variable, but the value could hold user info such as a
                // password.
                EXPECT_EQ(printed.find(*c.value), std::string::npos) << "never logged: " << printed;
            }
        }
    }
}

TEST(Settings, BuiltInCollectorKeysAreLowerCaseUUIDTexts) {
    // regex_match has to cover the whole text, so the pattern needs no anchors to refuse extra
    // characters.
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    const auto settings = Settings::builtIn();
    for (const char* variable : kKeyVariables)
        EXPECT_TRUE(std::regex_match(keySetting(settings, variable), uuid)) << variable;
}

TEST(Settings, TheEnvironmentReplacesEachValue) {
    // Every value set below differs from the others, the keys just in their last digit, so a value
    // that ends up in the wrong setting is caught.
    ScopedEnvironment environment;
    environment.set("TESSALINE_SANDBOX_URL", "http://127.0.0.1:8080/api/v1/");
    environment.set("TESSALINE_PRODUCTION_URL", "https://prod.example/api/");
    environment.set("TESSALINE_COLLECTOR_URL", "http://127.0.0.1:9090/v1/");
    environment.set("TESSALINE_COLLECTOR_KEY_SANDBOX", "00000000-0000-4000-8000-00000000000a");
    environment.set("TESSALINE_COLLECTOR_KEY_PRODUCTION", "00000000-0000-4000-8000-00000000000b");
    environment.set("TESSALINE_COLLECTOR_KEY_CUSTOM", "00000000-0000-4000-8000-00000000000c");
    auto settings = Settings::readEnvironment();
    EXPECT_EQ(settings.sandboxURL, "http://127.0.0.1:8080/api/v1/");
    EXPECT_EQ(settings.productionURL, "https://prod.example/api/");
    EXPECT_EQ(settings.collectorURL, "http://127.0.0.1:9090/v1/");
    EXPECT_EQ(settings.collectorKey(Kind::sandbox), "00000000-0000-4000-8000-00000000000a");
    EXPECT_EQ(settings.collectorKey(Kind::production), "00000000-0000-4000-8000-00000000000b");
    EXPECT_EQ(settings.collectorKey(Kind::custom), "00000000-0000-4000-8000-00000000000c");
}

struct OverrideCase {
    const char* value;
    bool accepted;
};

/// Sets every variable to each case's value: an accepted value replaces the built-in setting;
/// any other keeps it, with a warning that names the variable. No value is ever printed.
void expectOverrides(std::span<const char* const> variables,
                     std::string (*setting)(const Settings&, std::string_view),
                     std::span<const OverrideCase> cases) {
    // Read without the environment, to know what a refused value must fall back to.
    const auto builtIn = Settings::builtIn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ScopedEnvironment environment;
        // All variables get the same value at once, so a single read of the environment checks
        // them all. Each accepted value must therefore be valid for every variable in the list.
        for (const char* variable : variables)
            environment.set(variable, c.value);
        platform::Console::beginCapture();
        const auto settings = Settings::readEnvironment();
        const auto printed = platform::Console::endCapture();

        for (const char* variable : variables) {
            const std::string expected = c.accepted ? c.value : setting(builtIn, variable);
            EXPECT_EQ(setting(settings, variable), expected) << variable;
            // The variable's name is printed exactly when its value is refused, so an accepted
            // value must also be silent about it.
            EXPECT_EQ(printed.find(variable) != std::string::npos, !c.accepted) << printed;
        }
        // A case must not be empty: searching for an empty text gives position 0, and this check
        // would fail. Empty values have their own test.
        EXPECT_EQ(printed.find(c.value), std::string::npos) << "never logged: " << printed;
    }
}

TEST(Settings, AnAddressMustBeHttpsOrHttpOnTheLoopbackInterface) {
    const OverrideCase cases[] = {
        {"https://pay.example/api/v1/", true},
        {"https://10.0.0.7:8443/v1/", true},
        {"http://127.0.0.1:8080/api/v1/", true},
        {"http://[::1]:8080/api/v1/", true},
        {"http://localhost:8080/v1/", true},
        {"http://LocalHost/v1/", true},
        {"http://pay.example/api/v1/", false},
        {"http://10.0.0.7:8080/v1/", false},
        {"http://127.0.0.2/v1/", false},
        {"http://[::2]/v1/", false},
        {"http://localhost.pay.example/v1/", false},
        {"http://127.0.0.1.pay.example/v1/", false},
        {"http://127.0.0.1@pay.example/v1/", false},
        {"ftp://127.0.0.1/v1/", false},
        {"https:///v1/", false},
        {"collector without scheme", false},
    };
    // The list also holds the two web roots, whose rule is stricter, so the accepted addresses
    // above all end in a slash.
    expectOverrides(kAddressVariables, addressSetting, cases);
}

TEST(Settings, ACollectorKeyMustBeALowerCaseUUIDTextAndIsNeverLogged) {
    // The form is 8-4-4-4-12 lower-case hex digits. Several refused texts keep the full length of
    // 36, such as those with a moved hyphen, zeros for hyphens or braces around the digits, so
    // checking the length alone would not be enough.
    const OverrideCase cases[] = {
        {"3f0c9a52-7d1e-4b8a-9c63-2e5f1a7b0d41", true},
        {"3F0C9A52-7D1E-4B8A-9C63-2E5F1A7B0D41", false},
        {"3f0c9a52-7d1e-4b8a-9c63-2e5f1a7b0d4", false},
        {"3f0c9a52-7d1e-4b8a-9c63-2e5f1a7b0d412", false},
        {"3f0c9a527-d1e-4b8a-9c63-2e5f1a7b0d41", false},
        {"3f0c9a52-7d1e-4b8a-9c63-2e5f1a7b0g41", false},
        {"3f0c9a5207d1e04b8a09c6302e5f1a7b0d41", false},
        {"{3f0c9a52-7d1e-4b8a-9c63-2e5f1a7b0d}", false},
        {"ghijklmn-opqr-stuv-wxyz-ghijklmnopqr", false},
    };
    expectOverrides(kKeyVariables, keySetting, cases);
}

TEST(Settings, EmptyValuesKeepTheBuiltInOnes) {
    ScopedEnvironment environment;
    environment.set("TESSALINE_SANDBOX_URL", "");
    environment.set("TESSALINE_COLLECTOR_KEY_SANDBOX", "");
    platform::Console::beginCapture();
    auto settings = Settings::readEnvironment();
    auto printed = platform::Console::endCapture();

    EXPECT_EQ(settings.sandboxURL, detail::defaults::sandboxURL);
    EXPECT_EQ(settings.collectorKeySandbox, detail::defaults::collectorKeySandbox);
    // Nothing at all may be printed, which is wider than the two variables set here: a refused
    // value in any other variable of the surrounding environment would show up too.
    EXPECT_EQ(printed, "");
}

TEST(Settings, OverridesNestAndRestore) {
    const auto before = Settings::current();
    auto first = Settings::builtIn();
    first.collectorURL = "http://127.0.0.1:1/v1/";
    {
        // The returned object restores the earlier settings when it is destroyed, so it has to be
        // bound to a name; as an unnamed temporary it would end the override at once.
        auto restoreFirst = testing::overrideSettings(first);
        EXPECT_EQ(Settings::current().collectorURL, "http://127.0.0.1:1/v1/");
        // Starts as a copy of the first override, which replaces the settings as a whole. Starting
        // from the built-in ones would lose the collector address.
        auto second = first;
        // Not a valid key text, and still accepted: an override is taken as given, without the
        // checks made on the environment.
        second.collectorKeyCustom = "other";
        {
            auto restoreSecond = testing::overrideSettings(second);
            EXPECT_EQ(Settings::current().collectorKeyCustom, "other");
        }
        // Leaving the inner block brings back the first override, not the built-in settings.
        EXPECT_EQ(Settings::current().collectorKeyCustom, first.collectorKeyCustom);
        EXPECT_EQ(Settings::current().collectorURL, "http://127.0.0.1:1/v1/");
    }
    EXPECT_EQ(Settings::current().collectorURL, before.collectorURL);
    // With the outermost override gone, none may be left behind for later tests.
    EXPECT_FALSE(Settings::overrideForTesting());
}

} // namespace
} // namespace tessaline
