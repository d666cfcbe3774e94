/*
 * Checks how dates become text and where the default locale and time zone come from. The formatter
 * is first given its zone and locale outright, then left to take them from TZ and the POSIX locale
 * variables. ScopedEnvironment holds those variables for one scope, so the tests do not disturb
 * each other.
 */
#include <gtest/gtest.h>

#include <tessaline/testing/ScopedEnvironment.hpp>

#include <tessaline/platform/Clock.hpp>
#include <tessaline/platform/DateFormatter.hpp>
#include <tessaline/platform/Locale.hpp>
#include <tessaline/platform/TimeZone.hpp>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using tessaline::platform::Date;
using tessaline::platform::DateFormatter;

using tessaline::testing::ScopedEnvironment;

// 2023-11-14 22:13:20.789 UTC
constexpr Date kMoment(1'700'000'000.789);

TEST(DateTest, NowReadsTheProcessClock) {
    tessaline::platform::setClock(std::make_shared<tessaline::platform::ManualClock>(1234.5));
    EXPECT_EQ(Date::now().timeIntervalSince1970(), 1234.5);
    // The clock is shared by the process, so the manual one must not outlast this test.
    tessaline::platform::setClock(nullptr);
}

TEST(DateFormatterTest, FormatsInTheGivenZone) {
    DateFormatter formatter;
    formatter.setLocale("en_US_POSIX");
    formatter.setTimeZone("UTC");
    formatter.setDateFormat("HH:mm:ss.SSS");
    EXPECT_EQ(formatter.string(kMoment), "22:13:20.789");

    // ZZZZZ writes the offset as "Z" at zero and as "-03:00" otherwise, so 22:13 UTC becomes 19:13
    // in São Paulo.
    formatter.setDateFormat("yyyy-MM-dd'T'HH:mm:ssZZZZZ");
    EXPECT_EQ(formatter.string(kMoment), "2023-11-14T22:13:20Z");
    formatter.setTimeZone("America/Sao_Paulo");
    EXPECT_EQ(formatter.string(kMoment), "2023-11-14T19:13:20-03:00");
    // The formatter held São Paulo until now, so 22:13 shows that an unknown name means UTC and
    // does not keep the previous zone.
    formatter.setTimeZone("Not/AZone");
    EXPECT_EQ(formatter.string(kMoment), "2023-11-14T22:13:20Z");

    formatter.setDateFormat("");
    EXPECT_EQ(formatter.string(kMoment), "");
}

TEST(DateFormatterTest, DefaultsToTheDeviceZoneAndLocale) {
    ScopedEnvironment tz("TZ", "America/Sao_Paulo");
    // LC_ALL and LC_MESSAGES take precedence over LANG, so both must be out of the way for LANG to
    // decide.
    ScopedEnvironment all("LC_ALL", nullptr);
    ScopedEnvironment messages("LC_MESSAGES", nullptr);
    ScopedEnvironment lang("LANG", "pt_BR.UTF-8");
    EXPECT_EQ(tessaline::platform::TimeZone::current().identifier(), "America/Sao_Paulo");
    EXPECT_EQ(tessaline::platform::Locale::current().identifier(), "pt_BR");
    EXPECT_EQ(tessaline::platform::Locale::current().languageCode(), "pt");

    DateFormatter formatter;
    formatter.setDateFormat("HH:mm EEEE");
    EXPECT_EQ(formatter.string(kMoment), "19:13 terça-feira");
}

TEST(LocaleTest, ReadsThePosixLocaleNames) {
    ScopedEnvironment all("LC_ALL", nullptr);
    ScopedEnvironment messages("LC_MESSAGES", nullptr);
    {
        ScopedEnvironment lang("LANG", "C.UTF-8");
        // The C locale has no language or region of its own and maps to en_US_POSIX.
        EXPECT_EQ(tessaline::platform::Locale::current().identifier(), "en_US_POSIX");
    }
    ScopedEnvironment lang("LANG", "en_GB");
    // LC_ALL wins over LANG, and both the encoding and the "@euro" modifier are cut from the
    // identifier.
    ScopedEnvironment override("LC_ALL", "de_DE.UTF-8@euro");
    EXPECT_EQ(tessaline::platform::Locale::current().identifier(), "de_DE");
    EXPECT_EQ(tessaline::platform::Locale("").languageCode(), std::nullopt);
}

TEST(TimeZoneTest, UnknownZoneReadsAsUTC) {
    ScopedEnvironment tz("TZ", "Not/AZone");
    EXPECT_EQ(tessaline::platform::TimeZone::current().identifier(), "UTC");
}

} // namespace
