// A payment as a host program runs it: the kit started, a purchase described, the payment sheet
// presented from the host's own screen, the screen read and tapped as a buyer would, against the
// real HTTP stack and the fake payment server. Test screens stand in for the flow's screens and
// ask for steps as those will; otherwise the kit's internals are only read, to see what it
// stored and which screen it built.

#include <gtest/gtest.h>

#include "sdk/PaymentFlowFixture.hpp"

#include "analytics/events/KitEvents.hpp"
#include "flow/navigation/NavigationError.hpp"
#include "foundation/identifiers/DeviceIdentifier.hpp"
#include "foundation/identifiers/UsageStatus.hpp"
#include "foundation/persistence/DefaultStorage.hpp"
#include "foundation/persistence/KeychainStorage.hpp"
#include "foundation/step/StepParser.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/message/MessageView.hpp"
#include "ui/navigation/CloseBarButton.hpp"

#include <tessaline/Tessaline.hpp>
#include <tessaline/testing/KitEnvironment.hpp>
#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/TestScreens.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/Process.hpp>
#include <tessaline/platform/net/HTTPHeaderFields.hpp>
#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/NavigationBar.hpp>
#include <tessaline/platform/ui/PresentationController.hpp>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::e2e {
namespace {

using flowtest::RecordingEvents;
using flowtest::RecordingHost;
using platform::net::headerValue;
using platform::ui::kModalTransitionDuration;
using testing::FakeServer;
using Kind = PaymentCompletionResult::Kind;

/// The checkout answer: the step the flow goes to, with the checkout facts.
FakeServer::Answer checkout(const std::string& next, const std::string& token = "ct-1",
                            bool deviceTrusted = false) {
    return {.body = R"({"next":")" + next + R"(","payload":{"checkoutToken":")" + token +
                    R"(","deviceTrusted":)" + (deviceTrusted ? "true" : "false") + "}}"};
}

/// A step as the server writes it.
Step step(const std::string& text) {
    auto url = platform::URL::parse(text);
    EXPECT_TRUE(url) << text;
    // EXPECT_TRUE records the failure but lets the function run on, and ASSERT_TRUE cannot be used
    // in a function that returns a value, so an unknown step is returned instead of dereferencing
    // an empty result.
    if (!url)
        return Step(Module::unknown);
    auto parsed = StepParser::parse(*url);
    EXPECT_TRUE(parsed) << text;
    return parsed.value_or(Step(Module::unknown));
}

// Null stands both for no error and for an error of another type, so one ASSERT_TRUE on the result
// covers both. The pointer is borrowed: it holds only as long as something, here the recorded
// finish, still owns the error.
const NavigationError* navigationError(const ErrorPtr& error) {
    return dynamic_cast<const NavigationError*>(error.get());
}

// Each test gets a fresh fixture with the kit started and the purchase handed over, but no sheet
// yet. A test registers its checkout answer first and calls present() afterwards, since presenting
// is what sends the request.
class PaymentFlowEndToEndTest : public ::testing::Test {
protected:
    PaymentFlowEndToEndTest() {
        // Registered before the kit starts, so that events logged from the start on are recorded
        // too.
        Analytics::registerProvider(events_);
        // The kit asks for the offer when it starts, so the answer has to be in place before
        // start() below.
        kit_.server().on("GET", "offer",
                         FakeServer::Answer{.body = R"({"payload":{"offer":"10% de volta"}})"});
        platform::ui::Application::shared().setRootViewController(root_);
        kit_.start();
        // These values come back in the checkout body that the first test compares, so a change
        // here has to be made there as well.
        purchase_->setExternalUserIdentifier("user-42");
        purchase_->setCustomData({{"order", "A-17"}});
        purchase_->setContact(Contact{.name = "Ana", .email = "ana@example.com"});
        // PaymentViewController::create() takes no arguments: the purchase and the host reach the
        // sheet through this call, which therefore comes before any present().
        ZembrioPay::setupPayment(purchase_, host_);
    }

