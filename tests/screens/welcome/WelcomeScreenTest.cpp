/*
 * Runs the built-in welcome back screen in a real flow with scripted server answers, and checks
 * its card, status line, alerts, analytics events and next step. Tapping the card sends the
 * welcome request; its answer changes the screen first, then logs an event, then leads to the next
 * step. The other account button sends nothing and goes straight to a link given in the step's
 * context. Tests open the screen, tap, answer the pending request through client_ and advance
 * time_, without which transitions, alerts and the pause on success do not complete.
 */
#include "analytics/AnalyticsTestSupport.hpp"
#include "support/DumpPart.hpp"
#include "support/ScreenTestSupport.hpp"
#include "support/SheetTestSupport.hpp"

#include "analytics/AnalyticsProvider.hpp"
#include "foundation/identifiers/Auth.hpp"
#include "screens/welcome/WelcomeCoordinator.hpp"
#include "screens/welcome/WelcomeViewReduced.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/navigation/CloseBarButton.hpp"

#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/TestScreens.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/net/URLError.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>
#include <tessaline/platform/ui/PresentationController.hpp>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tessaline::sheettest {
namespace {

using platform::net::URLError;
using platform::ui::NavigationController;
using screentest::Reply;
using tessaline::testing::TestScreens;
using testsupport::joined;

// The end of the request's path, used both to pick the pending request to answer and to count the
// requests sent.
constexpr const char* kWelcome = "login/pin";
constexpr const char* kOtherLink = "zembriopague://validation/phone?mode=signIn";
// A successful answer whose next step opens the inputCode screen.
constexpr const char* kToCode = R"({"next":"zembriopague://validation/code","payload":{}})";

// The complete set of arguments. Tests for bad input start from it and change a single entry, so a
// failure can be traced to that entry.
const StepContext kArguments = {
    {"phone", "+55 (11) 98765-4321"}, {"name", "Ana"}, {"otherLink", kOtherLink}};

// Works on a copy, so the shared arguments stay whole for the other tests.
StepContext without(const std::string& key) {
    auto context = kArguments;
    context.erase(key);
    return context;
}
StepContext with(const std::string& key, const std::string& value) {
    auto context = kArguments;
    context[key] = value;
    return context;
}

/// Calls back with every event as it is logged.
struct WatchingProvider : AnalyticsProvider {
    void log(const AnalyticsEvent& /*event*/) override {
        // Calling an empty std::function throws, so a provider without a callback does nothing.
        // The callback runs inside the logging call, which lets a test see the screen exactly as
        // it stood at that moment.
        if (onLog)
            onLog();
    }
    std::function<void()> onLog;
};

/// A running flow over the real navigator and the built-in welcome back screen, with test
/// screens for every other screen and every analytics event recorded. The sheet starts at full
/// height.
class WelcomeScreenTest : public SheetTest {
protected:
    // The client, sheet and delegate are built by their member initialisers before this runs, so
    // the flow can be started with them straight away.
    void SetUp() override {
        navigator_ = startFlow(delegate_, screentest::paymentInjector(client_.client), sheet_);
        navigation_ = navigator_->navigationCoordinator()->navigationController();
    }

