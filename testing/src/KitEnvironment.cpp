/*
 * Gives a test a started-from-scratch kit that talks to a fake payment server and a fake
 * collector. Construction puts their addresses into the settings, clears the process-wide state
 * and captures the console; destruction clears that state again before the capture ends. Between
 * the two, a test calls start() and then waitFor() for results that arrive over the network.
 */
#include "tessaline/testing/KitEnvironment.hpp"

#include "analytics/Analytics.hpp"
#include "flow/core/Core.hpp"
#include "flow/handlers/LogoutHandler.hpp"
#include "flow/handlers/MainHandler.hpp"
#include "flow/navigation/ScreenRegistry.hpp"
#include "flow/navigation/WebPages.hpp"
#include "foundation/logger/Log.hpp"
#include "foundation/settings/Settings.hpp"
#include "screens/password/PendingFirstEntry.hpp"
#include "sdk/ZembrioPayCore.hpp"

#include <tessaline/ZembrioPay.hpp>

#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/TestHooks.hpp>
#include <tessaline/platform/dispatch/MainLoop.hpp>
#include <tessaline/platform/ui/Application.hpp>

#include <chrono>

namespace tessaline::testing {

namespace {
Settings settingsFor(const FakePaymentServer& server, const FakeCollector& collector) {
    Settings settings = Settings::builtIn();
    // Both environments lead to the same fake server, so neither choice of environment reaches a
    // real one.
    settings.sandboxURL = server.baseURL();
    settings.productionURL = server.baseURL();
    settings.collectorURL = collector.collectorURL();
    return settings;
}
} // namespace

// Members are built in declaration order, so server_ and collector_ must be declared before
// settings_, which reads their addresses.
KitEnvironment::KitEnvironment() : settings_(settingsFor(server_, collector_)) {
    reset();
    platform::Console::beginCapture();
}

KitEnvironment::~KitEnvironment() {
    reset();
    platform::Console::endCapture();
}

void KitEnvironment::start(const std::string& marketplaceId) {
    ZembrioPay::start(marketplaceId, Configuration(Configuration::Environment::sandbox()));
}

bool KitEnvironment::waitFor(const std::function<bool()>& predicate, double realTimeoutSeconds) {
    // The network's threads do not wake the main loop when what the predicate reads changes, so
    // it is asked again every few milliseconds.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(realTimeoutSeconds);
    // The deadline is on the real clock, so virtual time cannot bring it nearer. With a timeout of
    // zero the predicate is not asked at all.
    while (std::chrono::steady_clock::now() < deadline)
        if (platform::MainLoop::main().runUntil(predicate, 0.005))
            return true;
    return false;
}

void KitEnvironment::reset() {
    Core::setNavigator(nullptr);
    LogoutHandler::shared().resetForTesting();
    MainHandler::shared().resetForTesting();
    detail::FacadeAccess::resetForTesting();
    Analytics::resetForTesting();
    resetLoggerForTesting();
    ScreenRegistry::resetForTesting();
    WebPages::resetForTesting();
    PendingFirstEntry::resetForTesting();
    tessaline::platform::TestHooks::reset(platform::ui::Application::shared());
}

} // namespace tessaline::testing
