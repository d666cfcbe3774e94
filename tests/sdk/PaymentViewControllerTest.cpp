/*
 * Takes payment sheets through creation, presentation, first render, ending and release, and
 * checks what the host, the analytics provider and the shared navigator slot see at each stage.
 * Sheets from makeSheet record their flow's steps, while those made directly with
 * PaymentViewController::create run the real flow against the fake server. Animations and queued
 * work move on when a test advances kit_.time(), so the tests do that after presenting or
 * dismissing and before they look. The second fixture keeps one sheet up on a real screen while
 * other controllers are made or presented beside it.
 */
#include <gtest/gtest.h>

#include "sdk/PaymentFlowFixture.hpp"

#include "analytics/events/KitEvents.hpp"
#include "foundation/errors/InternalError.hpp"
#include "foundation/identifiers/UsageStatus.hpp"
#include "foundation/identifiers/UserIdentifier.hpp"
#include "foundation/persistence/DefaultStorage.hpp"
#include "foundation/persistence/KeychainStorage.hpp"
#include "screens/web_view/WebViewViewController.hpp"
#include "sdk/ZembrioPayCore.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/message/MessageView.hpp"
#include "ui/navigation/CloseBarButton.hpp"
#include "ui/presentation/SlideUpPresentationController.hpp"
#include "ui/presentation/SlideUpTransitioningDelegate.hpp"

#include <tessaline/PaymentAuthorizationError.hpp>

#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/Date.hpp>
#include <tessaline/platform/Process.hpp>
#include <tessaline/platform/ui/AlertController.hpp>
#include <tessaline/platform/ui/NavigationBar.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>
#include <tessaline/platform/ui/PresentationController.hpp>
#include <tessaline/platform/web/WebView.hpp>
#include <tessaline/testing/FakeServer.hpp>
#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/TestScreens.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessaline::flowtest {
namespace {

using platform::ui::Application;
using platform::ui::StatusBarStyle;

// A null error, or one of another type, makes the cast yield null and the answer false, so callers
// need no check of their own.
bool isInternal(const ErrorPtr& error, InternalError::Kind kind) {
    auto internal = std::dynamic_pointer_cast<const InternalError>(error);
    return internal && internal->kind() == kind;
}

// Uses its own environment, because the shared fixture starts the kit and sets a purchase in its
// constructor. The first death happens with nothing started, the second with a started kit that
// has no purchase yet. The statements run in a child process, so the changed log destination does
// not reach this one; it is needed because a death test matches what the child writes to standard
// error.
TEST(PaymentViewControllerCreationTest, WithoutAStartedKitAndAPurchaseTheProcessStops) {
    testing::KitEnvironment kit;
    const char* stopped = "Method called before SDK was prepared";
    EXPECT_DEATH(
        {
            ZembrioPayLogger::shared().setDestinations({std::make_shared<StderrDestination>()});
            PaymentViewController::create();
        },
        stopped);
    kit.start();
    EXPECT_DEATH(
        {
            ZembrioPayLogger::shared().setDestinations({std::make_shared<StderrDestination>()});
            PaymentViewController::create();
        },
        stopped);
}

using PaymentViewControllerTest = PaymentFlowTest;

TEST_F(PaymentViewControllerTest, TheClearDataSwitchWipesTheIdentityAndEndsTheProcess) {
    // What the process finds when it ends, written where the death test reads it.
    auto report = [this](bool quiet) {
        // This must come first: values still held in memory would make wiped files look kept, or
        // the other way round.
        testing::TemporaryStores::restart(); // read the files, not what is in memory
        KeychainStorage keychain;
        const Persistence defaults(DefaultStorage::open());
        const bool deviceGone = !keychain.get<std::string>(Persistence::deviceIdentifier);
        const bool usageGone = !keychain.get<Usage>(UsageStatus::usageKey) &&
                               !defaults.get<Usage>(UsageStatus::usageKey);
        // Two values that the test wrote itself stand for the default store. The user identifier
        // below is the counterpart that the wipe must leave alone.
        const bool defaultsEmpty = !defaults.get<std::string>(Persistence::checkoutToken) &&
                                   !defaults.get<bool>(Persistence::deviceTrusted);
        const bool userKept = UserIdentifier::shared()
                                  .persistence()
                                  .get<std::optional<std::string>>(Persistence::userIdentifier)
                                  .has_value();
        // The findings go out as one line, because the parent process can see just the exit code
        // and the standard error of the child. The fixture registers the recorder after the start,
        // so a count of 0 events means that creating the sheet logged none.
        std::fprintf(stderr, "device %s, usage %s, defaults %s, user %s, %zu events, %s\n",
                     deviceGone ? "gone" : "kept", usageGone ? "gone" : "kept",
                     defaultsEmpty ? "empty" : "kept", userKept ? "kept" : "gone",
                     events_->events.size(), quiet ? "quiet" : "logged");
    };
    // The whole setup runs in the child process. It first stores a value in each place, so that
    // "gone" proves a removal, and sets the log level to debug before noting the console text, so
    // that even a debug line would turn "quiet" into "logged". If create returned, the child would
    // not exit as expected and the test would fail.
    EXPECT_EXIT(
        {
            UsageStatus::shared().recordFirstUse();
            const auto& defaults = detail::FacadeAccess::core()->persistence();
            defaults.write(std::string("ct-1"), Persistence::checkoutToken, StorageExpiry::never());
            defaults.write(true, Persistence::deviceTrusted, StorageExpiry::never());
            UserIdentifier::shared().persistence().write(std::optional<std::string>("u-1"),
                                                         Persistence::userIdentifier,
                                                         StorageExpiry::never());
            ZembrioPayLogger::shared().setCurrentLevel(ZembrioPayLogger::Level::debug);
            const std::string consoleBefore = platform::Console::captured();
            purchase_->setCustomData({{"_zembrio_pay_clear_data", "true"}});
            platform::setExitHandler([&](int code) {
                // Reported from within the exit handler, the last point at which the state the
                // process leaves behind can still be looked at.
                report(platform::Console::captured() == consoleBefore);
                // The handler is taken off before the process is ended for real; otherwise
                // exitProcess would come back to it instead of exiting.
                platform::setExitHandler(nullptr);
                platform::exitProcess(code);
            });
            PaymentViewController::create();
            std::fprintf(stderr, "still running\n");
        },
        ::testing::ExitedWithCode(0),
        "device gone, usage gone, defaults empty, user kept, 0 events, quiet\n");
}

// A sheet keeps the purchase and the host that were set when it was created. A later setupPayment
// changes what the next sheet gets and leaves the existing one as it is.
TEST_F(PaymentViewControllerTest, CreationTakesThePurchaseAndTheHostOfTheMoment) {
    auto sheet = PaymentViewController::create(false, false);
    EXPECT_FALSE(sheet->shouldShowLoading());
    EXPECT_FALSE(sheet->shouldShowDimmingView());
    EXPECT_EQ(sheet->modalPresentationStyle(), platform::ui::ModalPresentationStyle::custom);
    EXPECT_EQ(sheet->transitioningDelegate(), PaymentSheet::of(*sheet).transitioningDelegate());
    // Creating a sheet already fills the shared navigator slot, before anything is presented.
    EXPECT_EQ(Core::navigator()->delegate(), PaymentSheet::of(*sheet).core());
    // The cast picks the sheet's CoreDelegate part, so that both sides of the comparison have the
    // same pointer type.
    EXPECT_EQ(PaymentSheet::of(*sheet).core()->delegate().get(),
              static_cast<CoreDelegate*>(&PaymentSheet::of(*sheet)));
    const auto opened = events_->all<SDKOpenedAnalyticsEvent>();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->paymentContext.paymentRequest, purchase_);

