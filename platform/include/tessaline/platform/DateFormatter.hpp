#pragma once

#include <tessaline/platform/Export.hpp>

#include <memory>
#include <string>

#include "tessaline/platform/Date.hpp"

namespace tessaline::platform {

/// Formats dates with a pattern of the Unicode date-format syntax ("HH:mm:ss.SSS"), in the
/// device's locale and time zone unless told otherwise. Not thread-safe: one owner at a time.
class TESSALINE_PLATFORM_EXPORT DateFormatter {
public:
    DateFormatter();
    ~DateFormatter();
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;

    void setDateFormat(const std::string& pattern);
    const std::string& dateFormat() const;
    /// An IANA identifier ("UTC", "America/Sao_Paulo"); an unknown one reads as UTC.
    void setTimeZone(const std::string& identifier);
    /// A locale identifier ("en_US_POSIX", "pt_BR").
    void setLocale(const std::string& identifier);

    std::string string(Date date) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tessaline::platform
