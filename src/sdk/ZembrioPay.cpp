#include <tessaline/ZembrioPay.hpp>

#include "flow/navigation/WebPages.hpp"
#include "foundation/logger/Log.hpp"
#include "sdk/ZembrioPayCore.hpp"
#include "ui/KitBundle.hpp"

#include <tessaline/platform/net/HTTPHeaderFields.hpp>

namespace tessaline {

namespace {
/// The facade's one instance: the started core, kept for the rest of the process.
struct Facade {
    std::shared_ptr<ZembrioPayCore> core;
};

Facade& shared() {
    // Never destroyed: worker threads may still reach it while the process exits.
    static auto* const instance = new Facade();
    return *instance;
}
} // namespace

void ZembrioPay::start(const std::string& marketplaceId, Configuration configuration) {
    auto& facade = shared();
    if (facade.core) {
        kitLog().warning("start method already called!");
        return;
    }
    // Every request carries the identifier as a header: a kit started with one that cannot
    // travel there would fail all of them. The identifier is not echoed: it holds control
    // characters.
    if (!platform::net::isValidHeaderValue(marketplaceId)) {
        kitLog().error("The Marketplace ID cannot be sent: it holds a control character. The SDK "
                       "was not started.");
        return;
    }
    // Not a reason to refuse the start: the line says what the requests will lack.
    if (marketplaceId.empty())
        kitLog().error("The Marketplace ID is empty: the kit's requests name no marketplace, and "
                       "the payment server cannot tell whose they are. Pass start the Marketplace "
                       "ID you were given.");
    checkKitBundle();
    facade.core = ZembrioPayCore::create(marketplaceId, std::move(configuration));
    WebPages::setStartedInProduction([] {
        const auto core = detail::FacadeAccess::core();
        return core && core->configuration().environment.kind() ==
                           Configuration::Environment::Kind::production;
    });
}

void ZembrioPay::setupPayment(std::shared_ptr<PaymentRequest> paymentRequest,
                              const std::shared_ptr<PaymentDelegate>& delegate) {
    const auto& core = shared().core;
    if (!core)
        ZembrioPayCore::abort();
    core->setDelegate(delegate);
    core->setPaymentContext(PaymentContext{std::move(paymentRequest), core->marketplaceId()});
}

bool ZembrioPay::hasSetPaymentAccount(const std::optional<std::string>&) {
    return true;
}

std::optional<Offer> ZembrioPay::offer() {
    const auto& core = shared().core;
    if (!core) {
        ZembrioPayCore::warning();
        return std::nullopt;
    }
    return core->offer();
}

void ZembrioPay::setLogLevel(ZembrioPayLogger::Level level) {
    ZembrioPayLogger::shared().setCurrentLevel(level);
}

namespace detail {
std::shared_ptr<ZembrioPayCore> FacadeAccess::core() {
    return shared().core;
}
void FacadeAccess::resetForTesting() {
    shared().core.reset();
}
} // namespace detail

} // namespace tessaline