    auto otherHost = std::make_shared<RecordingHost>();
    ZembrioPay::setupPayment(std::make_shared<PaymentRequest>(10), otherHost);
    // Checked after the second setup, so these would fail if the sheet looked its host or purchase
    // up anew.
    EXPECT_EQ(PaymentSheet::of(*sheet).delegate(), host_);
    EXPECT_EQ(PaymentSheet::of(*sheet).paymentContext().paymentRequest, purchase_);
    // The temporary controller lives to the end of this statement, long enough to read the host it
    // took.
    EXPECT_EQ(PaymentSheet::of(*PaymentViewController::create()).delegate(), otherHost);
}

TEST_F(PaymentViewControllerTest, PresentedItHandsItsSheetTheFlowAndAsksForTheKitsNextStep) {
    // The second round also shows that a dismissed sheet leaves nothing behind that hinders the
    // next one.
    for (bool dims : {true, false}) {
        SCOPED_TRACE(dims ? "dimming" : "no dimming");
        auto sheet = makeSheet(true, dims);
        present(sheet);

        auto presentation = std::dynamic_pointer_cast<SlideUpPresentationController>(
            sheet->presentationController());
        // An ASSERT, since the pointer is dereferenced in the next check.
        ASSERT_TRUE(presentation);
        EXPECT_EQ(presentation->shouldShowDimmingView(), dims);
        // The navigator and its coordinator must point to the same presentation controller, the
        // one that resizes this very sheet; a scaler left without a provider would have nothing to
        // resize.
        EXPECT_EQ(navigator_->scaler().provider(), presentation);
        EXPECT_EQ(navigator_->navigationCoordinator()->scaler().provider(), presentation);
        const auto& navigation = navigator_->navigationCoordinator()->navigationController();
        // The flow's navigation controller is embedded as a child of the sheet, and its view is
        // the topmost one, above the status view.
        EXPECT_EQ(navigation->parent(), sheet.get());
        EXPECT_EQ(&lastSubview(*sheet), navigation->view().get());
        // Presenting asks for one step, the main module, on behalf of the sheet itself. The
        // recording navigator notes the request and does not follow it, so the sheet stays in its
        // opening state.
        ASSERT_EQ(navigator_->requests.size(), 1u);
        EXPECT_EQ(navigator_->requests[0].module, Module::main);
        EXPECT_EQ(navigator_->requests[0].from.get(),
                  static_cast<Navigatable*>(&PaymentSheet::of(*sheet)));
        EXPECT_TRUE(navigator_->requests[0].animated);
        EXPECT_EQ(Application::shared().statusBarStyle(), StatusBarStyle::lightContent);

        root_->dismiss(false);
        kit_.time().runUntilIdle();
        // The light status bar belongs to the sheet and is given back when it leaves. A dismissal
        // by the host is no result, so nothing is reported either.
        EXPECT_EQ(Application::shared().statusBarStyle(), StatusBarStyle::defaultStyle);
        EXPECT_TRUE(host_->finishes.empty());
    }
}