    /// Makes a payment sheet and presents it from the host's screen, as a host does.
    std::shared_ptr<PaymentViewController> present() {
        auto sheet = PaymentViewController::create();
        root_->present(sheet, false);
        // Runs the work already due on the kit's clock. The server's answer is a separate matter,
        // which tests await with waitFor.
        kit_.time().runUntilIdle();
        return sheet;
    }
    /// The host closes the sheet and lets it go.
    void dismiss(std::shared_ptr<PaymentViewController>& sheet) {
        // The sheet leaves the screen and the resulting work runs while it is still owned; only
        // then is the reference dropped. The parameter is a reference so that the caller's own
        // pointer is the one reset.
        root_->dismiss(false);
        kit_.time().runUntilIdle();
        sheet.reset();
    }

    bool waitForFinishes(std::size_t count) {
        // Waits for at least the count, so tests assert the exact size afterwards: a finish too
        // many then fails that check instead of going unseen.
        return kit_.waitFor([&] { return host_->finishes.size() >= count; });
    }
    bool waitForScreen() {
        // The last screen is asked for anew at each try, because it is null until the flow builds
        // one.
        return kit_.waitFor([&] { return shows(screens_.lastScreen()); });
    }
    /// Whether the screen's view is on screen for the buyer.
    bool shows(const std::shared_ptr<testing::TestScreenCoordinator>& screen) const {
        if (!screen)
            return false;
        // A view that is not there counts as not shown. The raw pointer serves only to compare
        // addresses with the views the driver finds.
        const auto* view = screen->rootViewController()->viewIfLoaded().get();
        return view &&
               !driver_.findAll([&](const platform::ui::View& v) { return &v == view; }).empty();
    }
    bool showsText(const std::string& text) const { return driver_.findText(text) != nullptr; }

    // Recorded paths start with a slash while the names given to server().on() do not: "checkout"
    // is answered, "/checkout" is looked up. The order of arrival is kept, so the second match is
    // the second request.
    std::vector<FakeServer::RecordedRequest> requests(const std::string& path) {
        std::vector<FakeServer::RecordedRequest> found;
        for (auto& request : kit_.server().requests())
            if (request.path == path)
                found.push_back(std::move(request));
        return found;
    }

    // Members are built in this order and destroyed in reverse, so the kit environment is there
    // before the other members and outlives them.
    testing::KitEnvironment kit_;
    testing::TestScreens screens_;
    testing::UIDriver driver_;
    // The 1990 here is the "amount" expected in the checkout body.
    std::shared_ptr<PaymentRequest> purchase_ = std::make_shared<PaymentRequest>(1990);
    std::shared_ptr<RecordingHost> host_ = std::make_shared<RecordingHost>();
    std::shared_ptr<RecordingEvents> events_ = std::make_shared<RecordingEvents>();
    std::shared_ptr<platform::ui::ViewController> root_ = platform::ui::ViewController::create();
};

TEST_F(PaymentFlowEndToEndTest, PresentingPostsThePurchaseWithTheFixedHeadersAndShowsTheStep) {
    kit_.server().on("POST", "checkout", checkout("zembriopague://validation/phone"));
    auto sheet = present();
    ASSERT_TRUE(waitForScreen());

    const auto sent = requests("/checkout");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    // Comparing parsed JSON ignores key order and spacing but still fails on a missing or extra
    // field. With exceptions turned off, a malformed body gives a discarded value that compares
    // unequal, and the raw text is printed.
    EXPECT_EQ(nlohmann::json::parse(sent[0].body, nullptr, false), nlohmann::json::parse(R"({
        "amount": 1990,
        "customData": {"order": "A-17"},
        "contact": {"name": "Ana", "email": "ana@example.com"}
    })"))
        << sent[0].body;
    EXPECT_EQ(headerValue(sent[0].headers, "Checkout-Token"), std::nullopt) << "none stored yet";
    // The offer fetched at start carries the same fixed headers.
    ASSERT_TRUE(kit_.server().waitForRequests(2, 10));
    // Covers the offer and the checkout alike; the trace tells which request lacked a header.
    for (const auto& request : kit_.server().requests()) {
        SCOPED_TRACE(request.method + " " + request.path);
        EXPECT_EQ(headerValue(request.headers, "Marketplace-Id"), "marketplace-1");
        EXPECT_EQ(headerValue(request.headers, "Device-Id"),
                  DeviceIdentifier::shared().identifier());
        EXPECT_EQ(headerValue(request.headers, "Platform"), "iOS");
        EXPECT_EQ(headerValue(request.headers, "SDK-Version"), "2.0.0");
    }

    ASSERT_EQ(screens_.builds().size(), 1u);
    EXPECT_EQ(screens_.builds()[0].kind, ScreenKind::inputPhone);
    // The checkout answer said deviceTrusted false, so the status text of a trusted device must
    // not appear.
    EXPECT_FALSE(showsText(Localization::initialLoadingDeviceTrustedBody()));
    EXPECT_TRUE(host_->finishes.empty());
}

