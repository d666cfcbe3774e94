#pragma once

#include <tessaline/Export.hpp>

#include <map>
#include <optional>
#include <string>

namespace tessaline {

/// The description of this device that payment-server requests and analytics events carry.
/// Built anew on every call; safe from any thread. Each call reads the device identifier.
struct TESSALINE_EXPORT DeviceInfo {
    /// For request bodies: "deviceId", "platform", "system", "systemVersion", "manufacturer",
    /// "deviceModel", "timezone", "language", "appVersion", "sdkVersion".
    static std::map<std::string, std::string> deviceInfo();
    /// For analytics events: "device_id", "platform", "os_name", "os_version",
    /// "device_manufacturer", "device_model", "language", "app_version", "timezone".
    static std::map<std::string, std::string> analyticsDeviceInfo();
    /// The machine's hardware name (uname's machine field).
    static std::string deviceModel();
    /// The host application's version, when it has one.
    static std::optional<std::string> appVersion();
};

} // namespace tessaline
