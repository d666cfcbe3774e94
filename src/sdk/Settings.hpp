#pragma once

#include <tessaline/Configuration.hpp>

#include <optional>
#include <string>

namespace tessaline {

/// The addresses and keys the kit talks to: the payment servers, the analytics collector and
/// its keys. Built-in values come from the build; a host process may replace each through the
/// environment, read once, on first use:
/// TESSALINE_SANDBOX_URL, TESSALINE_PRODUCTION_URL, TESSALINE_COLLECTOR_URL,
/// TESSALINE_COLLECTOR_KEY_SANDBOX, TESSALINE_COLLECTOR_KEY_PRODUCTION,
/// TESSALINE_COLLECTOR_KEY_CUSTOM.
/// An empty variable counts as unset. An address must be https, or http on the loopback
/// interface (127.0.0.1, ::1, localhost); a key must be a lower-case UUID text. Any other value
/// is ignored with a warning that names the variable; no value is ever logged.
/// `setOverrideForTesting` takes its values unchecked.
struct Settings {
    std::string sandboxURL;
    std::string productionURL;
    /// The collector's base address, ending in "/v1/".
    std::string collectorURL;
    std::string collectorKeySandbox;
    std::string collectorKeyProduction;
    /// Used for every custom payment-server address.
    std::string collectorKeyCustom;

    /// The settings in force. Safe from any thread.
    static Settings current();
    /// The built-in values, without the environment.
    static Settings builtIn();
    /// The built-in values with the environment's read now (what `current` reads once).
    static Settings readEnvironment();

    /// The collector key of an environment.
    const std::string& collectorKey(Configuration::Environment::Kind environment) const;

    /// Replaces the settings in force until called again with none (tests only).
    static void setOverrideForTesting(std::optional<Settings> settings);
    static std::optional<Settings> overrideForTesting();
};

} // namespace tessaline