TEST_F(PaymentFlowEndToEndTest, ATrustedDeviceSeesItsStatusForHalfASecondBeforeTheFirstScreen) {
    kit_.server().on("POST", "checkout", checkout("zembriopague://validation/phone", "ct-1", true));
    auto sheet = present();
    const auto& trusted = Localization::initialLoadingDeviceTrustedBody();
    // The half second is measured from the moment the status shows, so nothing may move the clock
    // between this wait and the first advance.
    ASSERT_TRUE(kit_.waitFor([&] { return showsText(trusted); }));

    // Stops just short of the limit: 0.49 s here and 0.01 s below make 0.50 s, which pins the
    // change from both sides.
    kit_.time().advance(0.49);
    EXPECT_TRUE(showsText(trusted));
    EXPECT_TRUE(screens_.builds().empty()) << "no screen yet";

    kit_.time().advance(0.01);
    // Checked without a wait, so the screen has to be up by the very advance that completes the
    // half second.
    EXPECT_TRUE(shows(screens_.lastScreen()));
    EXPECT_TRUE(host_->finishes.empty());
}

TEST_F(PaymentFlowEndToEndTest, AFinishStepAsksTheHostToAuthorizeAndReportsItsAnswer) {
    struct Case {
        const char* name;
        PaymentAuthorizationResult answer;
        Kind result;
        std::optional<std::string> refusal; // the host's own message, when it gave one
    };
    const Case cases[] = {
        {"authorized", PaymentAuthorizationResult::success(), Kind::success, std::nullopt},
        {"refused with a reason",
         PaymentAuthorizationResult::failure(PaymentAuthorizationError("Saldo insuficiente")),
         Kind::failure, "Saldo insuficiente"},
        {"refused without a reason", PaymentAuthorizationResult::failure(), Kind::failure,
         std::nullopt},
    };
    // Registered once, this answer serves the checkout of all three cases.
    kit_.server().on("POST", "checkout", checkout("zembriopague://finish?paymentData=tok-1"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The host is shared by the cases. Entries left from the previous one would end the wait
        // below at once and spoil the counts.
        host_->authorizations.clear();
        host_->finishes.clear();
        auto sheet = present();

        ASSERT_TRUE(kit_.waitFor([&] { return !host_->authorizations.empty(); }));
        ASSERT_EQ(host_->authorizations.size(), 1u);
        // The host is told which sheet is asking, so the pointer must be the one it presented.
        EXPECT_EQ(host_->authorizations[0].controller, sheet.get());
        EXPECT_EQ(host_->authorizations[0].token, "tok-1");
        // Lets pending work run first, so that a finish already queued would be caught by the next
        // check.
        kit_.time().runUntilIdle();
        EXPECT_TRUE(host_->finishes.empty()) << "nothing ends before the host answers";

        // The test plays the host's part here: calling the recorded completion is what lets the
        // flow go on to its finish.
        host_->authorizations[0].completion(c.answer);
        kit_.time().runUntilIdle();
        ASSERT_EQ(host_->finishes.size(), 1u);
        EXPECT_EQ(host_->finishes[0].controller, sheet.get());
        const auto& result = host_->finishes[0].result;
        EXPECT_EQ(result.kind(), c.result);
        // The cast gives null when there is no error or one of another type, and otherwise shares
        // ownership of it. A refusal with a reason must bring back the host's own error; a refusal
        // without one is a failure with a null error.
        auto refusal = std::dynamic_pointer_cast<const PaymentAuthorizationError>(result.error());
        if (c.refusal) {
            ASSERT_TRUE(refusal) << (result.error() ? result.error()->description() : "no error");
            EXPECT_EQ(refusal->message, c.refusal);
        } else {
            EXPECT_EQ(result.error(), nullptr);
        }
        // A finish step given by the checkout answer itself needs no flow screen.
        EXPECT_TRUE(screens_.builds().empty());
        dismiss(sheet);
    }
}

// Of the four cases only a message asked for by a shown screen raises an alert. A message that
// comes with the checkout answer is not shown by the kit, and in all four the host receives the
// same abort error.
TEST_F(PaymentFlowEndToEndTest, AnAbortStepFailsTheFlowAfterItsMessageIsAcknowledged) {
    struct Case {
        const char* name;
        const char* abort;
        bool fromScreen; // asked by a shown screen, else by the checkout answer itself
        bool alert;
    };
    const Case cases[] = {
        {"answer with a message", "zembriopague://abort?message=Pagamento%20recusado", false,
         false},
        {"answer without a message", "zembriopague://abort", false, false},
        {"screen with a message", "zembriopague://abort?message=Pagamento%20recusado", true, true},
        {"screen without a message", "zembriopague://abort", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host_->finishes.clear();
        // For a screen case the checkout leads to the profile first, so that there is a screen to
        // ask for the abort; otherwise the answer is the abort. Each round relies on the new
        // answer replacing the last one.
        kit_.server().on("POST", "checkout",
                         checkout(c.fromScreen ? "zembriopague://profile" : c.abort));
        auto sheet = present();
        if (c.fromScreen) {
            ASSERT_TRUE(waitForScreen());
            screens_.lastScreen()->next(step(c.abort), true);
        } else {
            ASSERT_TRUE(waitForFinishes(1));
        }
        // Gives an alert the time to finish appearing. Where none is expected, the same advance
        // gives an unwanted one the chance to show.
        kit_.time().advance(kModalTransitionDuration);

        const auto alert = driver_.visibleAlert();
        // Has to be fatal, because the alert is dereferenced below when the case expects one.
        ASSERT_EQ(alert != nullptr, c.alert);
        if (c.alert) {
            // The step's query is percent-decoded on the way: "Pagamento%20recusado" is shown with
            // a space.
            EXPECT_EQ(alert->message(), "Pagamento recusado");
            EXPECT_TRUE(host_->finishes.empty()) << "the alert waits for the buyer";
            ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
            // The finish is due once the alert has gone, so the closing transition has to run
            // before the count is checked.
            kit_.time().advance(kModalTransitionDuration);
            EXPECT_FALSE(driver_.visibleAlert());
        }
        ASSERT_EQ(host_->finishes.size(), 1u);
        EXPECT_EQ(host_->finishes[0].controller, sheet.get());
        EXPECT_EQ(host_->finishes[0].result.kind(), Kind::failure);
        // Points into the recorded finish and is valid until the list is cleared for the next
        // case.
        const auto* error = navigationError(host_->finishes[0].result.error());
        ASSERT_TRUE(error) << "never the server's message as the error";
        EXPECT_EQ(error->kind(), NavigationError::Kind::abort);
        dismiss(sheet);
    }
}

// Two kinds of error are told apart: a known module whose step leads to no screen, such as
// card/remove, gives stepNotFoundInModule, while a module the kit does not know, such as nowhere,
// gives unknownModule.
TEST_F(PaymentFlowEndToEndTest, AStepThatNamesNoScreenAbortsWithItsError) {
    struct Case {
        const char* next;
        NavigationError::Kind error;
        bool screenMissing = false; // the module's screen is not built yet
    };
    const Case cases[] = {
        {"zembriopague://card/remove", NavigationError::Kind::stepNotFoundInModule},
        {"zembriopague://device/untrust", NavigationError::Kind::stepNotFoundInModule},
        {"zembriopague://profile", NavigationError::Kind::stepNotFoundInModule, true},
        {"zembriopague://nowhere", NavigationError::Kind::unknownModule},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next);
        host_->finishes.clear();
        // Declared inside the loop so that the empty registration ends with its case and does not
        // reach the next one. It must be in place before present(), as the flow looks for the
        // screen after the checkout answer.
        std::optional<testing::ScreenRegistration> missing;
        if (c.screenMissing)
            missing.emplace(ScreenKind::profile, nullptr);
        kit_.server().on("POST", "checkout", checkout(c.next));
        auto sheet = present();

        ASSERT_TRUE(waitForFinishes(1));
        // Lets anything still queued run, so that a second finish would show up in the count.
        kit_.time().runUntilIdle();
        ASSERT_EQ(host_->finishes.size(), 1u);
        EXPECT_EQ(host_->finishes[0].result.kind(), Kind::failure);
        const auto* error = navigationError(host_->finishes[0].result.error());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), c.error);
        EXPECT_TRUE(screens_.builds().empty());
        dismiss(sheet);
    }
}

