#include <tessaline/ZembrioPay.hpp>

#include "core/logger/Log.hpp"
#include "sdk/ZembrioPayCore.hpp"

#include <platform/net/HTTPHeaderFields.hpp>

namespace tessaline {

ZembrioPay& ZembrioPay::shared() {
    // Never destroyed: worker threads may still reach it while the process exits.
    static auto* const instance = new ZembrioPay();
    return *instance;
}

void ZembrioPay::start(const std::string& marketplaceId, Configuration configuration) {
    auto& facade = shared();
    if (facade.core_) {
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
    facade.core_ = ZembrioPayCore::create(marketplaceId, std::move(configuration));
}

void ZembrioPay::setupPayment(std::shared_ptr<PaymentRequest> paymentRequest,
                              const std::shared_ptr<PaymentDelegate>& delegate) {
    const auto& core = shared().core_;
    if (!core)
        ZembrioPayCore::abort();
    core->setDelegate(delegate);
    core->setPaymentContext(PaymentContext{std::move(paymentRequest), core->marketplaceId()});
}

bool ZembrioPay::hasSetPaymentAccount(const std::optional<std::string>&) {
    return true;
}

std::optional<Offer> ZembrioPay::offer() {
    const auto& core = shared().core_;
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
    return ZembrioPay::shared().core_;
}
void FacadeAccess::resetForTesting() {
    ZembrioPay::shared().core_.reset();
}
} // namespace detail

} // namespace tessaline
