#pragma once

// Reading analytics values in tests, and catching the events the kit logs while a test runs.

#include "analytics/Analytics.hpp"
#include "analytics/AnalyticsEvent.hpp"
#include "analytics/AnalyticsProvider.hpp"
#include "foundation/helpers/AnyCodable.hpp"

#include <tessaline/platform/Json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tessaline::testing {

/// A value with its kind, so that 5 and 5.0, or true and "TRUE", read differently:
/// "Int 5", "Double 2.5", "Bool true", "String \"ABC\"", "Absent", "Array [String \"A\"]".
inline std::string describe(const AnyCodable& value) {
    using Kind = AnyCodable::Kind;
    switch (value.kind()) {
    case Kind::Absent:
        return "Absent";
    case Kind::Int:
        return "Int " + std::to_string(*value.intValue());
    case Kind::Double:
        return "Double " + platform::json::dump(platform::Json(*value.doubleValue()));
    case Kind::Bool:
        return std::string("Bool ") + (*value.boolValue() ? "true" : "false");
    case Kind::String:
        return "String " + platform::json::dump(platform::Json(*value.stringValue()));
    case Kind::Array: {
        std::string text = "Array [";
        const char* separator = "";
        for (const auto& element : *value.elements()) {
            text += separator + describe(element);
            separator = ", ";
        }
        return text + "]";
    }
    default: {
        auto json = value.encode();
        return "Other " + (json ? platform::json::dump(*json) : std::string("?"));
    }
    }
}

inline std::map<std::string, std::string> describe(const AnyCodable::Dictionary& entries) {
    std::map<std::string, std::string> result;
    for (const auto& [key, value] : entries)
        result.emplace(key, describe(value));
    return result;
}

/// Registers a provider that keeps a copy of every event; forgets every provider when it ends.
class RecordedAnalytics {
public:
    RecordedAnalytics() : provider_(std::make_shared<Provider>()) {
        Analytics::registerProvider(provider_);
    }
    ~RecordedAnalytics() { Analytics::resetForTesting(); }
    RecordedAnalytics(const RecordedAnalytics&) = delete;
    RecordedAnalytics& operator=(const RecordedAnalytics&) = delete;

    const std::vector<std::shared_ptr<const AnalyticsEvent>>& events() const {
        return provider_->events;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> names;
        for (const auto& event : provider_->events)
            names.push_back(event->name());
        return names;
    }
    /// The event logged last, when it is of type E.
    template <class E> std::shared_ptr<const E> last() const {
        return provider_->events.empty()
                   ? nullptr
                   : std::dynamic_pointer_cast<const E>(provider_->events.back());
    }

private:
    struct Provider : AnalyticsProvider {
        void log(const AnalyticsEvent& event) override { events.push_back(event.clone()); }
        std::vector<std::shared_ptr<const AnalyticsEvent>> events;
    };
    std::shared_ptr<Provider> provider_;
};

} // namespace tessaline::testing
