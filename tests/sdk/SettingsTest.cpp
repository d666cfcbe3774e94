/*
 * Checks how Settings gets its values: from the build's defaults, from TESSALINE_* environment
 * variables laid over them, and from overrides a test puts in place. The environment tests set
 * variables through ScopedEnvironment first and call readEnvironment afterwards, and the
 * destructor then puts the process's own values back. The override test reads through
 * Settings::current instead and relies on the scope of the returned guards to undo each change.
 */
#include "sdk/Settings.hpp"

#include "SettingsDefaults.hpp"

#include <tessaline/testing/SettingsOverride.hpp>

#include <platform/Console.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace tessaline {
namespace {

using Kind = Configuration::Environment::Kind;

/// Sets environment variables for one test, which starts no threads, and restores them.
class ScopedEnvironment {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may no longer hold it afterwards. The name is kept as a bare pointer, so it must outlive
    // this object; the string literals passed here do.
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        ::setenv(name, value, 1);
    }
    ~ScopedEnvironment() {
        // Undoing in reverse matters when one name is set twice: the second entry holds the first
        // test value, and the first entry, restored last, holds the original one.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first, it->second->c_str(), 1);
            else
                ::unsetenv(it->first);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(Settings, BuiltInValuesComeFromTheBuild) {
    auto settings = Settings::builtIn();
    EXPECT_EQ(settings.sandboxURL, detail::defaults::sandboxURL);
    EXPECT_EQ(settings.productionURL, detail::defaults::productionURL);
    EXPECT_EQ(settings.collectorURL, detail::defaults::collectorURL);
    EXPECT_EQ(settings.collectorKey(Kind::sandbox), detail::defaults::collectorKeySandbox);
    EXPECT_EQ(settings.collectorKey(Kind::production), detail::defaults::collectorKeyProduction);
    EXPECT_EQ(settings.collectorKey(Kind::custom), detail::defaults::collectorKeyCustom);
}

TEST(Settings, TheEnvironmentReplacesEachValue) {
    ScopedEnvironment environment;
    // All six values differ, so a variable read into the wrong field fails its comparison.
    environment.set("TESSALINE_SANDBOX_URL", "http://127.0.0.1:8080/api/v1/");
    environment.set("TESSALINE_PRODUCTION_URL", "https://prod.example/api/");
    environment.set("TESSALINE_COLLECTOR_URL", "http://127.0.0.1:9090/v1/");
    environment.set("TESSALINE_COLLECTOR_KEY_SANDBOX", "key-s");
    environment.set("TESSALINE_COLLECTOR_KEY_PRODUCTION", "key-p");
    environment.set("TESSALINE_COLLECTOR_KEY_CUSTOM", "key-c");
    auto settings = Settings::readEnvironment();
    EXPECT_EQ(settings.sandboxURL, "http://127.0.0.1:8080/api/v1/");
    EXPECT_EQ(settings.productionURL, "https://prod.example/api/");
    EXPECT_EQ(settings.collectorURL, "http://127.0.0.1:9090/v1/");
    EXPECT_EQ(settings.collectorKey(Kind::sandbox), "key-s");
    EXPECT_EQ(settings.collectorKey(Kind::production), "key-p");
    EXPECT_EQ(settings.collectorKey(Kind::custom), "key-c");
}

TEST(Settings, EmptyOrUnusableValuesKeepTheBuiltInOnesAndNoKeyIsLogged) {
    ScopedEnvironment environment;
    environment.set("TESSALINE_COLLECTOR_URL", "collector without scheme");
    // An empty value is still a set variable, unlike an unset one, and must not blank the address.
    environment.set("TESSALINE_SANDBOX_URL", "");
    environment.set("TESSALINE_COLLECTOR_KEY_SANDBOX", "secret-key-0042");
    // Capture surrounds just the read, so the text searched below is what readEnvironment itself
    // printed.
    platform::Console::beginCapture();
    auto settings = Settings::readEnvironment();
    auto printed = platform::Console::endCapture();

    EXPECT_EQ(settings.collectorURL, detail::defaults::collectorURL);
    EXPECT_EQ(settings.sandboxURL, detail::defaults::sandboxURL);
    EXPECT_EQ(settings.collectorKeySandbox, "secret-key-0042");
    // The rejected variable must be named in the output, while the accepted key must not appear
    // there.
    EXPECT_NE(printed.find("TESSALINE_COLLECTOR_URL"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("secret-key-0042"), std::string::npos) << printed;
}

TEST(Settings, OverridesNestAndRestore) {
    const auto before = Settings::current();
    auto first = Settings::builtIn();
    first.collectorURL = "http://127.0.0.1:1/v1/";
    {
        auto restoreFirst = testing::overrideSettings(first);
        EXPECT_EQ(Settings::current().collectorURL, "http://127.0.0.1:1/v1/");
        // The copy starts from first, so the inner override also keeps its collector address.
        auto second = first;
        second.collectorKeyCustom = "other";
        {
            auto restoreSecond = testing::overrideSettings(second);
            EXPECT_EQ(Settings::current().collectorKeyCustom, "other");
        }
        EXPECT_EQ(Settings::current().collectorKeyCustom, first.collectorKeyCustom);
        EXPECT_EQ(Settings::current().collectorURL, "http://127.0.0.1:1/v1/");
    }
    EXPECT_EQ(Settings::current().collectorURL, before.collectorURL);
    // With both guards gone, no override may remain for later tests.
    EXPECT_FALSE(Settings::overrideForTesting());
}

} // namespace
} // namespace tessaline