TEST_F(PaymentViewControllerTest, WithoutAFlowTheHostReceivesMissingParameter) {
    auto sheet = PaymentViewController::create();
    // Taking the navigator away before the view loads leaves the sheet with no flow to embed.
    PaymentSheet::of(*sheet).core()->setOwnNavigatorForTesting(nullptr);
    // Loading the view is enough to bring out the failure; the sheet is not presented and no time
    // has to pass before the host is told.
    sheet->loadViewIfNeeded();

    ASSERT_EQ(host_->finishes.size(), 1u);
    EXPECT_EQ(host_->finishes[0].controller, sheet.get());
    EXPECT_EQ(host_->finishes[0].result.kind(), PaymentCompletionResult::Kind::failure);
    EXPECT_TRUE(
        isInternal(host_->finishes[0].result.error(), InternalError::Kind::missingParameter));
    EXPECT_TRUE(sheet->children().empty());
    EXPECT_EQ(sheet->view()->subviews().size(), 1u) << "only the status view";
}

TEST_F(PaymentViewControllerTest, TheLoadingStateShowsOnLayoutUntilTheFirstRender) {
    for (bool showsLoading : {true, false}) {
        SCOPED_TRACE(showsLoading ? "shows loading" : "no loading");
        auto sheet = makeSheet(showsLoading);
        present(sheet);
        EXPECT_EQ(status(*sheet), showsLoading ? "loading" : "none");

        // Called after the sheet has settled, so the flow's view is already embedded and can be
        // seen to be hidden by it.
        PaymentSheet::of(*sheet).loading();
        EXPECT_TRUE(lastSubview(*sheet).isHidden());
        bool completed = false;
        // The render is not animated and its completion runs before the call returns, which is why
        // the flag can be checked without advancing time. The check inside it fixes the order:
        // first the flow's view is shown, then the caller is told.
        PaymentSheet::of(*sheet).render(Step(Module::validation), false, [&] {
            completed = true;
            EXPECT_FALSE(lastSubview(*sheet).isHidden()) << "shown before the completion";
        });
        EXPECT_TRUE(completed);
        EXPECT_FALSE(sheet->shouldShowLoading());

        // Forces one more layout pass. Layout shows the loading state while shouldShowLoading
        // holds, so had the render left that flag on, the status would fall back from "success" to
        // "loading" here.
        sheet->view()->setNeedsLayout();
        kit_.time().runUntilIdle();
        EXPECT_EQ(status(*sheet), "success") << "layout no longer brings the loading state back";

        root_->dismiss(false);
        kit_.time().runUntilIdle();
    }
}

// Tries each way of ending a sheet as the first one and then all of them again on the same sheet.
// The first decides the single result; the later ones must change neither the host's list nor what
// the status view shows.
TEST_F(PaymentViewControllerTest, TheFirstEndIsTheSheetsOneResultAndLaterOnesAreDropped) {
    using Kind = PaymentCompletionResult::Kind;
    const ErrorPtr error = InternalError::noStep();
    // The function receives both the flow's delegate and the sheet, because one of the ends is
    // called on the sheet directly.
    struct End {
        const char* name;
        std::function<void(NavigationDelegate&, PaymentSheet&)> end;
        Kind kind;
        ErrorPtr error;
    };
    const std::vector<End> ends{
        {"finish", [](auto& flow, auto&) { flow.finish(); }, Kind::success, nullptr},
        {"its own finish as the asking screen", [](auto&, auto& sheet) { sheet.finish(); },
         Kind::success, nullptr},
        {"cancel", [](auto& flow, auto&) { flow.cancel(); }, Kind::canceled, nullptr},
        {"abort without an error", [](auto& flow, auto&) { flow.abort(nullptr); }, Kind::failure,
         nullptr},
        {"abort with an error", [&](auto& flow, auto&) { flow.abort(error); }, Kind::failure,
         error},
    };
    for (const auto& first : ends) {
        SCOPED_TRACE(first.name);
        // The host is shared by all rounds, so its list is emptied before the counts below start
        // from zero.
        host_->finishes.clear();
        auto sheet = makeSheet();
        present(sheet);
        auto flow = Core::navigator()->delegate();
        auto& kitSide = PaymentSheet::of(*sheet);

        first.end(*flow, kitSide);
        ASSERT_EQ(host_->finishes.size(), 1u);
        EXPECT_EQ(host_->finishes[0].controller, sheet.get());
        EXPECT_EQ(host_->finishes[0].result.kind(), first.kind);
        // Compares pointers: the host gets the same error object that was passed to abort, and
        // null when there was none.
        EXPECT_EQ(host_->finishes[0].result.error(), first.error);
        // The error picture shows exactly for the two kinds of abort and for none of the other
        // ends.
        EXPECT_EQ(status(*sheet) == "error", first.kind == Kind::failure);

        // Whatever comes after is dropped with a warning, a payment token too.
        const auto shown = status(*sheet);
        // Noted after the first end, so that the warnings counted below come from the later calls
        // alone.
        const auto before = platform::Console::captured().size();
        for (const auto& later : ends)
            later.end(*flow, kitSide);
        flow->authorizePayment(Payment{"tok-1"}, [](PaymentAuthorizationResult) {});
        EXPECT_EQ(host_->finishes.size(), 1u);
        EXPECT_TRUE(host_->authorizations.empty());
        EXPECT_EQ(status(*sheet), shown);
        // The five ends, the first one repeated among them, and the payment token make six dropped
        // calls with one warning each.
        EXPECT_EQ(linesHolding("The payment sheet already reported its result (", before), 6);
        root_->dismiss(false);
        kit_.time().runUntilIdle();
    }

    // A host that has let its delegate go hears nothing; the sheet still shows the error.
    auto sheet = makeSheet();
    present(sheet);
    // The fixture's pointer is the last owner of the host. That the weak pointer expires on reset
    // shows that neither the kit nor the sheet keeps the delegate alive. From here on host_ is
    // null and must not be used.
    std::weak_ptr<RecordingHost> released = host_;
    host_.reset();
    ASSERT_TRUE(released.expired());
    Core::navigator()->delegate()->abort(error);
    EXPECT_EQ(status(*sheet), "error");
}

