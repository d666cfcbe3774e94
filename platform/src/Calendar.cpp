#include "tessaline/platform/Calendar.hpp"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>

namespace tessaline::platform {

YearMonth gregorianYearMonth(Date date, const TimeZone& timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    // A Gregorian calendar by name: one made from the default locale would take that locale's
    // calendar (Buddhist, Japanese, ...). An unknown zone reads as UTC.
    icu::GregorianCalendar calendar(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone.identifier())),
        icu::Locale::getRoot(), status);
    const double milliseconds = date.timeIntervalSince1970() * 1000.0;
    if (U_FAILURE(status) || !std::isfinite(milliseconds))
        return {};
    calendar.setTime(milliseconds, status);
    const int year = calendar.get(UCAL_EXTENDED_YEAR, status);
    const int month = calendar.get(UCAL_MONTH, status) + 1;
    if (U_FAILURE(status))
        return {};
    return {year, month};
}

} // namespace tessaline::platform
