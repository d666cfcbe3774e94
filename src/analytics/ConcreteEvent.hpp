#pragma once

#include "analytics/AnalyticsEvent.hpp"
#include "foundation/helpers/AnyCodable.hpp"

#include <tessaline/Error.hpp>

#include <tessaline/platform/Date.hpp>
#include <tessaline/platform/Json.hpp>

#include <expected>
#include <string>

namespace tessaline {

/// An event as the buffer stores it: formatted, with its own identifier and the moment it was
/// stored. Coded as {"identifier", "name", "parameters", "creationDate"}: the parameters as an
/// object of coded values (an absent value as null), the date in seconds since 2001.
struct ConcreteEvent {
    /// A new random UUID's text (upper case).
    std::string identifier;
    std::string name;
    /// Every key of the event, an absent value included.
    AnyCodable::Dictionary parameters;
    platform::Date creationDate;

    ConcreteEvent(std::string identifier, std::string name, AnyCodable::Dictionary parameters,
                  platform::Date creationDate)
        : identifier(std::move(identifier)), name(std::move(name)),
          parameters(std::move(parameters)), creationDate(creationDate) {}

    /// Formats the event now, under a new identifier, dated now.
    explicit ConcreteEvent(const AnalyticsEvent& event);

    static std::expected<ConcreteEvent, ErrorPtr> decode(const platform::Json& json);
    std::expected<platform::Json, ErrorPtr> encode() const;
};

} // namespace tessaline