TEST_F(PaymentViewControllerTest, TheHostsFirstAnswerIsThePaymentsAndTheSheetCannotBeCanceledNow) {
    auto sheet = makeSheet();
    present(sheet);
    auto flow = Core::navigator()->delegate();
    EXPECT_TRUE(flow->canCancel());
    std::vector<PaymentAuthorizationResult::Kind> answered;
    // The completion given here is the flow's side; the host receives another function, through
    // which its answer comes back.
    flow->authorizePayment(Payment{"tok-1"}, [&](PaymentAuthorizationResult result) {
        answered.push_back(result.kind());
    });
    ASSERT_EQ(host_->authorizations.size(), 1u);
    EXPECT_EQ(host_->authorizations[0].controller, sheet.get());
    EXPECT_EQ(host_->authorizations[0].token, "tok-1");

    // From the moment the token has gone to the host, a cancel could contradict a payment that is
    // about to succeed, so it is refused and leaves no result.
    EXPECT_FALSE(flow->canCancel());
    flow->cancel();
    EXPECT_TRUE(host_->finishes.empty()) << "the result is that payment's outcome";

    const auto before = platform::Console::captured().size();
    // Called twice, first with success and then with failure, as a careless host might. The flow
    // hears the success, and the failure is dropped with one warning.
    auto completion = host_->authorizations[0].completion;
    completion(PaymentAuthorizationResult::success());
    completion(
        PaymentAuthorizationResult::failure(PaymentAuthorizationError("Saldo insuficiente")));
    EXPECT_EQ(answered, std::vector{PaymentAuthorizationResult::Kind::success});
    EXPECT_EQ(linesHolding("The payment authorization's completion was called again: only its "
                           "first call counts.",
                           before),
              1);
}

TEST_F(PaymentViewControllerTest, TheFirstRenderOnADeviceRecordsItsFirstUse) {
    // Read before any time is advanced; the usage record written by the first render must carry
    // this date.
    const platform::Date start(kit_.time().now());
    std::vector<std::string> order;
    {
        // The inner scope releases the first sheet before the second is made, so the second render
        // belongs to a separate opening on the same device.
        auto first = makeSheet();
        present(first);
        // The completion notes how many events exist at the moment it runs. "0" means that the
        // event is logged after the completion and not before it.
        PaymentSheet::of(*first).render(Step(Module::validation, "phone"), false, [&] {
            order.push_back(std::to_string(events_->all<InitCompletedAnalyticsEvent>().size()));
        });
        root_->dismiss(false);
        kit_.time().runUntilIdle();
    }
    EXPECT_EQ(order, std::vector<std::string>{"0"}) << "the event follows the completion";
    // The same record is expected in the keychain and in the default store, since the first use is
    // written to both.
    const Usage firstUse{.firstUsageDate = start};
    EXPECT_EQ(KeychainStorage().get<Usage>(UsageStatus::usageKey), firstUse);
    EXPECT_EQ(DefaultStorage::open()->get<Usage>(UsageStatus::usageKey), firstUse);

    // A minute passes so that a record written again by the second render would carry another date
    // and be noticed at the end.
    kit_.time().advance(60);
    auto second = makeSheet();
    present(second);
    PaymentSheet::of(*second).render(Step(Module::welcome), true, [] {});
    // This render is animated, so its event is expected after some time has passed.
    kit_.time().advance(0.5);

    const auto completed = events_->all<InitCompletedAnalyticsEvent>();
    ASSERT_EQ(completed.size(), 2u);
    EXPECT_TRUE(completed[0]->firstOpen);
    EXPECT_FALSE(completed[0]->safeDevice);
    ASSERT_TRUE(completed[0]->firstScreen);
    EXPECT_EQ(completed[0]->firstScreen->endpoint, "phone");
    EXPECT_EQ(completed[0]->paymentContext.paymentRequest, purchase_);
    // The second opening finds the record of the first and therefore no longer counts as the first
    // open, while the first had found none.
    EXPECT_FALSE(completed[1]->firstOpen);
    EXPECT_TRUE(completed[1]->safeDevice);
    EXPECT_EQ(completed[1]->firstScreen->module, Module::welcome);
    EXPECT_EQ(KeychainStorage().get<Usage>(UsageStatus::usageKey), firstUse) << "not rewritten";
}

