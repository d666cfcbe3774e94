/*
 * Turns dates into text with an ICU pattern, a locale and a time zone. The setters store their
 * value and drop the cached ICU formatter; the next call to string builds it again from all three.
 * The state sits behind a pointer that a move leaves null, so the setters make a new one when
 * needed and the readers answer with empty text.
 */
#include "tessaline/platform/DateFormatter.hpp"

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "tessaline/platform/Locale.hpp"
#include "tessaline/platform/TimeZone.hpp"

namespace tessaline::platform {

namespace {
std::unique_ptr<icu::TimeZone> makeTimeZone(const std::string& identifier) {
    std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
    // ICU answers an unknown identifier with its "unknown" zone rather than null; UTC takes its
    // place.
    if (!zone || *zone == icu::TimeZone::getUnknown())
        zone.reset(icu::TimeZone::createTimeZone("UTC"));
    return zone;
}
} // namespace

struct DateFormatter::Impl {
    std::string pattern;
    // Locale and zone are read once, when the state is made; a later change of the current ones is
    // not followed.
    std::string locale = Locale::current().identifier();
    std::string timeZone = TimeZone::current().identifier();
    // Built on first use and after every change: ICU formatters are costly to make.
    mutable std::unique_ptr<icu::SimpleDateFormat> format;

    icu::SimpleDateFormat* formatter() const {
        if (format)
            return format.get();
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern),
                                                            icu::Locale(locale.c_str()), status);
        // Nothing is cached on failure, so the next call tries again.
        if (U_FAILURE(status))
            return nullptr;
        // The formatter takes ownership of the zone, hence the release.
        made->adoptTimeZone(makeTimeZone(timeZone).release());
        format = std::move(made);
        return format.get();
    }
};

DateFormatter::DateFormatter() : impl_(std::make_unique<Impl>()) {}
DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

void DateFormatter::setDateFormat(const std::string& pattern) {
    if (!impl_)
        impl_ = std::make_unique<Impl>();
    // Setting the same pattern again keeps the built formatter.
    if (pattern == impl_->pattern)
        return;
    impl_->pattern = pattern;
    impl_->format.reset();
}

const std::string& DateFormatter::dateFormat() const {
    static const std::string empty;
    return impl_ ? impl_->pattern : empty;
}

void DateFormatter::setTimeZone(const std::string& identifier) {
    if (!impl_)
        impl_ = std::make_unique<Impl>();
    impl_->timeZone = identifier;
    impl_->format.reset();
}

void DateFormatter::setLocale(const std::string& identifier) {
    if (!impl_)
        impl_ = std::make_unique<Impl>();
    impl_->locale = identifier;
    impl_->format.reset();
}

std::string DateFormatter::string(Date date) const {
    if (!impl_ || impl_->pattern.empty())
        return {};
    auto* format = impl_->formatter();
    if (!format)
        return {};
    icu::UnicodeString text;
    // ICU counts milliseconds since 1970: 1.5 seconds becomes 1500.
    format->format(date.timeIntervalSince1970() * 1000.0, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace tessaline::platform
