/*
 * Checks that gregorianYearMonth gives the Gregorian year and month in the TZ zone, whatever
 * calendar the device's locale prefers. Each parameter names a locale, which the fixture sets both
 * in LC_ALL and as ICU's default before it installs a manual clock. The test moves that clock
 * across month and year borders, then asks ICU for the locale's own year as a contrast. Separate
 * tests cover other zones and dates that no calendar can place.
 */
#include <gtest/gtest.h>

#include <tessaline/testing/ScopedEnvironment.hpp>

#include <tessaline/platform/Calendar.hpp>
#include <tessaline/platform/Clock.hpp>
#include <tessaline/platform/Date.hpp>
#include <tessaline/platform/TimeZone.hpp>

#include <unicode/calendar.h>
#include <unicode/locid.h>

#include <limits>
#include <memory>
#include <ostream>
#include <string>

namespace tessaline::platform {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in YearMonth's own
// namespace.
void PrintTo(const YearMonth& value, std::ostream* out) {
    *out << value.year << "-" << value.month;
}
} // namespace tessaline::platform

namespace {

using tessaline::platform::Date;
using tessaline::platform::YearMonth;
using tessaline::testing::ScopedEnvironment;

struct LocaleCase {
    const char* name;
    const char* locale;
    int localYearIn2030; ///< the year the locale's own calendar gives mid-2030
};

void PrintTo(const LocaleCase& c, std::ostream* out) {
    *out << c.name;
}

// The device's locale, in the environment and as ICU's default, names its own calendar.
class GregorianCalendarTest : public ::testing::TestWithParam<LocaleCase> {
protected:
    void SetUp() override {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(GetParam().locale), status);
        ASSERT_TRUE(U_SUCCESS(status));
        tessaline::platform::setClock(clock_);
    }
    void TearDown() override {
        tessaline::platform::setClock(nullptr);
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(savedLocale_, status);
    }

    // Initialised at construction, before SetUp changes the default, so it holds the value that
    // TearDown puts back.
    const icu::Locale savedLocale_ = icu::Locale::getDefault();
    ScopedEnvironment all_{"LC_ALL", GetParam().locale};
    ScopedEnvironment zone_{"TZ", "America/Sao_Paulo"};
    std::shared_ptr<tessaline::platform::ManualClock> clock_ =
        std::make_shared<tessaline::platform::ManualClock>();
};

TEST_P(GregorianCalendarTest, ReadsTheGregorianYearAndMonthInTheLocalTimeZone) {
    struct Case {
        const char* moment;
        double secondsSince1970;
        YearMonth local;
    };
    // São Paulo runs three hours behind UTC all year.
    const Case cases[] = {
        {"2030-06-15T12:00Z", 1'907'755'200, {2030, 6}},
        {"2030-06-01T02:59Z, still May in São Paulo", 1'906'513'140, {2030, 5}},
        {"2030-06-01T03:00Z, June in São Paulo", 1'906'513'200, {2030, 6}},
        {"2030-01-01T02:00Z, still 2029 in São Paulo", 1'893'463'200, {2029, 12}},
        {"2039-12-31T12:00Z", 2'208'945'600, {2039, 12}},
    };
    // The second and third moments are 60 seconds apart around local midnight: 02:59Z is 23:59 on
    // 31 May, 03:00Z is 00:00 on 1 June.
    for (const auto& c : cases) {
        clock_->set(c.secondsSince1970);
        EXPECT_EQ(tessaline::platform::gregorianYearMonth(Date::now()), c.local) << c.moment;
    }

    // The locale's own calendar really counts otherwise, so the answers above are not its.
    clock_->set(1'907'755'200);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> own(icu::Calendar::createInstance(status));
    ASSERT_TRUE(U_SUCCESS(status));
    // ICU counts time in milliseconds, Date in seconds.
    own->setTime(Date::now().timeIntervalSince1970() * 1000.0, status);
    EXPECT_EQ(own->get(UCAL_YEAR, status), GetParam().localYearIn2030);
}

// The Buddhist year is 2030 + 543 = 2573, and 2030 is year 12 of the Reiwa era, which began in
// 2019. The names are separate from the locales because GoogleTest allows no characters such as
// "@" or "=" in a test name.
INSTANTIATE_TEST_SUITE_P(
    Locales, GregorianCalendarTest,
    ::testing::Values(LocaleCase{"Brazilian", "pt_BR", 2030},
                      LocaleCase{"ThaiBuddhist", "th_TH@calendar=buddhist", 2573},
                      LocaleCase{"JapaneseImperial", "ja_JP@calendar=japanese", 12}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GregorianCalendarZoneTest, TakesTheGivenZoneAndReadsAnUnknownOneAsUTC) {
    // 2029-12-31T16:00Z: already 2030 in Tokyo.
    constexpr Date moment(1'893'427'200);
    {
        ScopedEnvironment zone("TZ", "Asia/Tokyo");
        // Tokyo is nine hours ahead, so 16:00Z reads as 01:00 on 1 January 2030.
        EXPECT_EQ(tessaline::platform::gregorianYearMonth(moment), (YearMonth{2030, 1}));
    }
    ScopedEnvironment zone("TZ", "Not/AZone");
    // Read as UTC, the same moment is still 31 December 2029.
    EXPECT_EQ(tessaline::platform::gregorianYearMonth(moment), (YearMonth{2029, 12}));
    EXPECT_EQ(tessaline::platform::gregorianYearMonth(Date(0)), (YearMonth{1970, 1}));
}

TEST(GregorianCalendarZoneTest, ADateNoCalendarCanPlaceGivesNoYearOrMonth) {
    ScopedEnvironment zone("TZ", "UTC");
    for (double seconds :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(tessaline::platform::gregorianYearMonth(Date(seconds)), YearMonth{});
}

} // namespace