    /// Shows the step as the flow's first screen, and the alert it asked for, if any.
    std::shared_ptr<WelcomeCoordinator> open(StepContext context = kArguments,
                                             Step step = Step(Module::welcome)) {
        // Combines the module and endpoint of step with the given context. The null source means
        // that no screen asked for this one.
        navigator_->navigate(Step(step, context), nullptr, true);
        // Long enough for the push and then for an alert, which comes up after the screen has
        // arrived.
        time_.advance(NavigationController::kTransitionDuration +
                      platform::ui::kModalTransitionDuration);
        // Returns null instead of indexing an empty stack, so the caller's ASSERT_TRUE reports the
        // failure.
        if (navigation_->viewControllers().empty())
            return nullptr;
        // The first controller is the right one because open is meant for a flow that shows
        // nothing yet.
        auto controller =
            std::dynamic_pointer_cast<WelcomeViewController>(navigation_->viewControllers()[0]);
        return controller ? std::dynamic_pointer_cast<WelcomeCoordinator>(controller->delegate())
                          : nullptr;
    }
    // Casting to a reference throws if the screen has some other view, so a wrong view fails the
    // test at once.
    static WelcomeViewReduced& viewOf(const WelcomeCoordinator& screen) {
        return dynamic_cast<WelcomeViewReduced&>(*screen.viewController()->view());
    }
    /// The card's two lines.
    static std::vector<std::string> card(const WelcomeCoordinator& screen) {
        const auto& cell = *viewOf(screen).welcomeCell();
        return {cell.title()->text(), cell.body()->text()};
    }
    /// What shows below the card: the button, or the status line's text.
    static std::string below(const WelcomeCoordinator& screen) {
        // Describes the area as the buyer would see it. A free button gives "button", a disabled
        // one or one showing its status gives "busy button", and a visible status line adds its
        // text in quotes. If both show they are joined with "and", so a result of exactly "button"
        // also proves that the status line is hidden.
        const auto& view = viewOf(screen);
        const auto& button = *view.useAnotherAccountButton();
        std::string shown;
        if (!button.isHidden())
            shown = button.statusView()->isHidden() && button.isUserInteractionEnabled()
                        ? "button"
                        : "busy button";
        if (!view.loading()->isHidden())
            shown += (shown.empty() ? "" : " and ") + std::string("\"") +
                     view.loading()->messageLabel()->text() + "\"";
        return shown.empty() ? "nothing" : shown;
    }
    bool tapCard(const WelcomeCoordinator& screen) {
        return driver_.tap(*viewOf(screen).welcomeCell());
    }
    // Empty both when there is no alert and when the alert has no message.
    std::optional<std::string> alertMessage() const {
        auto alert = driver_.visibleAlert();
        return alert ? alert->message() : std::nullopt;
    }
    void dismissAlert() {
        // A failed assertion here leaves this helper but not the calling test, which goes on to
        // its next line.
        ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
        // An alert still sliding in closes once it is up.
        time_.advance(2 * platform::ui::kModalTransitionDuration);
    }
    // Counts over the whole test, so a check after a second attempt expects the total and not the
    // latest tap alone.
    std::size_t welcomeRequests() const {
        std::size_t count = 0;
        for (const auto& request : client_.session->requests())
            if (request.url.path().ends_with(std::string("/") + kWelcome))
                ++count;
        return count;
    }
    std::map<std::string, std::string> lastEventParameters() const {
        const auto events = analytics_.events();
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded here and the empty case returns early, before back() is called on an empty
        // list.
        EXPECT_FALSE(events.empty());
        if (events.empty())
            return {};
        return tessaline::testing::describe(events.back()->formattedParameters());
    }
    static std::map<std::string, std::string> event(const char* button, bool success,
                                                    std::optional<std::string> next) {
        // Texts are logged in capitals.
        if (next)
            std::transform(next->begin(), next->end(), next->begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return {
            {"Marketplace Id", "String \"MARKETPLACE-1\""},
            {"Button Clicked", std::string("String \"") + button + "\""},
            {"Success", success ? "String \"TRUE\"" : "String \"FALSE\""},
            {"Next Screen", next ? "String \"" + *next + "\"" : "Absent"},
        };
    }

    // Members are destroyed in reverse order, so the temporary stores outlive the client, the
    // screens and the flow declared after them.
    tessaline::testing::TemporaryStores stores_;
    screentest::ScriptedClient client_;
    // Welcome is excluded so that the real screen is built for it. It follows that
    // screens_.builds() lists the screens reached from it and not the welcome screen itself.
    TestScreens screens_{allScreenKindsBut({ScreenKind::welcome})};
    tessaline::testing::RecordedAnalytics analytics_;
    // Starts at full height so that the screen's wish for the reduced height shows up as a request
    // in asked.
    std::shared_ptr<FakeSheet> sheet_ = std::make_shared<FakeSheet>(SlideUpScale::fullScreen);
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    std::shared_ptr<StepNavigator> navigator_;
    std::shared_ptr<NavigationController> navigation_;
    tessaline::testing::UIDriver driver_;
};

// --- Opening ---

class WelcomeStepTest : public WelcomeScreenTest, public ::testing::WithParamInterface<Step> {};

// Runs for each step that leads to this screen and expects the same result from all of them.
TEST_P(WelcomeStepTest, GreetsTheBuyerAtTheReducedHeightWithOnlyTheCloseButton) {
    auto screen = open(kArguments, GetParam());
    ASSERT_TRUE(screen);
    // Comparing the whole list also proves that the height was asked for once and not repeated.
    EXPECT_EQ(sheet_->asked, std::vector<SlideUpScale>{SlideUpScale::reduced});
    EXPECT_EQ(screen->preferredScale(), PreferredScale::fixed(SlideUpScale::reduced));
    auto controller = screen->viewController();
    EXPECT_FALSE(controller->enableSwipeBackGesture());
    EXPECT_TRUE(std::dynamic_pointer_cast<CloseBarButton>(
        controller->navigationItem().leftBarButtonItem()));
    EXPECT_FALSE(driver_.visibleAlert());

    // Compares the whole subtree, so an extra view would fail as well. The status line is hidden
    // at this point and therefore missing from the dump.
    EXPECT_EQ(testsupport::dumpPart(driver_.dump(), "WelcomeViewReduced"),
              joined({
                  "WelcomeViewReduced",
                  "  Label \"" + Localization::welcomeBackTitle() + "\"",
                  "  Label \"" + Localization::welcomeBackBody() + "\"",
                  "  WelcomeCell",
                  "    StackView",
                  "      Label \"Continuar como Ana\"",
                  "      Label \"+55 (11) 98765-4321\"",
                  "    ImageView [image=icoArrowRight]",
                  "  Button \"" + Localization::anotherAccountSecondaryButtonTitle() + "\"",
              }));
    // The texts of the hidden status line do not appear in the dump, so they are read from the
    // view directly.
    const auto& status = *viewOf(*screen).loading();
    EXPECT_EQ(status.loadingMessage(), Localization::signinPrimaryButtonLoading());
    EXPECT_EQ(status.successMessage(), Localization::signinPrimaryButtonSuccess());
}

INSTANTIATE_TEST_SUITE_P(Steps, WelcomeStepTest,
                         ::testing::Values(Step(Module::welcome), Step(Module::welcome, "any"),
                                           Step(Module::login, "return")),
                         [](const auto& info) {
                             // Test names must be unique, and two of the steps share a module. The
                             // endpoint tells them apart, with NoEndpoint standing in where there
                             // is none.
                             return std::string(toString(info.param.module)) +
                                    info.param.endpoint.value_or("NoEndpoint");
                         });

// A pushed screen would normally offer a way back. This one must keep its close button and refuse
// the swipe even with a screen below it.
TEST_F(WelcomeScreenTest, OverAnotherScreenItStillHasNoWayBackOnlyTheCloseButton) {
    navigator_->navigate(Step(Module::installments), nullptr, true);
    time_.advance(NavigationController::kTransitionDuration +
                  platform::ui::kModalTransitionDuration);
    // The screen below serves as the source of the next step, so the welcome screen is pushed on
    // top of it.
    auto under = screens_.lastScreen();
    ASSERT_TRUE(under);

    navigator_->navigate(Step(Step(Module::welcome), kArguments), under, true);
    time_.advance(NavigationController::kTransitionDuration);

    ASSERT_EQ(navigation_->viewControllers().size(), 2u) << "pushed over the other screen";
    auto controller =
        std::dynamic_pointer_cast<WelcomeViewController>(navigation_->viewControllers().back());
    ASSERT_TRUE(controller);
    EXPECT_FALSE(controller->enableSwipeBackGesture());
    EXPECT_TRUE(std::dynamic_pointer_cast<CloseBarButton>(
        controller->navigationItem().leftBarButtonItem()));
}

// An empty name still counts as given: the title keeps its prefix with the trailing space, and the
// phone stays. A name that is left out empties both lines instead.
TEST_F(WelcomeScreenTest, AnEmptyNameLeavesThePrefixAlone) {
    auto screen = open(with("name", ""));
    ASSERT_TRUE(screen);
    EXPECT_EQ(card(*screen), (std::vector<std::string>{"Continuar como ", "+55 (11) 98765-4321"}));
}

// One faulty set of arguments, with a name that labels the generated test.
struct Missing {
    const char* name;
    StepContext context;
};

// Found by the test framework through the type's namespace, so a failing case is reported by its
// name and not as raw bytes.
void PrintTo(const Missing& missing, std::ostream* out) {
    *out << missing.name;
}

class WelcomeMissingTest : public WelcomeScreenTest,
                           public ::testing::WithParamInterface<Missing> {};

// One unusable argument is enough to empty both lines of the card, even if the phone and name are
// there. The request does not depend on the arguments, so the card can still send it.
TEST_P(WelcomeMissingTest, ShowsTheMissingParameterAlertOnceUpLeavesTheCardEmptyAndStillSends) {
    auto screen = open(GetParam().context);
    ASSERT_TRUE(screen);
    EXPECT_EQ(alertMessage(), Localization::errorMissingParameter());
    EXPECT_EQ(card(*screen), (std::vector<std::string>{"", ""}));
    // The alert lies over the screen, so it is closed before the card is tapped.
    dismissAlert();

    ASSERT_TRUE(tapCard(*screen));
    EXPECT_EQ(welcomeRequests(), 1u);
}

// Three cases leave out an argument. The other two keep otherLink but give it a value that is no
// step link, which must count as missing.
INSTANTIATE_TEST_SUITE_P(
    Arguments, WelcomeMissingTest,
    ::testing::Values(Missing{"NoPhone", without("phone")}, Missing{"NoName", without("name")},
                      Missing{"NoOtherLink", without("otherLink")},
                      Missing{"OtherLinkOfAnotherScheme",
                              with("otherLink", "https://shop.example/")},
                      Missing{"OtherLinkNoURL", with("otherLink", "not a url")}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Continuing ---

TEST_F(WelcomeScreenTest, ContinuingSendsTheWelcomeRequestAndShowsItsSuccessBeforeTheNextScreen) {
    // A signed-in buyer: the welcome answer must not touch the token.
    screentest::defaultsStore().write(Auth{.userIdentifier = "user-1", .authToken = "old"},
                                      Persistence::authentication, StorageExpiry::never());
    // The stored sign-in above is written before the screen opens, so it is already in place when
    // the welcome request is sent.
    auto screen = open();
    ASSERT_TRUE(screen);
    std::optional<std::string> shownWhenLogged;
    auto watching = std::make_shared<WatchingProvider>();
    // Reads the status line at the moment of logging. Looking after the answer would show the
    // final state but not which of the two came first.
    watching->onLog = [&] { shownWhenLogged = below(*screen); };
    Analytics::registerProvider(watching);

    ASSERT_TRUE(tapCard(*screen));
    const auto requests = client_.session->requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& sent = requests[0];
    EXPECT_EQ(sent.httpMethod, "POST");
    // The request carries an empty JSON object: neither the phone nor the name is sent.
    EXPECT_EQ(std::string(sent.httpBody->begin(), sent.httpBody->end()), "{}");
    EXPECT_EQ(below(*screen), "\"" + Localization::signinPrimaryButtonLoading() + "\"");
    EXPECT_TRUE(analytics_.events().empty()) << "logged when the answer arrives";

    // The payload offers a new token on purpose. The check of the store below proves that the old
    // one is kept.
    client_.answerRequestTo(
        kWelcome, R"({"next":"zembriopague://validation/code","payload":{"authToken":"new"}})");
    const std::string success = "\"" + Localization::signinPrimaryButtonSuccess() + "\"";
    EXPECT_EQ(shownWhenLogged, success) << "the success shows before the event";
    EXPECT_EQ(lastEventParameters(), event("CONTINUE", true, "zembriopague://validation/code"));
    EXPECT_EQ(screentest::defaultsStore().get<Auth>(Persistence::authentication),
              (Auth{.userIdentifier = "user-1", .authToken = "old"}));

    // The success text stays for half a second. At 0.49 nothing has moved, and the last 0.01
    // brings the button back and builds the next screen.
    time_.advance(0.49);
    EXPECT_EQ(below(*screen), success);
    EXPECT_TRUE(screens_.builds().empty());
    time_.advance(0.01);
    EXPECT_EQ(below(*screen), "button");
    ASSERT_EQ(screens_.builds().size(), 1u);
    EXPECT_EQ(screens_.builds()[0].kind, ScreenKind::inputCode);
    EXPECT_FALSE(driver_.visibleAlert());
}

// Without a next step the success is still shown and logged, with the next screen as Absent, and
// the button then returns on the same screen.
TEST_F(WelcomeScreenTest, ASuccessWithoutANextStepStaysOnTheScreen) {
    auto screen = open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(tapCard(*screen));
    client_.answerRequestTo(kWelcome, R"({"payload":{}})");
    // One second is well past the half second of the success text, so a next screen would have
    // been built by now.
    time_.advance(1);

    EXPECT_EQ(below(*screen), "button");
    EXPECT_TRUE(screens_.builds().empty());
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    EXPECT_EQ(lastEventParameters(), event("CONTINUE", true, std::nullopt));
}

// The server's own message fills the alert, and the step it names waits until the buyer has closed
// that alert.
TEST_F(WelcomeScreenTest, AFailureShowsTheButtonAndTheAlertThenLogsAndTheServersStepFollowsOk) {
    auto screen = open();
    ASSERT_TRUE(screen);
    std::optional<std::string> alertWhenLogged;
    auto watching = std::make_shared<WatchingProvider>();
    watching->onLog = [&] { alertWhenLogged = alertMessage().value_or("no alert"); };
    Analytics::registerProvider(watching);

    ASSERT_TRUE(tapCard(*screen));
    client_.answerRequestTo(
        kWelcome,
        R"({"message":{"description":"Tente mais tarde"},"next":"zembriopague://profile"})", 400);

    EXPECT_EQ(below(*screen), "button");
    EXPECT_EQ(alertMessage(), "Tente mais tarde");
    // The answer did name a next step, but a failure is logged without one.
    EXPECT_EQ(lastEventParameters(), event("CONTINUE", false, std::nullopt));
    // Closing the alert lets the flow go on to the step from the failed answer, so the transition
    // needs its time as well.
    dismissAlert();
    time_.advance(NavigationController::kTransitionDuration);
    ASSERT_EQ(screens_.builds().size(), 1u);
    EXPECT_EQ(screens_.builds()[0].kind, ScreenKind::profile);
}

// Taps count again only after a failure. The first tap sends, the second is ignored while waiting,
// the third follows the failure and sends again, and the fourth falls in the success pause and is
// ignored, which makes two requests for four taps.
TEST_F(WelcomeScreenTest, TheCardSendsOneRequestAtATimeAndAgainAfterAFailure) {
    auto screen = open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(tapCard(*screen));
    ASSERT_TRUE(tapCard(*screen)) << "the card takes taps in every state";
    EXPECT_EQ(welcomeRequests(), 1u);

    // Fails the request before any answer arrives, which frees the card for another attempt just
    // as an error answer would.
    client_.replyTo(kWelcome, Reply::urlError(URLError::Code::networkConnectionLost));
    EXPECT_EQ(alertMessage(), Localization::errorHttpNetworkConnectionLost());
    dismissAlert();
    ASSERT_TRUE(tapCard(*screen));
    EXPECT_EQ(welcomeRequests(), 2u);

    client_.answerRequestTo(kWelcome, kToCode);
    ASSERT_TRUE(tapCard(*screen)) << "while the success shows";
    EXPECT_EQ(welcomeRequests(), 2u);
    // Covers the half second of the success text and then the push. A single build shows that the
    // tap during that pause did not start a second move.
    time_.advance(0.5 + NavigationController::kTransitionDuration);
    EXPECT_EQ(screens_.builds().size(), 1u) << "the next screen once";
}

// --- Another account ---

TEST_F(WelcomeScreenTest, AnotherAccountLogsThenGoesToTheOtherLinkWithItsContextSendingNothing) {
    // The link's query becomes the context of the new step, and no request is involved on the way.
    auto screen = open();
    ASSERT_TRUE(screen);
    std::size_t eventsWhenBuilt = 0;
    // Fetched before the replacement is registered, as the lambda below would otherwise get itself
    // back and call itself without end.
    auto testScreen = ScreenRegistry::builder(ScreenKind::inputPhone);
    // Wraps the test screen's builder for as long as this object lives: it notes how many events
    // exist at the time of building, then passes the call on, so the build is still recorded in
    // screens_.
    tessaline::testing::ScreenRegistration noting(
        ScreenKind::inputPhone,
        [&](const Step& step, const Injector& injector, std::optional<SlideUpScale> scale) {
            eventsWhenBuilt = analytics_.events().size();
            return testScreen(step, injector, scale);
        });

    ASSERT_TRUE(driver_.tap(Localization::anotherAccountSecondaryButtonTitle()));
    time_.advance(NavigationController::kTransitionDuration);

    EXPECT_EQ(lastEventParameters(), event("OTHER ACCOUNT", true, kOtherLink));
    EXPECT_EQ(eventsWhenBuilt, 1u) << "logged before it goes";
    ASSERT_EQ(screens_.builds().size(), 1u);
    const auto& step = screens_.builds()[0].step;
    EXPECT_EQ(step.module, Module::validation);
    EXPECT_EQ(step.endpoint, "phone");
    EXPECT_EQ(step.context, (StepContext{{"mode", "signIn"}}));
    EXPECT_TRUE(client_.session->requests().empty());
    EXPECT_EQ(below(*screen), "button");
}

// The button must answer with an alert and a logged failure when its link is missing, and it must
// do so after a failed card tap as well.
TEST_F(WelcomeScreenTest, AnotherAccountWithoutArgumentsShowsTheAlertThenLogsFailure) {
    auto screen = open(without("otherLink"));
    ASSERT_TRUE(screen);
    // Closes the alert about the missing argument that came up on opening, so that the one checked
    // at the end must come from the button.
    dismissAlert();
    ASSERT_TRUE(tapCard(*screen));
    client_.replyTo(kWelcome, Reply::urlError(URLError::Code::timedOut));
    dismissAlert();
    // The failed card tap has already logged an event, so the count is kept here and the button
    // must add exactly one.
    const auto events = analytics_.events().size();

    ASSERT_TRUE(driver_.tap(Localization::anotherAccountSecondaryButtonTitle()));
    time_.advance(NavigationController::kTransitionDuration);

    EXPECT_EQ(alertMessage(), Localization::errorMissingParameter());
    EXPECT_EQ(below(*screen), "button");
    ASSERT_EQ(analytics_.events().size(), events + 1);
    EXPECT_EQ(lastEventParameters(), event("OTHER ACCOUNT", false, std::nullopt));
    EXPECT_TRUE(screens_.builds().empty());
    // The one request is the card's; the button has sent none.
    EXPECT_EQ(welcomeRequests(), 1u);
}

} // namespace
} // namespace tessaline::sheettest