TEST_F(PaymentFlowEndToEndTest, TheLeaveDialogStaysOrCancelsTheFlow) {
    kit_.server().on("POST", "checkout", checkout("zembriopague://validation/phone"));
    auto sheet = present();
    ASSERT_TRUE(waitForScreen());
    auto bar = driver_.navigationBar();
    ASSERT_TRUE(bar && bar->topItem());
    // The cast also checks the type: any other left item gives null. The button is kept, as both
    // rounds below tap it.
    auto close = std::dynamic_pointer_cast<CloseBarButton>(bar->topItem()->leftBarButtonItem());
    ASSERT_TRUE(close) << "a screen without a way back can be closed";
    EXPECT_FALSE(bar->showsBackButton());

    // The primary button keeps the buyer in the flow; the secondary one leaves it.
    for (const auto& button :
         {Localization::cancelPrimaryButtonTitle(), Localization::cancelSecondaryButtonTitle()}) {
        SCOPED_TRACE(button);
        // The order of the rounds matters: the primary button leaves the flow running, so the
        // dialog can be opened again, while the secondary one ends it.
        ASSERT_TRUE(driver_.tap(*close));
        kit_.time().advance(kModalTransitionDuration);
        ASSERT_TRUE(driver_.find<MessageView>());
        EXPECT_TRUE(showsText(Localization::cancelTitle()));
        ASSERT_TRUE(driver_.tap(button));
        kit_.time().advance(kModalTransitionDuration);
        EXPECT_FALSE(driver_.find<MessageView>());
    }
    // Counted after both rounds: had the primary button ended the flow as well, there would be two
    // finishes.
    ASSERT_EQ(host_->finishes.size(), 1u);
    EXPECT_EQ(host_->finishes[0].controller, sheet.get());
    EXPECT_EQ(host_->finishes[0].result.kind(), Kind::canceled);
}

