/*
 * Collects facts about the device, the system and the app into two string maps, one with
 * camel-case keys and one with snake-case keys for analytics. Each map takes its system facts from
 * a single `uname` call and the device identifier from the shared DeviceIdentifier, so building
 * either one can create and store that identifier, and prints it to the console.
 */
#include <tessaline/DeviceInfo.hpp>

#include "foundation/identifiers/DeviceIdentifier.hpp"
#include "foundation/settings/Version.hpp"

#include <tessaline/platform/Bundle.hpp>
#include <tessaline/platform/Locale.hpp>
#include <tessaline/platform/TimeZone.hpp>

#include <sys/utsname.h>

namespace tessaline {

namespace {

// Fixed wire texts: the servers rely on them whatever machine the kit runs on.
constexpr const char* platformName = "iOS";
constexpr const char* manufacturer = "Apple";

// Empty when the current locale names no language, so both maps carry the entry either way.
std::string language() {
    return platform::Locale::current().languageCode().value_or("");
}

// Every non-zero byte of the machine field; a byte outside ASCII is taken as the Latin-1
// character it names, so that the text stays valid UTF-8.
std::string modelOf(const utsname& system) {
    std::string model;
    for (char c : system.machine) {
        auto byte = static_cast<unsigned char>(c);
        if (byte == 0)
            continue;
        if (byte < 0x80) {
            model += static_cast<char>(byte);
        } else {
            // Two-byte UTF-8: the top two bits go in the lead byte and the low six in the second,
            // so 0xE9 becomes 0xC3 0xA9.
            model += static_cast<char>(0xC0 | (byte >> 6));
            model += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return model;
}

utsname currentSystem() {
    // Zeroed first, so that any field `uname` leaves unwritten reads as an empty string.
    utsname system{};
    ::uname(&system);
    return system;
}

} // namespace

std::string DeviceInfo::deviceModel() {
    return modelOf(currentSystem());
}

// An absent version is passed on as none here, while `deviceInfo` turns it into an empty string.
std::optional<std::string> DeviceInfo::appVersion() {
    return platform::Bundle::main().shortVersion();
}

std::map<std::string, std::string> DeviceInfo::deviceInfo() {
    utsname system = currentSystem();
    return {
        {"deviceId", DeviceIdentifier::shared().identifier()},
        {"platform", platformName},
        {"system", system.sysname},
        {"systemVersion", system.release},
        {"manufacturer", manufacturer},
        {"deviceModel", modelOf(system)},
        {"timezone", platform::TimeZone::current().identifier()},
        {"language", language()},
        {"appVersion", appVersion().value_or("")},
        {"sdkVersion", detail::sdkVersion},
    };
}

std::map<std::string, std::string> DeviceInfo::analyticsDeviceInfo() {
    utsname system = currentSystem();
    return {
        {"device_id", DeviceIdentifier::shared().identifier()},
        {"platform", platformName},
        {"os_name", system.sysname},
        {"os_version", system.release},
        {"device_manufacturer", manufacturer},
        {"device_model", modelOf(system)},
        {"language", language()},
        {"app_version", detail::sdkVersion},
        {"timezone", platform::TimeZone::current().identifier()},
    };
}

} // namespace tessaline
