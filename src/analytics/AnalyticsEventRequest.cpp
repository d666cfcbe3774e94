/*
 * Turns one batch of stored events into the body and header of an upload. The constructor does all
 * the conversion: it fixes the date text and builds one dictionary per event from the session, the
 * user, the device and the event itself. After that nothing changes, so the header and the
 * parameters can be asked for repeatedly and give the same result.
 */
#include "analytics/AnalyticsEventRequest.hpp"

#include <tessaline/platform/DateFormatter.hpp>

#include <cmath>
#include <functional>
#include <limits>

namespace tessaline {

namespace {

// Whole seconds since 1970, the fraction cut towards zero, in milliseconds. A date no 64-bit
// count can hold (only a damaged record has one) is held at the nearest end.
std::int64_t milliseconds(platform::Date date) {
    // Dividing by 1000 first keeps the later multiplication inside 64 bits. In range, 1.9 seconds
    // gives 1000 and -1.9 gives -1000.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1000;
    double seconds = std::trunc(date.timeIntervalSince1970());
    // NaN fails both comparisons below and would reach the integer cast, which is undefined for
    // it.
    if (std::isnan(seconds))
        return 0;
    if (seconds >= static_cast<double>(limit))
        return limit * 1000;
    if (seconds <= -static_cast<double>(limit))
        return -limit * 1000;
    return static_cast<std::int64_t>(seconds) * 1000;
}

} // namespace

AnalyticsEventRequest::AnalyticsEventRequest(
    std::int64_t sessionIdentifier, const std::optional<std::string>& userIdentifier,
    const std::map<std::string, std::string>& deviceInfo, platform::Date date,
    const std::vector<std::pair<std::string, ConcreteEvent>>& events)
    : date_(formatDate(date)) {
    events_.reserve(events.size());
    for (const auto& [key, event] : events) {
        AnyCodable::Dictionary properties;
        for (const auto& [name, value] : event.parameters) {
            // A parameter without a value is left out here, key and all, instead of being sent as
            // null.
            if (!value.isAbsent())
                properties.emplace(name, AnyCodable(value));
        }
        AnyCodable::Dictionary record;
        record.emplace("event_type", event.name);
        record.emplace("session_id", AnyCodable::int64(sessionIdentifier));
        record.emplace("insert_id", event.identifier);
        record.emplace("time", AnyCodable::int64(milliseconds(event.creationDate)));
        record.emplace("event_properties", AnyCodable::dictionary(std::move(properties)));
        if (userIdentifier)
            record.emplace("user_id", *userIdentifier);
        // Assigned by index because emplace would keep the value already stored under the same
        // name.
        for (const auto& [name, value] : deviceInfo)
            record[name] = AnyCodable(value);
        events_.push_back(std::move(record));
    }
}

std::string AnalyticsEventRequest::formatDate(platform::Date date) {
    platform::DateFormatter formatter;
    // A device set to another calendar or digits would otherwise write, say, a Buddhist year.
    formatter.setLocale("en_US_POSIX");
    formatter.setDateFormat(datePattern);
    return formatter.string(date);
}

std::string AnalyticsEventRequest::requestIdentifier() const {
    // Depends on the date text alone, so repeated calls agree. The signed cast lets the upper half
    // of the hash range print with a minus sign.
    auto hash = static_cast<std::int64_t>(std::hash<std::string>{}(date_));
    return std::to_string(hash);
}

std::map<std::string, std::string> AnalyticsEventRequest::headers() const {
    return {{"X-Request-Id", requestIdentifier()}};
}

Parameters AnalyticsEventRequest::parameters() const {
    AnyCodable::Array records;
    records.reserve(events_.size());
    // Copied, not moved: the method is const and the request keeps its records for the next call.
    for (const auto& record : events_)
        records.push_back(AnyCodable::dictionary(record));
    Parameters parameters;
    parameters.emplace("client_date", date_);
    parameters.emplace("events", AnyCodable::array(std::move(records)));
    return parameters;
}

} // namespace tessaline