// What the wipe itself leaves is checked in detail by the payment view controller's tests; here
// the stores are the ones a finished payment filled.
TEST_F(PaymentFlowEndToEndTest, TheClearDataSwitchWipesWhatAPaymentStoredAndEndsTheProcess) {
    // This finish step carries no paymentData, and the flow succeeds without the test calling any
    // authorization completion.
    kit_.server().on("POST", "checkout", checkout("zembriopague://finish"));
    auto sheet = present();
    ASSERT_TRUE(waitForFinishes(1));
    ASSERT_EQ(host_->finishes[0].result.kind(), Kind::success);
    dismiss(sheet);

    // Read from the files, as the next process would.
    auto report = [] {
        // Restarting comes before the stores are opened, so that the values are read back from
        // disk and not from memory.
        testing::TemporaryStores::restart();
        KeychainStorage keychain;
        const Persistence defaults(DefaultStorage::open());
        const bool device = keychain.get<std::string>(Persistence::deviceIdentifier).has_value();
        const bool usage = keychain.get<Usage>(UsageStatus::usageKey).has_value();
        // These tests ask whether a value is present, not what it is, so a stored deviceTrusted of
        // false still counts as kept.
        const bool stored = defaults.get<std::string>(Persistence::checkoutToken) ||
                            defaults.get<bool>(Persistence::deviceTrusted) ||
                            defaults.get<Usage>(UsageStatus::usageKey);
        testing::TemporaryStores::restart();
        return std::string("device ") + (device ? "kept" : "gone") + ", usage " +
               (usage ? "kept" : "gone") + ", defaults " + (stored ? "kept" : "empty");
    };
    // The baseline for the wipe: without it, "gone" below could just mean never stored.
    ASSERT_EQ(report(), "device kept, usage kept, defaults kept") << "the payment stored them";

    purchase_->setCustomData({{"_zembrio_pay_clear_data", "true"}});
    // The purchase is handed over again with the switch set, before the create() call that has to
    // act on it.
    ZembrioPay::setupPayment(purchase_, host_);
    // The statement runs in a child process, which must exit with code 0. The pattern is anchored
    // at both ends, so "still running", printed if create() returned, would fail the match too.
    EXPECT_EXIT(
        {
            platform::setExitHandler([&](int) {
                // The report is made from within the exit handler, once the wipe is over, and goes
                // to stderr because that is the stream the death test matches.
                std::fprintf(stderr, "%s\n", report().c_str());
                std::fflush(stderr);
            });
            PaymentViewController::create();
            std::fprintf(stderr, "still running\n");
        },
        ::testing::ExitedWithCode(0), "^device gone, usage gone, defaults empty\n$");
}

