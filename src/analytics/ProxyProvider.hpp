#pragma once

#include "analytics/AnalyticsEventBuffer.hpp"
#include "analytics/AnalyticsProvider.hpp"
#include "foundation/networking/HTTPClient.hpp"

#include <tessaline/Configuration.hpp>

#include <memory>
#include <string_view>

namespace tessaline {

/// The kit's one analytics provider: stores each event in its buffer, which uploads it to the
/// collector over a client of its own.
class ProxyProvider final : public AnalyticsProvider {
public:
    static constexpr std::string_view fileName = "proxy-analytics.data";
    static constexpr std::string_view clientVersionPrefix = "zembrio-pay-ios-sdk/";

    /// The collector client for the configuration's environment and a buffer over
    /// "proxy-analytics.data".
    explicit ProxyProvider(const Configuration& configuration);

    /// The collector client: the collector's address from the settings, "X-Client-Version" and
    /// the environment's "Api-Key", statuses 200..<400, a session with a 30 s resource timeout.
    static std::shared_ptr<HTTPClient> makeCollectorClient(const Configuration& configuration);

    /// Queues the event in the buffer and returns at once.
    void log(const AnalyticsEvent& event) override { buffer_->addEvent(event); }

    const std::shared_ptr<AnalyticsEventBuffer>& buffer() const { return buffer_; }

private:
    std::shared_ptr<AnalyticsEventBuffer> buffer_;
};

} // namespace tessaline
