/*
 * Checks the core that runs one payment flow: what it registers for screens, which checkout and
 * session its requests carry, which ends it relays to its delegate, and when it gives up the
 * navigator slot. Each test makes its cores over a scripted client and temporary stores. The
 * delegate notes every call in a list the test owns, so order and number can be compared even
 * after the delegate is gone. The navigator slot is shared by all cores, so making another core
 * replaces the navigator found there.
 */
#include <gtest/gtest.h>

#include "support/ScreenTestSupport.hpp"
#include "support/SheetTestSupport.hpp"

#include "flow/core/Core.hpp"
#include "flow/core/MainRequest.hpp"
#include "flow/navigation/NavigatableCoordinator.hpp"
#include "flow/navigation/StepNavigator.hpp"
#include "foundation/identifiers/Auth.hpp"
#include "foundation/identifiers/DeviceIdentifier.hpp"
#include "foundation/identifiers/UsageStatus.hpp"

#include <tessaline/PaymentAuthorizationError.hpp>

#include <tessaline/testing/TemporaryStores.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline {
namespace {

using screentest::defaultsStore;
using screentest::ScriptedClient;

/// Records the ends the core relays, in a list that outlives it.
class RecordingCoreDelegate : public CoreDelegate {
public:
    explicit RecordingCoreDelegate(std::vector<std::string>& calls) : calls(calls) {}
    void finish() override { calls.push_back("finish"); }
    void cancel() override { calls.push_back("cancel"); }
    void abort(ErrorPtr error) override {
        // A null error leaves the same word in the list, so the error itself is kept as well and
        // can be compared by identity.
        calls.push_back("abort");
        lastError = std::move(error);
    }
    void authorizePayment(const Payment& payment,
                          std::function<void(PaymentAuthorizationResult)> completion) override {
        calls.push_back("authorize " + payment.token);
        // Keeps the completion instead of calling it. The test thereby plays the host and decides
        // when, or whether, an answer comes.
        lastCompletion = std::move(completion);
    }

    std::vector<std::string>& calls;
    ErrorPtr lastError;
    std::function<void(PaymentAuthorizationResult)> lastCompletion;
};

class CoreTest : public sheettest::SheetTest {
protected:
    // The custom data is set before Core::create, so it is in place for whatever the core reads
    // while it is being made.
    std::shared_ptr<Core> makeCore(std::map<std::string, std::string> customData = {}) {
        auto context = screentest::purchase("user-1");
        context.paymentRequest->setCustomData(std::move(customData));
        return Core::create(context, server_.client, defaultsStore());
    }