TEST_F(PaymentFlowEndToEndTest, TheOfferFetchedAtStartIsAnsweredWithOneEventPerRead) {
    // Starts at one for the read on the next line. Each poll adds one and the final read another,
    // so three polls make 1 + 3 + 1 = 5 expected events.
    std::size_t reads = 1;
    EXPECT_FALSE(ZembrioPay::offer()) << "not before the answer is handled";
    ASSERT_TRUE(kit_.waitFor([&] {
        // Counted before the read, so polls that find no offer yet are included.
        ++reads;
        return ZembrioPay::offer().has_value();
    }));
    ++reads;
    EXPECT_EQ(ZembrioPay::offer()->description, "10% de volta");

    const auto offers = requests("/offer");
    // However often the offer was read, it was requested once: reading does not fetch.
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].method, "GET");
    const auto events = events_->all<OfferTextRequestedAnalyticsEvent>();
    EXPECT_EQ(events.size(), reads);
    for (const auto& event : events)
        EXPECT_EQ(event->marketplaceId, "marketplace-1");
}

TEST_F(PaymentFlowEndToEndTest, ASecondSheetMadeBeforeTheFirstIsReleasedRunsItsFlowToTheEnd) {
    // The answers are used up in order: the first sheet's checkout gets ct-1, the second's gets
    // ct-2 and a finish step.
    kit_.server().on("POST", "checkout",
                     std::vector{checkout("zembriopague://validation/phone", "ct-1"),
                                 checkout("zembriopague://finish?paymentData=tok-2", "ct-2")});
    auto first = present();
    ASSERT_TRUE(waitForScreen());
    // The fixture's dismiss() is not used here because it would also release the sheet, and this
    // test needs the first one alive while the second starts.
    root_->dismiss(false);
    kit_.time().runUntilIdle();

    auto second = present();
    // Released while the second flow is under way: whatever the first sheet's teardown does must
    // leave that flow's steps and its host calls intact.
    first.reset(); // the host lets the first go only now
    ASSERT_TRUE(kit_.waitFor([&] { return !host_->authorizations.empty(); }));
    ASSERT_EQ(host_->authorizations.size(), 1u);
    EXPECT_EQ(host_->authorizations[0].controller, second.get());
    EXPECT_EQ(host_->authorizations[0].token, "tok-2");
    host_->authorizations[0].completion(PaymentAuthorizationResult::success());
    kit_.time().runUntilIdle();

    ASSERT_EQ(host_->finishes.size(), 1u) << "the first flow never ended";
    EXPECT_EQ(host_->finishes[0].controller, second.get());
    EXPECT_EQ(host_->finishes[0].result.kind(), Kind::success);
    const auto sent = requests("/checkout");
    ASSERT_EQ(sent.size(), 2u);
    // The token ct-2 arrives only with the answer to this request, so the request itself can carry
    // no newer token than ct-1.
    EXPECT_EQ(headerValue(sent[1].headers, "Checkout-Token"), "ct-1")
        << "a later request carries the checkout token of the first answer";
}

} // namespace
} // namespace tessaline::e2e