TEST_F(PaymentViewControllerTest, ReleasingTheSheetEndsItsFlow) {
    auto sheet = PaymentViewController::create();
    present(sheet);
    const auto navigation = Core::navigator()->navigationCoordinator()->navigationController();
    // Makes sure that a flow was really embedded, so that the empty slot at the end means
    // something.
    ASSERT_EQ(navigation->parent(), sheet.get());

    // The presentation holds the sheet too, so it has to be dismissed before dropping the test's
    // own pointer can release it.
    root_->dismiss(false);
    kit_.time().runUntilIdle();
    sheet.reset();
    // The slot does not keep a navigator alive by itself: once the sheet is released, it reads
    // null.
    EXPECT_EQ(Core::navigator(), nullptr);
}

TEST_F(PaymentViewControllerTest, ASecondSheetMadeBeforeTheFirstIsReleasedRunsItsFlow) {
    // Each flow opens a screen, so that neither has its one result before the test's end.
    tessaline::testing::TestScreens screens;
    kit_.server().on("POST", "checkout",
                     testing::FakeServer::Answer{.body =
                                                     R"({"next":"zembriopague://validation/phone",)"
                                                     R"("payload":{"checkoutToken":"ct-1"}})"});
    // The first sheet is dismissed but kept in this variable, so that its release can be placed
    // after the second one is running.
    auto first = PaymentViewController::create();
    present(first);
    const auto firstNavigation = Core::navigator()->navigationCoordinator()->navigationController();
    root_->dismiss(false);
    kit_.time().runUntilIdle();

    auto second = PaymentViewController::create();
    present(second);
    // Holding this pointer allows the check below that the slot still has the very same navigator,
    // and not merely some navigator.
    const auto flow = Core::navigator();
    const auto secondNavigation = flow->navigationCoordinator()->navigationController();
    ASSERT_EQ(secondNavigation->parent(), second.get());
    ASSERT_EQ(firstNavigation->parent(), first.get());

    // The release is the critical moment: clearing the slot or detaching the flow without checking
    // whose they are would take down the second sheet's flow.
    first.reset();
    EXPECT_EQ(Core::navigator(), flow) << "the second flow's navigator stays";
    EXPECT_EQ(secondNavigation->parent(), second.get()) << "only the first's own is detached";

    // A count instead of a fixed number, so the check is about what finish adds.
    const auto before = host_->finishes.size();
    flow->delegate()->finish();
    ASSERT_EQ(host_->finishes.size(), before + 1);
    EXPECT_EQ(host_->finishes.back().controller, second.get());
    EXPECT_EQ(host_->finishes.back().result.kind(), PaymentCompletionResult::Kind::success);
}

TEST_F(PaymentViewControllerTest, EachSheetRunsTheFlowOfItsOwnCore) {
    auto sheet = makeSheet();
    // Kept separately, because navigator_ holds just the last navigator that makeSheet made.
    const auto own = navigator_;
    // Another flow's navigator in the slot, while this sheet's own still lives.
    auto other = std::make_shared<sheettest::RecordingNavigator>(
        std::make_shared<sheettest::RecordingDelegate>(), own->injector());
    // The slot now disagrees with the sheet's own core. Code that asks the slot for the navigator
    // would go to the other flow, and the checks below would show it.
    Core::setNavigator(other);
    present(sheet);

    // The embedded navigation controller comes from the sheet's own navigator, and the other
    // flow's stays without a parent.
    EXPECT_EQ(own->navigationCoordinator()->navigationController()->parent(), sheet.get());
    EXPECT_EQ(other->navigationCoordinator()->navigationController()->parent(), nullptr);
    // Steps requested from the sheet and its abort must also go to its own flow. The list then
    // reads "main", from the opening, followed by "profile".
    PaymentSheet::of(*sheet).next(Step(Module::profile), false);
    static_cast<Navigatable&>(PaymentSheet::of(*sheet)).abort(InternalError::noStep());
    std::vector<std::string_view> asked;
    for (const auto& request : own->requests)
        asked.push_back(toString(request.module));
    EXPECT_EQ(asked, (std::vector<std::string_view>{"main", "profile"}));
    EXPECT_TRUE(other->requests.empty());
    ASSERT_EQ(host_->finishes.size(), 1u) << "this sheet's own flow ended";
    EXPECT_EQ(host_->finishes[0].controller, sheet.get());
    root_->dismiss(false);
    kit_.time().runUntilIdle();

    // A sheet made before a newer one still runs its own flow; the newer one keeps its own.
    auto older = PaymentViewController::create();
    // Creating the newer sheet puts its navigator in the slot, so the older one is presented while
    // the slot is not its own.
    auto newer = PaymentViewController::create();
    host_->finishes.clear();
    present(older);
    EXPECT_TRUE(host_->finishes.empty());
    const auto& olderFlow = PaymentSheet::of(*older).navigator();
    ASSERT_TRUE(olderFlow);
    EXPECT_EQ(olderFlow->navigationCoordinator()->navigationController()->parent(), older.get());
    // Presenting the older sheet puts its navigator back in the slot, while the newer sheet keeps
    // its own, not yet embedded anywhere.
    EXPECT_EQ(Core::navigator(), olderFlow);
    const auto& newerFlow = PaymentSheet::of(*newer).navigator();
    ASSERT_TRUE(newerFlow);
    EXPECT_EQ(newerFlow->navigationCoordinator()->navigationController()->parent(), nullptr)
        << "the newer sheet's flow stays its own";
}

