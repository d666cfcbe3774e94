#pragma once

#include "analytics/AnalyticsEvent.hpp"
#include "analytics/AnalyticsProvider.hpp"

#include <memory>

namespace tessaline {

/// The one way out for every analytics event of the kit: hands each event to every registered
/// provider, in registration order. Main thread only.
class Analytics {
public:
    Analytics() = delete;

    /// Gives the event to each provider; with none registered the event is dropped.
    static void log(const AnalyticsEvent& event);
    /// Appends a provider; there is no removal.
    static void registerProvider(std::shared_ptr<AnalyticsProvider> provider);

    /// Forgets every provider, once the kit's buffers have stored what they were given.
    static void resetForTesting();
};

} // namespace tessaline
