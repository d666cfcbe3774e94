#pragma once

#include "analytics/AnalyticsEvent.hpp"

namespace tessaline {

/// What receives the kit's analytics events.
class AnalyticsProvider {
public:
    virtual ~AnalyticsProvider() = default;

    /// Takes one event; returns at once and reports nothing.
    virtual void log(const AnalyticsEvent& event) = 0;
};

} // namespace tessaline