TEST_F(PaymentViewControllerTest, AFlowThatStartsAtAnotherStepShowsItsFirstScreenAtOnce) {
    tessaline::testing::TestScreens screens;
    // Set once for both turns of the loop, so the second turn shows that opening a flow does not
    // use the setting up.
    detail::FacadeAccess::core()->setNext(Step(Module::profile, "edit"));

    for (const char* turn : {"first", "later"}) {
        SCOPED_TRACE(turn);
        auto sheet = PaymentViewController::create();
        present(sheet);

        // The screen stands there as soon as the sheet has settled, with no checkout answer
        // registered: a flow that starts at this step does not ask the server for its opening.
        auto screen = screens.lastScreen();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->step().module, Module::profile);
        EXPECT_EQ(screen->step().endpoint, "edit");
        EXPECT_EQ(screen->rootViewController()->navigationController()->parent(), sheet.get());
        EXPECT_FALSE(lastSubview(*sheet).isHidden()) << "never hidden for the opening";
        // The loading state set by layout is still there because the sheet's render, which would
        // end it, has not run. For the same reason no opening event and no first use are recorded
        // below.
        EXPECT_EQ(status(*sheet), "loading") << "no opening status was rendered";
        EXPECT_TRUE(sheet->shouldShowLoading());
        root_->dismiss(false);
        kit_.time().runUntilIdle();
    }
    EXPECT_TRUE(events_->all<InitCompletedAnalyticsEvent>().empty());
    EXPECT_FALSE(UsageStatus::shared().usage()) << "no first use recorded by the sheet";
}

TEST_F(PaymentViewControllerTest, AFirstPageThatFailsWhileTheSheetSlidesUpShowsItsAlertOnceItIsUp) {
    // Nothing listens on this port, so the page's load fails quickly and without leaving the
    // machine.
    const std::string page =
        "http://127.0.0.1:" + std::to_string(testing::closedLoopbackPort()) + "/page";
    kit_.server().on("POST", "checkout",
                     testing::FakeServer::Answer{.body = R"({"next":"zembriopague://webview?url=)" +
                                                         page +
                                                         R"(","payload":{"checkoutToken":"ct-1",)"
                                                         R"("deviceTrusted":false}})"});
    auto sheet = PaymentViewController::create();
    // Presented with animation and without advancing the kit's clock, so the slide stays
    // unfinished while the real network traffic below goes on.
    root_->present(sheet, true);

    // The answer comes and the page fails while the sheet is still sliding up.
    std::shared_ptr<WebViewViewController> screen;
    ASSERT_TRUE(kit_.waitFor([&] {
        // The slot, the top controller's type and the view are checked one after the other, since
        // the condition is tried from the start, when the flow has no such screen yet. It holds
        // once the page has stopped loading, which here means that it failed.
        auto flow = Core::navigator();
        screen =
            flow ? std::dynamic_pointer_cast<WebViewViewController>(
                       flow->navigationCoordinator()->navigationController()->topViewController())
                 : nullptr;
        return screen && screen->isViewLoaded() && !screen->customView()->webview()->isLoading();
    }));
    testing::UIDriver driver;
    // The failure has happened while the sheet is still on its way up, and an alert presented now
    // would collide with that transition, so it has to wait.
    EXPECT_TRUE(sheet->isBeingPresented());
    EXPECT_FALSE(driver.visibleAlert());

    // Two durations are needed one after the other: the first ends the sheet's slide and lets the
    // screen appear, the second brings in the alert that was waiting for it.
    kit_.time().advance(platform::ui::kModalTransitionDuration); // the sheet is up
    EXPECT_EQ(screen->appearance(), platform::ui::ViewController::Appearance::appeared);
    kit_.time().advance(platform::ui::kModalTransitionDuration); // the alert's own way in
    auto alert = driver.visibleAlert();
    ASSERT_TRUE(alert) << driver.dump();
    EXPECT_EQ(alert->message(), Localization::errorGeneric());
    EXPECT_FALSE(screen->customView()->loading()->isHidden()) << "over the page's loading view";
}

TEST_F(PaymentViewControllerTest, ASheetAskedForWhileTheLastSlidesDownShowsOnceItHasGone) {
    auto last = makeSheet();
    present(last);
    // Capturing begins after the first sheet has settled, so the empty text expected at the end
    // covers the overlap of the two transitions.
    platform::Console::beginCapture();
    root_->dismiss(true);

    auto next = makeSheet();
    bool presented = false;
    // Asked for while the root still has the sliding sheet presented. The request must be held
    // until that sheet has gone, and neither refused nor lost.
    root_->present(next, true, [&] { presented = true; });
    // Enough for the old sheet to leave. The new one is then the root's presented controller, but
    // its own slide has just begun, which is why the completion is checked after the next advance.
    kit_.time().advance(0.4); // the slide-down
    EXPECT_EQ(root_->presentedViewController(), next);
    EXPECT_FALSE(last->view()->window());
    kit_.time().advance(platform::ui::kModalTransitionDuration);
    EXPECT_TRUE(presented);
    EXPECT_EQ(testing::UIDriver().presentedController(), next);
    EXPECT_EQ(platform::Console::endCapture(), "");
}

