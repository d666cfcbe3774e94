#pragma once

#include "analytics/ConcreteEvent.hpp"
#include "foundation/helpers/AnyCodable.hpp"
#include "foundation/networking/HTTPRequest.hpp"

#include <tessaline/platform/Date.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessaline {

/// POST "track" to the collector: one batch of stored events with the time of sending, the
/// analytics session and user and the device. The answer is never decoded.
class AnalyticsEventRequest final : public HTTPRequest {
public:
    using Response = AnyCodable;
    /// "yyyy-MM-dd'T'HH:mm:ssZZZZZ": the offset as +hh:mm, -hh:mm or Z.
    static constexpr const char* datePattern = "yyyy-MM-dd'T'HH:mm:ssZZZZZ";

    /// `events` are (store key, record) pairs in batch order; the key is not sent. The device
    /// map's entries are added to every record and win over a record's own key.
    AnalyticsEventRequest(std::int64_t sessionIdentifier,
                          const std::optional<std::string>& userIdentifier,
                          const std::map<std::string, std::string>& deviceInfo, platform::Date date,
                          const std::vector<std::pair<std::string, ConcreteEvent>>& events);

    /// The sending time in the device's time zone.
    const std::string& date() const { return date_; }
    /// One collector record per stored record, in batch order.
    const std::vector<AnyCodable::Dictionary>& events() const { return events_; }

    /// `date` written with the request's pattern in the device's time zone, on the Gregorian
    /// calendar with Western digits whatever the device's language.
    static std::string formatDate(platform::Date date);
    /// The decimal text of the request's 64-bit hash (the hash of the date text).
    std::string requestIdentifier() const;

    HTTPMethod method() const override { return HTTPMethod::post; }
    std::string path() const override { return "track"; }
    /// "X-Request-Id".
    std::map<std::string, std::string> headers() const override;
    /// "client_date" and "events".
    Parameters parameters() const override;

private:
    std::string date_;
    std::vector<AnyCodable::Dictionary> events_;
};

} // namespace tessaline
