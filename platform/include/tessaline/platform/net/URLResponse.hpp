#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/URL.hpp>
#include <tessaline/platform/net/HTTPHeaderFields.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tessaline::platform::net {

/// What a server answered, apart from the body.
class TESSALINE_PLATFORM_EXPORT URLResponse {
public:
    explicit URLResponse(URL url) : url_(std::move(url)) {}
    virtual ~URLResponse() = default;

    const URL& url() const { return url_; }

private:
    URL url_;
};

/// The answer of an HTTP server: status code and header fields. Repeated fields arrive joined
/// by ", ".
class TESSALINE_PLATFORM_EXPORT HTTPURLResponse : public URLResponse {
public:
    HTTPURLResponse(URL url, int statusCode, HTTPHeaderFields headerFields)
        : URLResponse(std::move(url)), statusCode_(statusCode),
          headerFields_(std::move(headerFields)) {}

    int statusCode() const { return statusCode_; }
    const HTTPHeaderFields& allHeaderFields() const { return headerFields_; }
    std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const {
        return headerValue(headerFields_, field);
    }

private:
    int statusCode_;
    HTTPHeaderFields headerFields_;
};

} // namespace tessaline::platform::net
