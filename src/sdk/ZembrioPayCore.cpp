/*
 * Holds what a started kit shares: its configuration, the HTTP client, the storage and the offer.
 * Creation sets up analytics and the client, then sends one offer request whose answer is stored
 * when it arrives; offer() only reads what is there by then. Setting up a payment view passes the
 * same client and storage to a new view model, and needs a payment context to have been stored
 * first. Calls made too early end in one of two guards, a fatal stop or a logged warning.
 */
#include "sdk/ZembrioPayCore.hpp"

#include <tessaline/platform/Process.hpp>

#include "analytics/Analytics.hpp"
#include "analytics/ProxyProvider.hpp"
#include "analytics/events/KitEvents.hpp"
#include "foundation/identifiers/DeviceIdentifier.hpp"
#include "foundation/identifiers/UsageStatus.hpp"
#include "foundation/logger/Log.hpp"
#include "foundation/persistence/DefaultStorage.hpp"
#include "foundation/settings/Settings.hpp"
#include "sdk/offer/OfferRequest.hpp"
#include "sdk/payment_view/PaymentViewModel.hpp"
#include "sdk/payment_view/ZembrioPayView.hpp"

namespace tessaline {

std::shared_ptr<ZembrioPayCore> ZembrioPayCore::create(std::string marketplaceId,
                                                       Configuration configuration) {
    auto core =
        std::make_shared<ZembrioPayCore>(std::move(marketplaceId), std::move(configuration));
    core->loadOffer(); // needs the core's own weak reference, which the constructor lacks
    return core;
}

ZembrioPayCore::ZembrioPayCore(std::string marketplaceId, Configuration configuration)
    : marketplaceId_(std::move(marketplaceId)), configuration_(std::move(configuration)),
      next_(Module::main), persistence_(nullptr) {
    kitLog().info("Starting with Marketplace ID: " + marketplaceId_ +
                  " - Environment: " + configuration_.environment.description());
    // The host's own choice stands, unlike an address in the environment variables: but the
    // tokens that travel with every request would cross the network in the clear.
    if (const auto& custom = configuration_.environment.url();
        configuration_.environment.kind() == Configuration::Environment::Kind::custom && custom &&
        !Settings::isSecureAddress(*custom))
        kitLog().warning("The custom environment's address is not " +
                         std::string(Settings::secureAddressRule) +
                         ": the kit's requests to it, tokens included, are not encrypted");
    // Registered before the event at the end of this constructor is logged, so that the provider
    // is in place for it.
    Analytics::registerProvider(std::make_shared<ProxyProvider>(configuration_));
    client_ = std::make_shared<APIClient>(baseURL(configuration_.environment));
    // Both headers are added to the shared client before create() sends the offer request, so that
    // request already carries them.
    client_->httpClient().add(std::string(APIClient::marketplaceIdentifier), marketplaceId_);
    client_->httpClient().add(std::string(APIClient::deviceIdentifierHeader),
                              DeviceIdentifier::shared().identifier());
    persistence_ = Persistence(DefaultStorage::open());
    Analytics::log(SDKInitializedAnalyticsEvent(marketplaceId_));
}

// A custom address comes from the host's configuration and bypasses Settings, so the environment
// variables and the test override do not affect it. Of the other kinds, sandbox takes the sandbox
// address and anything else the production one.
platform::URL ZembrioPayCore::baseURL(const Configuration::Environment& environment) {
    using Kind = Configuration::Environment::Kind;
    if (environment.kind() == Kind::custom)
        return *environment.url();
    // Kept as a named local because `address` below refers to a string inside it.
    const Settings settings = Settings::current();
    const std::string& address =
        environment.kind() == Kind::sandbox ? settings.sandboxURL : settings.productionURL;
    auto url = platform::URL::parse(address);
    if (!url)
        platform::fatal("The payment server address is not a URL: " + address);
    return *url;
}

void ZembrioPayCore::loadOffer() {
    std::weak_ptr<ZembrioPayCore> weakSelf = weak_from_this();
    // Fetched once: a failure leaves the offer absent for the rest of the process.
    client_->send(OfferRequest{}, [weakSelf](OfferRequest::Response response) {
        // The weak capture lets the core go while the request is pending; an answer that arrives
        // afterwards is dropped.
        auto self = weakSelf.lock();
        if (!self)
            return;
        // A failed request and an answer without a payload both end as no offer.
        self->internalOffer_ = response ? response->payload : std::nullopt;
    });
}

// Needs a context with a payment request, otherwise it ends in abort(). The view model gets its
// core and delegate before the widgets receive it, and load() comes last, so loading starts with a
// fully linked model.
void ZembrioPayCore::setup(const std::shared_ptr<PaymentView>& paymentView,
                           const std::shared_ptr<PaymentViewDelegate>& delegate) {
    if (!paymentContext_ || !paymentContext_->paymentRequest)
        abort();
    auto viewModel = std::make_shared<PaymentViewModel>(client_, persistence_, *paymentContext_);
    viewModel->setCore(weak_from_this());
    viewModel->setViewDelegate(delegate);
    auto& widgets = ZembrioPayView::of(*paymentView);
    widgets.setViewModel(std::move(viewModel));
    widgets.load();
    // One view is remembered: setting up a second replaces the first here.
    view_ = paymentView;
}

// Each call logs the event, whether or not there is an offer to return. The result is none while
// the request is still pending as well as after it failed, so a later call may give an offer where
// an earlier one gave none.
std::optional<Offer> ZembrioPayCore::offer() const {
    const bool hasInteracted = UsageStatus::shared().usage().has_value();
    Analytics::log(OfferTextRequestedAnalyticsEvent(marketplaceId_, hasInteracted));
    return internalOffer_;
}

void ZembrioPayCore::abort() {
    static constexpr std::string_view message =
        "Method called before SDK was prepared. Please make sure you call all needed methods "
        "before accessing this method.";
    // Logged first, since nothing after the fatal stop would run.
    kitLog().error(std::string(message));
    platform::fatal(message);
}

// The milder guard: it returns, so the caller must supply its own empty answer, as the facade's
// offer() does with nullopt.
void ZembrioPayCore::warning() {
    kitLog().warning("Method called before SDK was initialized. Please make sure you call "
                     "`start(marketplaceId)` before accessing this method.");
}

} // namespace tessaline
