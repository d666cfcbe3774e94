#pragma once

// Catches the analytics events the kit logs while a test runs.

#include "analytics/Analytics.hpp"
#include "analytics/AnalyticsEvent.hpp"
#include "analytics/AnalyticsProvider.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tessaline::testing_support {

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

} // namespace tessaline::testing_support
