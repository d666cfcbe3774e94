/*
 * Collects what the kit reports about the device it runs on. deviceInfo and analyticsDeviceInfo
 * build separate maps from shared helpers, with differently spelled keys, so a field added to one
 * does not reach the other. This code caches nothing: system, locale and time zone are asked for
 * at each call.
 */
#include <tessaline/DeviceInfo.hpp>

#include "core/identifiers/DeviceIdentifier.hpp"
#include "sdk/Version.hpp"

#include <platform/Bundle.hpp>
#include <platform/Locale.hpp>
#include <platform/TimeZone.hpp>

#include <sys/utsname.h>

#include <cstring>

namespace tessaline {

namespace {

// Fixed wire texts: the servers rely on them whatever machine the kit runs on.
constexpr const char* platformName = "iOS";
constexpr const char* manufacturer = "Apple";

struct System {
    std::string name;
    std::string version;
};

// Kernel name and release as uname gives them, such as "Darwin" on Apple systems, not the iOS
// version. A failed call gives two empty texts, and the maps still carry their keys.
System currentSystem() {
    utsname info{};
    if (::uname(&info) != 0)
        return {};
    return {info.sysname, info.release};
}

std::string language() {
    return platform::Locale::current().languageCode().value_or("");
}

} // namespace

std::string DeviceInfo::deviceModel() {
    utsname info{};
    ::uname(&info);
    std::string model;
    // Every non-zero byte of the field; a byte outside ASCII is taken as the Latin-1 character
    // it names, so that the text stays valid UTF-8.
    for (char c : info.machine) {
        // Where char is signed, a byte such as 0xE9 would be negative and pass the ASCII test
        // below; unsigned it is 233.
        auto byte = static_cast<unsigned char>(c);
        if (byte == 0)
            continue;
        if (byte < 0x80) {
            model += static_cast<char>(byte);
        } else {
            // 0xE9 becomes 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9, the two UTF-8 bytes of that
            // Latin-1 character.
            model += static_cast<char>(0xC0 | (byte >> 6));
            model += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return model;
}

std::optional<std::string> DeviceInfo::appVersion() {
    return platform::Bundle::main().shortVersion();
}

// An unknown language or app version goes out as empty text; its key is not left out.
std::map<std::string, std::string> DeviceInfo::deviceInfo() {
    System system = currentSystem();
    return {
        {"deviceId", DeviceIdentifier::shared().identifier()},
        {"platform", platformName},
        {"system", system.name},
        {"systemVersion", system.version},
        {"manufacturer", manufacturer},
        {"deviceModel", deviceModel()},
        {"timezone", platform::TimeZone::current().identifier()},
        {"language", language()},
        {"appVersion", appVersion().value_or("")},
        {"sdkVersion", detail::sdkVersion},
    };
}

std::map<std::string, std::string> DeviceInfo::analyticsDeviceInfo() {
    System system = currentSystem();
    return {
        {"device_id", DeviceIdentifier::shared().identifier()},
        {"platform", platformName},
        {"os_name", system.name},
        {"os_version", system.version},
        {"device_manufacturer", manufacturer},
        {"device_model", deviceModel()},
        {"language", language()},
        {"app_version", detail::sdkVersion},
        {"timezone", platform::TimeZone::current().identifier()},
    };
}

} // namespace tessaline
