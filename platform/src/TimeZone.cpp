#include "tessaline/platform/TimeZone.hpp"

#include <unicode/timezone.h>

#include <memory>
#include <mutex>

namespace tessaline::platform {

TimeZone TimeZone::current() {
    // ICU reads TZ and /etc/localtime on every call, through a cache of its own that is not
    // safe to share between threads; the device information reads it from more than one.
    static std::mutex mutex;
    std::unique_ptr<icu::TimeZone> host;
    {
        std::lock_guard lock(mutex);
        host.reset(icu::TimeZone::detectHostTimeZone());
    }
    if (!host)
        return TimeZone("UTC");
    icu::UnicodeString id;
    host->getID(id);
    std::unique_ptr<icu::TimeZone> known(icu::TimeZone::createTimeZone(id));
    if (!known || *known == icu::TimeZone::getUnknown())
        return TimeZone("UTC");
    std::string text;
    id.toUTF8String(text);
    return TimeZone(text);
}

} // namespace tessaline::platform
