#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/URL.hpp>
#include <tessaline/platform/net/HTTPHeaderFields.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessaline::platform::net {

/// One HTTP request: what a data task sends.
struct TESSALINE_PLATFORM_EXPORT URLRequest {
    static constexpr double kDefaultTimeoutInterval = 60;

    explicit URLRequest(URL target, double timeout = kDefaultTimeoutInterval)
        : url(std::move(target)), timeoutInterval(timeout) {}

    URL url;
    std::string httpMethod = "GET";
    HTTPHeaderFields allHTTPHeaderFields;
    std::optional<std::vector<std::uint8_t>> httpBody;
    /// Seconds the request may stay idle (connecting, or waiting for more data) before it times
    /// out.
    double timeoutInterval;

    std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const {
        return headerValue(allHTTPHeaderFields, field);
    }
    /// Replaces the field whatever the case of its name; none removes it.
    void setValue(std::optional<std::string> value, std::string_view field) {
        setHeaderValue(allHTTPHeaderFields, std::move(value), field);
    }
};

} // namespace tessaline::platform::net