/// A sheet up on the host's screen, whose flow opens on a screen the buyer can close, while the
/// host makes or presents other payment view controllers.
class ASheetThatIsUpTest : public PaymentViewControllerTest {
protected:
    // The base constructor has already started the kit, so the checkout answer is in place before
    // any sheet asks for it. The new destination list replaces the old one, so these tests look
    // for errors in errors_ and not in the console.
    ASheetThatIsUpTest() {
        kit_.server().on("POST", "checkout",
                         testing::FakeServer::Answer{
                             .body =
                                 R"({"next":"zembriopague://validation/phone",)"
                                 R"("payload":{"checkoutToken":"ct-1","deviceTrusted":false}})"});
        ZembrioPayLogger::shared().setDestinations({errors_});
    }

    /// Waits for the flow's latest screen to show inside `sheet`, on top for the buyer.
    bool waitForScreenIn(const PaymentViewController& sheet) {
        // The condition wants all of it at once: the screen's view is loaded, its navigation
        // controller sits in this sheet, the sheet is the topmost presented controller, and the
        // driver can find the view on screen. A part that does not exist yet gives false, and the
        // wait goes on.
        return kit_.waitFor([&] {
            auto screen = screens_.lastScreen();
            auto view = screen ? screen->rootViewController()->viewIfLoaded() : nullptr;
            auto* navigation =
                view ? screen->rootViewController()->navigationController() : nullptr;
            return navigation && navigation->parent() == &sheet &&
                   driver_.presentedController().get() == &sheet &&
                   !driver_.findAll([&](const platform::ui::View& v) { return &v == view.get(); })
                        .empty();
        });
    }
    /// The buyer leaves through the close button and the leave dialog.
    void leave() {
        // Needs a screen that is already showing, so tests call waitForScreenIn first. The
        // advances let the leave dialog come in before its button is tapped and let it go again
        // afterwards. A failed ASSERT ends this helper but not the calling test.
        auto bar = driver_.navigationBar();
        ASSERT_TRUE(bar && bar->topItem());
        auto close = std::dynamic_pointer_cast<CloseBarButton>(bar->topItem()->leftBarButtonItem());
        ASSERT_TRUE(close) << driver_.dump();
        ASSERT_TRUE(driver_.tap(*close));
        kit_.time().advance(platform::ui::kModalTransitionDuration);
        ASSERT_TRUE(driver_.find<MessageView>());
        ASSERT_TRUE(driver_.tap(Localization::cancelSecondaryButtonTitle()));
        kit_.time().advance(platform::ui::kModalTransitionDuration);
    }
    // Each flow that really opens sends one checkout, so this number tells how many sheets have
    // started a flow since the fixture was made.
    std::size_t checkouts() {
        std::size_t count = 0;
        for (const auto& request : kit_.server().requests())
            count += request.path == "/checkout";
        return count;
    }
    using Finish = std::pair<const PaymentViewController*, PaymentCompletionResult::Kind>;
    /// The results the host received, with the controller each came for.
    std::vector<Finish> finishes() const {
        std::vector<Finish> seen;
        for (const auto& finish : host_->finishes)
            seen.emplace_back(finish.controller, finish.result.kind());
        return seen;
    }

    /// The kit's log lines at error level.
    struct ErrorLines : LogDestination {
        // Warnings and lower levels are ignored, so a test that expects an empty list allows them.
        void log(const std::string& message, LogLevel level, LogLevel) override {
            if (level == LogLevel::error)
                lines.push_back(message);
        }
        std::vector<std::string> lines;
    };

    static constexpr auto Canceled = PaymentCompletionResult::Kind::canceled;
    tessaline::testing::TestScreens screens_;
    tessaline::testing::UIDriver driver_;
    std::shared_ptr<ErrorLines> errors_ = std::make_shared<ErrorLines>();
};

TEST_F(ASheetThatIsUpTest, ControllersMadeMeanwhileLeaveItItsFlowAndRunTheirOwnOnceItHasGone) {
    auto first = PaymentViewController::create();
    present(first);
    // A second tap while the sheet's opening request runs, a third once its screen shows.
    auto second = PaymentViewController::create();
    ASSERT_TRUE(waitForScreenIn(*first)) << driver_.dump();
    auto third = PaymentViewController::create();
    kit_.time().runUntilIdle();

    // One screen was built although three controllers exist: a controller that is not presented
    // opens nothing.
    EXPECT_EQ(screens_.builds().size(), 1u);
    EXPECT_TRUE(host_->finishes.empty());
    leave();
    EXPECT_EQ(finishes(), (std::vector<Finish>{{first.get(), Canceled}}));

    // Once the host has dismissed the first, the next one presented runs a flow of its own.
    root_->dismiss(false);
    // The dismissal has to be finished before the third is presented; while the first is up,
    // another sheet would be refused.
    kit_.time().runUntilIdle();
    present(third);
    ASSERT_TRUE(waitForScreenIn(*third)) << driver_.dump();
    // One checkout from the first sheet and one from the third; the second, which was not
    // presented, adds none.
    EXPECT_EQ(checkouts(), 2u);
    leave();
    EXPECT_EQ(finishes(), (std::vector<Finish>{{first.get(), Canceled}, {third.get(), Canceled}}));
    EXPECT_TRUE(errors_->lines.empty());
}

