#include <gtest/gtest.h>

#include <platform/Clock.hpp>
#include <platform/DateFormatter.hpp>
#include <platform/Locale.hpp>
#include <platform/TimeZone.hpp>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using platform::Date;
using platform::DateFormatter;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// 2023-11-14 22:13:20.789 UTC
constexpr Date kMoment(1'700'000'000.789);

TEST(DateTest, NowReadsTheProcessClock) {
    platform::setClock(std::make_shared<platform::ManualClock>(1234.5));
    EXPECT_EQ(Date::now().timeIntervalSince1970(), 1234.5);
    platform::setClock(nullptr);
}

TEST(DateFormatterTest, FormatsInTheGivenZone) {
    DateFormatter formatter;
    formatter.setLocale("en_US_POSIX");
    formatter.setTimeZone("UTC");
    formatter.setDateFormat("HH:mm:ss.SSS");
    EXPECT_EQ(formatter.string(kMoment), "22:13:20.789");

    formatter.setDateFormat("yyyy-MM-dd'T'HH:mm:ssZZZZZ");
    EXPECT_EQ(formatter.string(kMoment), "2023-11-14T22:13:20Z");
    formatter.setTimeZone("America/Sao_Paulo");
    EXPECT_EQ(formatter.string(kMoment), "2023-11-14T19:13:20-03:00");
    formatter.setTimeZone("Not/AZone");
    EXPECT_EQ(formatter.string(kMoment), "2023-11-14T22:13:20Z");

    formatter.setDateFormat("");
    EXPECT_EQ(formatter.string(kMoment), "");
}

TEST(DateFormatterTest, DefaultsToTheDeviceZoneAndLocale) {
    ScopedEnv tz("TZ", "America/Sao_Paulo");
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv messages("LC_MESSAGES", nullptr);
    ScopedEnv lang("LANG", "pt_BR.UTF-8");
    EXPECT_EQ(platform::TimeZone::current().identifier(), "America/Sao_Paulo");
    EXPECT_EQ(platform::Locale::current().identifier(), "pt_BR");
    EXPECT_EQ(platform::Locale::current().languageCode(), "pt");

    DateFormatter formatter;
    formatter.setDateFormat("HH:mm EEEE");
    EXPECT_EQ(formatter.string(kMoment), "19:13 terça-feira");
}

TEST(LocaleTest, ReadsThePosixLocaleNames) {
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv messages("LC_MESSAGES", nullptr);
    {
        ScopedEnv lang("LANG", "C.UTF-8");
        EXPECT_EQ(platform::Locale::current().identifier(), "en_US_POSIX");
    }
    ScopedEnv lang("LANG", "en_GB");
    ScopedEnv override("LC_ALL", "de_DE.UTF-8@euro");
    EXPECT_EQ(platform::Locale::current().identifier(), "de_DE");
    EXPECT_EQ(platform::Locale("").languageCode(), std::nullopt);
}

TEST(TimeZoneTest, UnknownZoneReadsAsUTC) {
    ScopedEnv tz("TZ", "Not/AZone");
    EXPECT_EQ(platform::TimeZone::current().identifier(), "UTC");
}

} // namespace
