#pragma once

#include "foundation/networking/HTTPRequest.hpp"

#include <map>
#include <string>

namespace tessaline {

/// POST "device/trust" {"trusted"}.
struct SafeDeviceRequest final : HTTPRequest {
    using Response = std::map<std::string, std::string>;

    explicit SafeDeviceRequest(bool activate) : activate(activate) {}

    /// True when the user trusts the device, false when the user skips.
    bool activate;

    HTTPMethod method() const override { return HTTPMethod::post; }
    std::string path() const override { return "device/trust"; }
    Parameters parameters() const override { return {{"trusted", activate}}; }
};

} // namespace tessaline
