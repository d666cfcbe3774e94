#pragma once

#include <tessaline/testing/FakeCollector.hpp>
#include <tessaline/testing/FakePaymentServer.hpp>
#include <tessaline/testing/SettingsOverride.hpp>
#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/VirtualTime.hpp>

#include <string>

namespace tessaline::testing {

/// Everything a started kit touches, fresh for one test: virtual time, temporary stores and
/// keychain, a fake payment server as the sandbox and production servers and a fake collector
/// (both on 127.0.0.1), the console captured. On destruction the facade, the analytics
/// providers, the navigator slot, the logger, the screen builders, the kit's page addresses and
/// the application are put back as a new process has them.
class KitEnvironment {
public:
    KitEnvironment();
    ~KitEnvironment();

    KitEnvironment(const KitEnvironment&) = delete;
    KitEnvironment& operator=(const KitEnvironment&) = delete;

    /// ZembrioPay::start on the sandbox environment, which is the fake payment server.
    void start(const std::string& marketplaceId = "marketplace-1");

    VirtualTime& time() { return time_; }
    TemporaryStores& stores() { return stores_; }
    FakePaymentServer& server() { return server_; }
    FakeCollector& collector() { return collector_; }

    /// Pumps the main loop until the predicate holds, for work that comes back from the
    /// network; false after `realTimeoutSeconds`.
    bool waitFor(const std::function<bool()>& predicate, double realTimeoutSeconds = 10);

    /// Everything the kit keeps process-wide, reset (also run on destruction).
    static void reset();

private:
    VirtualTime time_;
    TemporaryStores stores_;
    FakePaymentServer server_;
    FakeCollector collector_;
    SettingsOverride settings_;
};

} // namespace tessaline::testing
