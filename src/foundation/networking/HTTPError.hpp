#pragma once

#include <tessaline/Error.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tessaline::platform::net {
class URLError;
}

namespace tessaline {

/// A transport failure between a request and its answer.
class HTTPError final : public Error {
public:
    enum class Kind { timeout, noInternetConnection, networkConnectionLost, generic };

    explicit HTTPError(Kind kind) : kind_(kind) {}

    static ErrorPtr make(Kind kind);
    static ErrorPtr timeout() { return make(Kind::timeout); }
    static ErrorPtr noInternetConnection() { return make(Kind::noInternetConnection); }
    static ErrorPtr networkConnectionLost() { return make(Kind::networkConnectionLost); }
    static ErrorPtr generic() { return make(Kind::generic); }

    /// The kit's reading of a platform loading error: timed out, not connected and connection
    /// lost keep their meaning, anything else is generic. A cancelled load is none: nothing
    /// failed that the buyer needs to hear about.
    static ErrorPtr from(const platform::net::URLError& error);

    Kind kind() const { return kind_; }
    /// The case name, e.g. "timeout".
    std::string description() const override;

    friend bool operator==(const HTTPError& a, const HTTPError& b) { return a.kind_ == b.kind_; }

private:
    Kind kind_;
};

std::string_view toString(HTTPError::Kind kind);

} // namespace tessaline

template <> struct std::hash<tessaline::HTTPError> {
    std::size_t operator()(const tessaline::HTTPError& error) const noexcept {
        return static_cast<std::size_t>(error.kind());
    }
};