TEST_F(ASheetThatIsUpTest, AControllerKeptForLaterLeavesItItsFlowWheneverItIsMade) {
    struct Case {
        const char* name;
        bool spareFirst; // the spare is made before the sheet is presented
    };
    const std::vector<Case> cases{
        {"made before the sheet is presented", true},
        {"made once the sheet is up", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host_->finishes.clear();
        errors_->lines.clear();
        // Both cases share one server, so the expected number of checkouts is counted from here.
        const auto opened = checkouts();
        auto first = PaymentViewController::create();
        std::shared_ptr<PaymentViewController> spare;
        // The body is a lambda called on the spot, because a failed ASSERT returns from the
        // function it stands in. It then leaves just this lambda, so the dismissal below still
        // clears the screen for the next case.
        [&] {
            if (c.spareFirst)
                spare = PaymentViewController::create();
            present(first);
            // The message reads the first result, which is fine because it is evaluated just when
            // the check fails, that is, when there is one.
            ASSERT_TRUE(host_->finishes.empty())
                << "it opens on its flow, not on the failure: "
                << host_->finishes[0].result.error()->description();
            ASSERT_TRUE(waitForScreenIn(*first)) << driver_.dump();
            // In the second case the spare is made now, with the first sheet's screen already
            // showing. It must not take the flow away from the sheet that is up, which leave then
            // proves.
            if (!spare)
                spare = PaymentViewController::create();
            kit_.time().runUntilIdle();
            EXPECT_TRUE(host_->finishes.empty());
            leave();
            EXPECT_EQ(finishes(), (std::vector<Finish>{{first.get(), Canceled}}));

            // Presented once the first has gone, the spare runs a flow of its own.
            root_->dismiss(false);
            kit_.time().runUntilIdle();
            present(spare);
            ASSERT_TRUE(waitForScreenIn(*spare)) << driver_.dump();
            // The first sheet and the spare each asked once. A lower number would mean that the
            // spare was shown without a flow of its own.
            EXPECT_EQ(checkouts(), opened + 2);
            leave();
            EXPECT_EQ(finishes(),
                      (std::vector<Finish>{{first.get(), Canceled}, {spare.get(), Canceled}}));
            EXPECT_TRUE(errors_->lines.empty());
        }();
        // Also needed when all went well, since the spare is still up after its cancel: the kit
        // reports the result and leaves the dismissal to the host.
        root_->dismiss(false);
        kit_.time().runUntilIdle();
    }
}

TEST_F(ASheetThatIsUpTest, AControllerPresentedOnTopOfItIsRefusedAndTakenOffScreen) {
    // One made before the first (whose creation took its navigator), one while the first is up.
    auto before = PaymentViewController::create();
    auto first = PaymentViewController::create();
    present(first);
    ASSERT_TRUE(waitForScreenIn(*first)) << driver_.dump();
    auto meanwhile = PaymentViewController::create();

    for (const auto& [name, second] :
         {std::pair{"made before", before}, {"made meanwhile", meanwhile}}) {
        SCOPED_TRACE(name);
        errors_->lines.clear();
        bool presented = false;
        // Presented from the first sheet and not from the root, which puts it on top of a sheet
        // that is still up. The advances below cover its way in and its removal.
        first->present(second, true, [&] { presented = true; });
        kit_.time().advance(platform::ui::kModalTransitionDuration);
        kit_.time().runUntilIdle();

        ASSERT_EQ(errors_->lines.size(), 1u);
        // The logged message begins with a prefix, so just its end is compared.
        EXPECT_TRUE(errors_->lines[0].ends_with(
            " - Payment sheet refused: another payment sheet is up. Present a new "
            "PaymentViewController once that sheet has been dismissed."))
            << errors_->lines[0];
        EXPECT_TRUE(presented) << "the host's presentation ran its course";
        // The refused controller is taken down again without the host's help, and the first sheet
        // is back on top with its status bar style unchanged.
        EXPECT_EQ(first->presentedViewController(), nullptr) << "and was undone";
        EXPECT_EQ(driver_.presentedController(), first);
        EXPECT_EQ(Application::shared().statusBarStyle(), StatusBarStyle::lightContent)
            << "the first sheet's";
        EXPECT_TRUE(second->children().empty()) << "no flow embedded";
        // Stays at one in both rounds: the single checkout is the first sheet's, so neither
        // refused controller reached the server.
        EXPECT_EQ(checkouts(), 1u) << "nor started";
        EXPECT_TRUE(host_->finishes.empty()) << "nothing reported for the refused one";
    }

    // After two refusals the first sheet still shows its screen and can be closed by the buyer,
    // with one result that belongs to it.
    ASSERT_TRUE(waitForScreenIn(*first));
    leave();
    EXPECT_EQ(finishes(), (std::vector<Finish>{{first.get(), Canceled}}));
}

} // namespace
} // namespace tessaline::flowtest