    testing::TemporaryStores stores_;
    ScriptedClient server_;
};

TEST_F(CoreTest, RegistersWhatScreensResolveAndStartsItsOwnNavigator) {
    auto core = makeCore();

    // Goes through the core's injector, so this fails if the core left out anything a screen
    // depends on.
    auto dependencies = ScreenDependencies::resolve(*core->injector());
    ASSERT_TRUE(dependencies);
    ASSERT_TRUE(dependencies->client);
    // Two client objects over one transport: their headers may differ, while the requests of both
    // land in the same scripted session.
    EXPECT_NE(dependencies->client, server_.client) << "the flow's own client";
    EXPECT_EQ(&dependencies->client->httpClient(), &server_.client->httpClient())
        << "over the kit's transport";
    EXPECT_EQ(dependencies->paymentContext.paymentRequest, core->paymentContext().paymentRequest);
    EXPECT_EQ(dependencies->paymentContext.marketplaceId, "marketplace-1");

    // Making the core is what filled the slot; the test sets no navigator itself.
    auto navigator = Core::navigator();
    ASSERT_TRUE(navigator);
    EXPECT_EQ(navigator->delegate(), core);
    EXPECT_EQ(navigator->injector(), core->injector());
    EXPECT_EQ(core->delegate(), nullptr) << "empty until the sheet links itself";
}

TEST_F(CoreTest, TheFlowCarriesTheCheckoutAndSessionStoredAtItsStartWhateverTheDefaultsBecome) {
    // "carried" is the Checkout-Token expected on the flow's own request. Without a usable stored
    // checkout the flow falls back to the kit's current one, "w-2", which is set only after the
    // start. A session has no such fallback: if it is missing, belongs to another buyer or holds a
    // line break, the flow sends none, although the kit has "other-buyer" by then.
    const struct {
        const char* name;
        std::optional<std::string> stored;
        const char* carried;
        /// The session stored, and for whom.
        std::optional<Auth> session;
        std::optional<std::string> sessionCarried;
    } cases[] = {
        {"a stored checkout and the buyer's session", "ct-1", "ct-1",
         Auth{.userIdentifier = "user-1", .authToken = "s-1"}, "s-1"},
        {"none stored (a payment spent it)", std::nullopt, "w-2", std::nullopt, std::nullopt},
        {"one that cannot travel as a header, and another buyer's session", "ct\n1", "w-2",
         Auth{.userIdentifier = "user-2", .authToken = "s-1"}, std::nullopt},
        {"a session that cannot travel as a header", "ct-1", "ct-1",
         Auth{.userIdentifier = "user-1", .authToken = "s\n1"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = defaultsStore();
        // The store outlives a round of the loop, so a missing value has to be cleared explicitly
        // or the previous case's would still be there.
        if (c.stored)
            store.write(*c.stored, Persistence::checkoutToken, StorageExpiry::never());
        else
            store.clear(Persistence::checkoutToken);
        if (c.session)
            store.write(*c.session, Persistence::authentication, StorageExpiry::never());
        else
            store.clear(Persistence::authentication);
        // The previous case ended with the kit sending "s-2", which must not be present when this
        // flow starts.
        server_.client->httpClient().remove("Auth-Token");
        auto core = makeCore();
        // Has to run before the kit's headers change below: the flow keeps the values stored at
        // this moment.
        core->startFromStored();
        // A session the flow does not use, because it is another buyer's or cannot be sent, is
        // still left in the store.
        EXPECT_EQ(store.get<Auth>(Persistence::authentication), c.session) << "the store stays";
        // Another purchase's load meanwhile: the kit's defaults for the next flow.
        server_.client->httpClient().add("Checkout-Token", "w-2");
        server_.client->httpClient().add("Auth-Token", "other-buyer");
        const auto client = ScreenDependencies::resolve(*core->injector())->client;

        // Requests pile up over the cases, so this is the index of the round's first one. The
        // flow's requests are at sent and sent + 2, the kit's at sent + 1 and sent + 3.
        const auto sent = server_.session->requests().size();
        client->sendEnveloped(MainRequest(core->paymentContext().paymentRequest), nullptr);
        server_.client->sendEnveloped(MainRequest(core->paymentContext().paymentRequest), nullptr);
        EXPECT_EQ(server_.header(sent, "Checkout-Token"), c.carried) << "the flow's";
        EXPECT_EQ(server_.header(sent, "Auth-Token"), c.sessionCarried) << "the flow's";
        EXPECT_EQ(server_.header(sent + 1, "Checkout-Token"), "w-2") << "the kit's";
        EXPECT_EQ(server_.header(sent + 1, "Auth-Token"), "other-buyer") << "the kit's";

        // The opening's answer gives the flow a checkout of its own, and a sign-in a session,
        // which the next flow starts from too.
        client->keep("Checkout-Token", "ct-2");
        // Added through the flow's client, yet the kit's client sends it too from here on, in
        // place of "other-buyer".
        client->add("Auth-Token", "s-2");
        client->sendEnveloped(MainRequest(core->paymentContext().paymentRequest), nullptr);
        server_.client->sendEnveloped(MainRequest(core->paymentContext().paymentRequest), nullptr);
        EXPECT_EQ(server_.header(sent + 2, "Checkout-Token"), "ct-2");
        EXPECT_EQ(server_.header(sent + 2, "Auth-Token"), "s-2");
        EXPECT_EQ(server_.header(sent + 3, "Auth-Token"), "s-2") << "the kit's";
        // The round's four requests were never answered; dropping them keeps them from waiting on
        // into the next case.
        server_.session->dropWaiting();
    }
}

TEST_F(CoreTest, RelaysEachEndOnlyWhileItsDelegateLives) {
    auto core = makeCore();
    std::vector<std::string> calls;
    auto delegate = std::make_shared<RecordingCoreDelegate>(calls);

    // Ends that come before the sheet links itself are dropped.
    core->finish();

    core->setDelegate(delegate);
    // The kind of error plays no part here. What counts is that the delegate receives this very
    // pointer.
    auto error = InjectionError::dependencyNotRegistered();
    std::vector<PaymentAuthorizationResult::Kind> answered;
    // Canceling comes before authorizePayment, since the core no longer relays it afterwards.
    core->cancel();
    core->finish();
    // The null error goes first, so that lastError ends up holding the real one.
    core->abort(nullptr);
    core->abort(error);
    core->authorizePayment(Payment{"tok-1"}, [&](PaymentAuthorizationResult result) {
        answered.push_back(result.kind());
    });
    // The list starts with "cancel": the finish() sent before the delegate was set is neither
    // relayed nor made up for later.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"cancel", "finish", "abort", "abort", "authorize tok-1"}));
    EXPECT_EQ(delegate->lastError, error) << "the very error";
    ASSERT_TRUE(delegate->lastCompletion);
    delegate->lastCompletion(PaymentAuthorizationResult::success());
    EXPECT_EQ(answered, std::vector{PaymentAuthorizationResult::Kind::success})
        << "the host's answer goes back through the very completion";

    calls.clear();
    // This was the last owner, so the list stays empty only if the core itself does not keep its
    // delegate alive.
    delegate.reset();
    core->cancel();
    core->finish();
    core->abort(error);
    core->authorizePayment(Payment{"tok-2"}, [](PaymentAuthorizationResult) {});
    EXPECT_TRUE(calls.empty()) << "a released delegate receives nothing";
}

TEST_F(CoreTest, OnceThePaymentIsUpForAuthorizationTheFlowCannotBeCanceled) {
    auto core = makeCore();
    std::vector<std::string> calls;
    auto delegate = std::make_shared<RecordingCoreDelegate>(calls);
    core->setDelegate(delegate);
    EXPECT_TRUE(core->canCancel());

    // The request alone closes the way back. The host has not answered yet when canCancel() turns
    // false.
    core->authorizePayment(Payment{"tok-1"}, [](PaymentAuthorizationResult) {});
    EXPECT_FALSE(core->canCancel());
    core->cancel();
    core->finish();
    // The cancel() is swallowed, while finish() still gets through.
    EXPECT_EQ(calls, (std::vector<std::string>{"authorize tok-1", "finish"}))
        << "the flow ends with the payment's outcome";
}

// The host's answer, not the request, decides whether taking the sheet down counts as a finish.
TEST_F(CoreTest, ASheetTakenDownUnderTheFlowEndsWellOnlyOnceTheHostAuthorizedItsPayment) {
    struct Case {
        const char* name;
        std::optional<PaymentAuthorizationResult> answer; // none: not asked, or no answer yet
        bool asked;
        std::vector<std::string> heard;
    };
    // Only the authorized payment ends with "finish". An undecided one and a declined one both
    // leave just the request in the list, and without a payment nothing is heard.
    const Case cases[] = {
        {"no payment", std::nullopt, false, {}},
        {"a payment the host is still authorizing", std::nullopt, true, {"authorize tok-1"}},
        {"a payment the host authorized",
         PaymentAuthorizationResult::success(),
         true,
         {"authorize tok-1", "finish"}},
        {"a payment the host declined",
         PaymentAuthorizationResult::failure(PaymentAuthorizationError("Saldo insuficiente")),
         true,
         {"authorize tok-1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto core = makeCore();
        std::vector<std::string> calls;
        auto delegate = std::make_shared<RecordingCoreDelegate>(calls);
        core->setDelegate(delegate);
        if (c.asked)
            core->authorizePayment(Payment{"tok-1"}, [](PaymentAuthorizationResult) {});
        // The completion exists only once authorizePayment was called, so a case with an answer
        // must also have asked set. It is the one the core passed on, and calling it is how the
        // core learns the outcome.
        if (c.answer)
            delegate->lastCompletion(*c.answer);

        // The "finish" in the list comes from this call; the host's answer by itself adds no
        // entry.
        core->sheetWasTakenDown();
        EXPECT_EQ(calls, c.heard);
    }
}

TEST_F(CoreTest, ReleasingACoreEmptiesTheSlotOnlyWhileItHoldsItsOwnNavigator) {
    // Alone: its release empties the slot.
    auto only = makeCore();
    // The test holds no other reference, so this destroys the core.
    only.reset();
    EXPECT_EQ(Core::navigator(), nullptr);

    // A newer core's navigator survives the older core's release.
    auto older = makeCore();
    // Takes over the slot from the older core as soon as it is made.
    auto newer = makeCore();
    auto newerNavigator = Core::navigator();
    ASSERT_EQ(newerNavigator->delegate(), newer);
    // Drops the test's own hold, so the navigator found below is not alive merely because of this
    // variable.
    newerNavigator.reset();
    older.reset();
    ASSERT_TRUE(Core::navigator());
    EXPECT_EQ(Core::navigator()->delegate(), newer);
    newer.reset();
    EXPECT_EQ(Core::navigator(), nullptr);

    // So does a navigator put in the slot by anyone else.
    auto core = makeCore();
    // Shares the core's injector but has a delegate of its own. The core did not put it in the
    // slot and therefore must not remove it.
    auto other = std::make_shared<sheettest::RecordingNavigator>(
        std::make_shared<sheettest::RecordingDelegate>(), core->injector());
    Core::setNavigator(other);
    core.reset();
    EXPECT_EQ(Core::navigator(), other);
}

TEST_F(CoreTest, OnlyTheExactTextTrueClearsData) {
    // Sets up what a clearing would remove: the device identifier, the usage record in both of its
    // stores, and the checkout token.
    const std::string deviceId = DeviceIdentifier::shared().identifier();
    UsageStatus::shared().recordFirstUse();
    defaultsStore().write(std::string("ct-1"), Persistence::checkoutToken, StorageExpiry::never());

    // Near misses of "true", such as other capitals, a leading space or a number. None of them may
    // count as the flag.
    for (const char* value : {"True", "1", "false", "TRUE", " true", ""}) {
        SCOPED_TRACE(value);
        // The unrelated "order" entry shows that other custom data may travel along with the flag.
        auto core = makeCore({{std::string(Core::clearDataKey), value}, {"order", "A-17"}});
        EXPECT_EQ(Core::navigator()->delegate(), core) << "the flow starts normally";
        EXPECT_EQ(DeviceIdentifier::shared().persistence().get<std::string>(
                      Persistence::deviceIdentifier),
                  deviceId);
        EXPECT_TRUE(UsageStatus::shared().keychainPersistence().get<Usage>(UsageStatus::usageKey));
        EXPECT_TRUE(UsageStatus::shared().defaultPersistence().get<Usage>(UsageStatus::usageKey));
        // The data is written once, before the loop, so whatever one value cleared would also be
        // missing in the rounds after it.
        EXPECT_EQ(defaultsStore().get<std::string>(Persistence::checkoutToken), "ct-1");
    }
}

} // namespace
} // namespace tessaline
