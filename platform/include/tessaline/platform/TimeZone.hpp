#pragma once

#include <tessaline/platform/Export.hpp>

#include <string>

namespace tessaline::platform {

/// A time zone, named by its IANA identifier.
class TESSALINE_PLATFORM_EXPORT TimeZone {
public:
    /// The device's time zone: TZ ("America/Sao_Paulo", ":Europe/Paris"), else /etc/localtime;
    /// "UTC" when neither names a known zone. Read anew on every call.
    static TimeZone current();

    const std::string& identifier() const { return identifier_; }

private:
    explicit TimeZone(std::string identifier) : identifier_(std::move(identifier)) {}

    std::string identifier_;
};

} // namespace tessaline::platform
