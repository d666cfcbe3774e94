#pragma once

#include <tessaline/platform/Export.hpp>

#include "tessaline/platform/Date.hpp"
#include "tessaline/platform/TimeZone.hpp"

namespace tessaline::platform {

/// A year and a month of one calendar.
struct TESSALINE_PLATFORM_EXPORT YearMonth {
    int year = 0;  ///< 2030 for 2030 AD; years before 1 AD run on through 0 (1 BC), -1, ...
    int month = 0; ///< 1 (January) to 12 (December)
    bool operator==(const YearMonth&) const = default;
};

/// The year and month of `date` in the Gregorian calendar in the given time zone: always the
/// Gregorian calendar, whatever calendar the device's locale asks for (a Buddhist or Japanese
/// locale counts its years otherwise). {0, 0} for a date that is not finite. Safe from any
/// thread.
TESSALINE_PLATFORM_EXPORT YearMonth
gregorianYearMonth(Date date, const TimeZone& timeZone = TimeZone::current());

} // namespace tessaline::platform
