#pragma once

#include <tessaline/Configuration.hpp>

#include <tessaline/platform/URL.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace tessaline {

/// The addresses and keys the kit talks to: the payment servers, the analytics collector and
/// its keys, and the roots of the two web sites that hold the kit's terms, privacy and help
/// pages. Built-in values come from the build; a host process may replace each through the
/// environment, read once, on first use:
/// TESSALINE_SANDBOX_URL, TESSALINE_PRODUCTION_URL, TESSALINE_COLLECTOR_URL,
/// TESSALINE_COLLECTOR_KEY_SANDBOX, TESSALINE_COLLECTOR_KEY_PRODUCTION,
/// TESSALINE_COLLECTOR_KEY_CUSTOM, TESSALINE_PUBLIC_WEB_URL, TESSALINE_HOMOLOGATION_WEB_URL.
/// An empty variable counts as unset. An address must be https, or http on the loopback
/// interface (127.0.0.1, ::1, localhost); a web root must be such an address whose path ends in
/// "/", without user info, query or fragment; a key must be a lower-case UUID text. Any other
/// value is ignored with a warning that names the variable; no value is ever logged.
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
    /// The public web site's root, ending in "/": the kit's pages in production.
    std::string publicWebURL;
    /// The homologation web host's root, ending in "/": the kit's pages everywhere else.
    std::string homologationWebURL;

    /// The settings in force. Safe from any thread.
    static Settings current();
    /// The built-in values, without the environment.
    static Settings builtIn();
    /// The built-in values with the environment's read now (what `current` reads once).
    static Settings readEnvironment();

    /// Whether plain http stays on this machine: https, or http on 127.0.0.1, ::1 or localhost,
    /// with a host. The rule every address setting is checked against.
    static bool isSecureAddress(const platform::URL& url);
    /// The rule of `isSecureAddress` in words, for the lines that name it.
    static constexpr std::string_view secureAddressRule =
        "an https address, or an http one on 127.0.0.1, ::1 or localhost";
    /// Whether a page's name appended to the text is a page of that site: a secure address of
    /// scheme, host, optional port and a path ending in "/", nothing else. The rule both web
    /// roots are checked against.
    static bool isWebRoot(const std::string& text);

    /// The collector key of an environment.
    const std::string& collectorKey(Configuration::Environment::Kind environment) const;

    /// Replaces the settings in force until called again with none (tests only).
    static void setOverrideForTesting(std::optional<Settings> settings);
    static std::optional<Settings> overrideForTesting();
};

} // namespace tessaline
