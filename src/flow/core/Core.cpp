/*
 * Wires one payment flow together and relays its ends to a delegate. Creation registers the
 * purchase, client and store in an injector, builds a navigator and offers it to a process-wide
 * slot, which a flow that is up does not give away. Two pieces of state then steer the end: once
 * authorization was asked for, cancelling is dropped, and the first answer to it decides whether
 * taking the sheet down counts as a finish.
 */
#include "flow/core/Core.hpp"

#include "flow/auth/Authenticator.hpp"
#include "flow/navigation/StepNavigator.hpp"
#include "foundation/identifiers/DeviceIdentifier.hpp"
#include "foundation/identifiers/UsageStatus.hpp"
#include "foundation/pellorin/ASubspecFile.hpp"

#include <tessaline/platform/Process.hpp>
#include <tessaline/platform/net/HTTPHeaderFields.hpp>

#include <string>
#include <utility>

namespace tessaline {

namespace {
// Never destroyed: a navigator left at exit must not pop screens while the platform is torn down.
std::shared_ptr<StepNavigator>& slot() {
    static auto* navigator = new std::shared_ptr<StepNavigator>();
    return *navigator;
}
} // namespace

struct Core::Token {};

std::shared_ptr<Core> Core::create(PaymentContext paymentContext, std::shared_ptr<APIClient> client,
                                   Persistence persistence) {
    auto core = std::make_shared<Core>(Token{}, std::move(paymentContext), std::move(client),
                                       std::move(persistence));
    // The navigator is given a shared_ptr to the core, which exists only after make_shared
    // returns, so this step cannot move into the constructor.
    core->navigator_ = std::make_shared<StepNavigator>(core, core->injector_);
    core->takeSlot();
    pellorin::ASubspecFile().doSomething();
    return core;
}

Core::Core(const Token&, PaymentContext paymentContext, std::shared_ptr<APIClient> client,
           Persistence persistence)
    : injector_(std::make_shared<DependencyInjector>()),
      paymentContext_(std::move(paymentContext)) {
    injector_->registerValue<PaymentContext>(paymentContext_);
    // The flow's own, so that the checkout and session its requests carry are its own
    // (startFromStored()).
    injector_->registerValue<std::shared_ptr<APIClient>>(
        client ? APIClient::sharingTransport(client) : nullptr);
    injector_->registerValue<Persistence>(persistence);
    if (paymentContext_.paymentRequest)
        clearDataIfNeeded(*paymentContext_.paymentRequest, persistence);
}

Core::~Core() {
    if (navigator_ && navigator_ == slot())
        setNavigator(nullptr);
}

void Core::clearDataIfNeeded(const PaymentRequest& paymentRequest, const Persistence& persistence) {
    const auto customData = paymentRequest.customData();
    if (customData.empty())
        return;
    // Only the exact text counts: "TRUE" or "1" leaves the stored data alone and the process
    // running.
    auto found = customData.find(std::string(clearDataKey));
    if (found == customData.end() || found->second != "true")
        return;
    // The identifier and the usage record are reached through their own shared objects, besides
    // the store passed in. All the wiping has to precede the exit, since nothing after it runs.
    DeviceIdentifier::shared().persistence().clear(Persistence::deviceIdentifier);
    UsageStatus::shared().removeUsage();
    persistence.clearAll();
    platform::exitProcess(0);
}

void Core::cancel() {
    if (authorizationAsked_)
        return;
    if (auto delegate = delegate_.lock())
        delegate->cancel();
}

void Core::finish() {
    if (auto delegate = delegate_.lock())
        delegate->finish();
}

void Core::abort(ErrorPtr error) {
    if (auto delegate = delegate_.lock())
        delegate->abort(std::move(error));
}

void Core::authorizePayment(const Payment& payment,
                            std::function<void(PaymentAuthorizationResult)> completion) {
    // Without a delegate the request is dropped: the completion is not called and cancelling stays
    // possible.
    auto delegate = delegate_.lock();
    if (!delegate)
        return;
    // Set before the delegate is called, so a cancellation that arrives during that call is
    // already dropped.
    authorizationAsked_ = true;
    std::weak_ptr<Core> weakSelf = weak_from_this();
    delegate->authorizePayment(
        payment, [weakSelf, completion = std::move(completion)](PaymentAuthorizationResult result) {
            // The kind is read before the result is moved into the completion. If a success is
            // followed by a failure, the recorded answer stays success, though the completion runs
            // for both.
            if (auto self = weakSelf.lock(); self && !self->answer_)
                self->answer_ = result.kind();
            completion(std::move(result));
        });
}

void Core::sheetWasTakenDown() {
    // An empty answer compares unequal to success, so a sheet taken down before the host has
    // answered finishes nothing.
    if (answer_ == PaymentAuthorizationResult::Kind::success)
        finish();
}

void Core::startFromStored() {
    auto client = injector_->resolve<std::shared_ptr<APIClient>>();
    auto persistence = injector_->resolve<Persistence>();
    // The lookup can succeed and still give a null client, because the constructor registers null
    // when the core is made without one.
    if (!client || !*client || !persistence)
        return;
    auto stored = persistence->get<std::string>(Persistence::checkoutToken);
    // A stored token that cannot be a header value is treated like a missing one, while the
    // session below is set either way.
    if (stored && platform::net::isValidHeaderValue(*stored))
        (*client)->keep(std::string(APIClient::checkoutToken), *stored);
    // The store, not the transport's default: that may be another purchase's buyer's by now,
    // while the store's record names whose it is.
    const auto& purchase = paymentContext_.paymentRequest;
    (*client)->keep(std::string(APIClient::authorization),
                    detail::storedSession(*persistence, purchase ? purchase->externalUserIdentifier()
                                                                 : std::nullopt));
}

void Core::setOwnNavigatorForTesting(std::shared_ptr<StepNavigator> navigator) {
    navigator_ = navigator;
    setNavigator(std::move(navigator));
}

bool Core::takeSlot() {
    // Without the null test, a core with no navigator would match an empty slot and wrongly answer
    // true.
    if (navigator_ && navigator_ == slot())
        return true;
    if (!navigator_ || slotFlowIsUp())
        return false;
    setNavigator(navigator_);
    return true;
}

std::shared_ptr<StepNavigator> Core::navigator() {
    return slot();
}

bool Core::slotFlowIsUp() {
    return slot() && slot()->isUp();
}

void Core::setNavigator(std::shared_ptr<StepNavigator> navigator) {
    // The new navigator goes in first, so whatever the old one's destruction runs already finds
    // the slot updated.
    auto replaced = std::exchange(slot(), std::move(navigator));
    replaced.reset();
}

} // namespace tessaline
