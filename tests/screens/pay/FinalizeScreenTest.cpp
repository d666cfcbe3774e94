/*
 * Drives the checkout summary screen inside a running payment flow, from its two loading requests
 * to the flow's end. The fixture starts the flow with a scripted client, a fake sheet and a
 * recording delegate; a test opens the summary, answers its requests by path, and moves the clock
 * by hand past transitions and delays. Results are read from the views, the navigation stack, the
 * recorded analytics events, the delegate's calls and the list of screens built after the summary.
 * Because the requests, the time and the host's answer are all scripted, each state in between can
 * be checked before the next answer arrives.
 */
#include "analytics/AnalyticsTestSupport.hpp"
#include "support/ScreenReadings.hpp"
#include "support/ScreenTestSupport.hpp"
#include "support/SheetTestSupport.hpp"

#include "analytics/events/KitEvents.hpp"
#include "analytics/events/ScreenInteractionEvents.hpp"
#include "screens/pay/FinalizeCoordinator.hpp"
#include "screens/pay/FinalizeView.hpp"
#include "ui/generated/Asset.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/message/MessageView.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/PaymentAuthorizationError.hpp>
#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/TestScreens.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/net/URLError.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>
#include <tessaline/platform/ui/PresentationController.hpp>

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
using tessaline::testing::ScreenRegistration;
using tessaline::testing::TestScreens;
using testsupport::face;

constexpr const char* kUser = "user/info";
constexpr const char* kCheckout = "checkout";
constexpr const char* kPayment = "payment";

// The card's identifier "c1" comes back later as the "cardId" and "selectedCard" of the steps the
// summary opens.
constexpr const char* kCard =
    R"({"id":"c1","holderName":"ANA","expMonth":3,"expYear":2027,"lastFourDigits":"1234","type":"CREDIT"})";
// The selected option has id 4 but 3 instalments, so a test can tell which of the two numbers was
// used: the analytics event must say 3.
constexpr const char* kInstallments =
    R"([{"id":3,"text":"1x","numberOfInstallments":1,"selected":false},)"
    R"({"id":4,"text":"3x","numberOfInstallments":3,"selected":true}])";
constexpr const char* kNoneSelected =
    R"([{"id":3,"text":"1x","numberOfInstallments":1,"selected":false}])";

// Both arguments are raw JSON pasted into the answer, not quoted strings. Passing "null" as the
// card therefore gives a summary without a card, and kNoneSelected gives one with an option on
// offer but none chosen.
std::string checkout(std::string card = kCard, std::string installments = kInstallments) {
    return R"({"payload":{"items":[{"label":"Tênis","amount":"R$ 19,90"}],)"
           R"("totalAmount":"R$ 19,90","installmentOffer":"Sem juros","installments":)" +
           installments + R"(,"selectedCard":)" + card + R"(,"revenue":1890}})";
}
std::string user(bool trusted) {
    return std::string(R"({"payload":{"firstName":"Ana","deviceTrusted":)") +
           (trusted ? "true" : "false") + "}}";
}
// The server's own description must become the alert's text, which tells this failure apart from
// the timeout below.
Reply userFails() {
    return Reply::body(400, R"({"message":{"description":"Sem usuário"}})");
}
// A transport error carries no text from the server, so the alert falls back to the localized
// timeout message.
Reply checkoutFails() {
    return Reply::urlError(URLError::Code::timedOut);
}
/// A payment answer naming `next`, with the token.
std::string paid(const std::string& next) {
    return R"({"next":")" + next + R"(","payload":{"payment":"tok-1"}})";
}

/// The button's own error text, touches off.
std::string genericFace() {
    return "\"" + Localization::finalizeGenericError() + "\", touches off";
}

/// The flow's ends, and the host's authorization with its completion to answer later.
class HostDelegate : public RecordingDelegate {
public:
    // The base class notes the call first, as "authorize tok-1" for the usual answer, and then the
    // completion is kept. The payment thus stays open until a test calls answer with a result;
    // until then the button goes on loading.
    void authorizePayment(const Payment& payment,
                          std::function<void(PaymentAuthorizationResult)> completion) override {
        RecordingDelegate::authorizePayment(payment, completion);
        answer = std::move(completion);
    }
    std::function<void(PaymentAuthorizationResult)> answer;
};

/// A running flow over the real navigator and the built-in checkout summary, with test screens
/// for every other screen and every analytics event recorded. The sheet starts reduced.
class FinalizeScreenTest : public SheetTest {
protected:
    // The flow is started here but shows no screen yet; open() does that, so a test can still
    // change the sheet's height in between.
    void SetUp() override {
        navigator_ = startFlow(delegate_, screentest::paymentInjector(client_.client), sheet_);
        navigation_ = navigator_->navigationCoordinator()->navigationController();
    }
    // The kept completion holds the delegate itself.
    void TearDown() override { delegate_->answer = nullptr; }

    /// Shows the summary as the flow's first screen; it is then loading.
    std::shared_ptr<FinalizeCoordinator> open(StepContext context = {}) {
        // The step is sent through the navigator, as in a real flow, and the clock then passes the
        // transition so that the stack is settled before it is read.
        navigator_->navigate(Step(Module::finalize, std::nullopt, std::move(context)), nullptr,
                             true);
        time_.advance(NavigationController::kTransitionDuration);
        // An empty stack, a first screen of another type or a delegate of another type gives null
        // instead of a crash; callers assert on the result before using it.
        if (navigation_->viewControllers().empty())
            return nullptr;
        auto controller =
            std::dynamic_pointer_cast<FinalizeViewController>(navigation_->viewControllers()[0]);
        return controller ? std::dynamic_pointer_cast<FinalizeCoordinator>(controller->delegate())
                          : nullptr;
    }
    /// Shows the summary and answers both of its requests.
    std::shared_ptr<FinalizeCoordinator> openLoaded(const std::string& checkoutAnswer = checkout(),
                                                    const std::string& userAnswer = user(true)) {
        // The user is answered first and the checkout second. Either order works, since the
        // summary waits for both. A null screen is passed on to the caller, which has to check it.
        auto screen = open();
        client_.answerRequestTo(kUser, userAnswer);
        client_.answerRequestTo(kCheckout, checkoutAnswer);
        return screen;
    }
    static FinalizeView& viewOf(const FinalizeCoordinator& screen) {
        return *screen.viewController()->customView();
    }
    /// Which of the three full-view states shows.
    static std::string shown(const FinalizeCoordinator& screen) {
        // The three flags are read one by one instead of stopping at the first visible view, so
        // overlapping states show up in the result: loading and summary together give "loading
        // summary", which equals no expected value. The last step cuts the trailing space.
        auto& view = viewOf(screen);
        std::string states;
        if (!view.loadingView()->isHidden())
            states += "loading ";
        if (!view.emptyStateView()->isHidden())
            states += "empty ";
        if (!view.scrollView()->isHidden())
            states += "summary ";
        return states.empty() ? "nothing" : states.substr(0, states.size() - 1);
    }
    // No alert and an alert without a message both give nullopt, so tests that need to know
    // whether an alert is up ask the driver directly.
    std::optional<std::string> alertMessage() const {
        auto alert = driver_.visibleAlert();
        return alert ? alert->message() : std::nullopt;
    }
    // Counts the requests the client's session has recorded so far, not just the unanswered ones:
    // after a second load the checkout count is 2. The slash before the name makes the last path
    // segment match as a whole, so "payment" does not count a path ending in "/repayment".
    std::size_t requestsTo(const std::string& path) const {
        std::size_t count = 0;
        for (const auto& request : client_.session->requests())
            if (request.url.path().ends_with("/" + path))
                ++count;
        return count;
    }
    /// Taps the purchase button and answers the payment request.
    void pay(const FinalizeCoordinator& screen, const std::string& answer) {
        // A fatal assertion in a helper leaves only the helper, and the test goes on. Callers
        // therefore check what the payment should have led to, such as a kept completion, before
        // they rely on it.
        ASSERT_TRUE(driver_.tap(*viewOf(screen).button()));
        client_.answerRequestTo(kPayment, answer);
    }
    // Indexes follow the order of logging. An index past the end throws from at(), which fails the
    // test instead of reading a missing event.
    std::map<std::string, std::string> parametersOf(std::size_t index) const {
        return tessaline::testing::describe(analytics_.events().at(index)->formattedParameters());
    }

    // Members are destroyed in reverse order, so the navigator's reference is dropped before the
    // delegate, the sheet, the client and the stores that were set up ahead of it.
    tessaline::testing::TemporaryStores stores_;
    screentest::ScriptedClient client_;
    // The summary is left out of the replaced screens, so the built-in one runs. For the same
    // reason builds() does not count it: one build means one screen opened after the summary.
    TestScreens screens_{allScreenKindsBut({ScreenKind::finalize})};
    tessaline::testing::RecordedAnalytics analytics_;
    std::shared_ptr<FakeSheet> sheet_ = std::make_shared<FakeSheet>(SlideUpScale::reduced);
    std::shared_ptr<HostDelegate> delegate_ = std::make_shared<HostDelegate>();
    std::shared_ptr<StepNavigator> navigator_;
    std::shared_ptr<NavigationController> navigation_;
    tessaline::testing::UIDriver driver_;
};

// --- The layout ---

class FinalizeLayoutTest : public FinalizeScreenTest,
                           public ::testing::WithParamInterface<SlideUpScale> {};

// The height is set before open(), because the layout is picked when the view is built. Both casts
// are checked, so exactly one of the two layouts must match the parameter.
TEST_P(FinalizeLayoutTest, TheSheetsHeightChoosesTheLayoutOnceForGood) {
    const bool full = GetParam() == SlideUpScale::fullScreen;
    sheet_->height = GetParam();
    auto screen = open();
    ASSERT_TRUE(screen);
    auto view = screen->viewController()->view();
    EXPECT_EQ(std::dynamic_pointer_cast<FinalizeViewFull>(view) != nullptr, full);
    EXPECT_EQ(std::dynamic_pointer_cast<FinalizeViewReduced>(view) != nullptr, !full);

    // The sheet changes its height and the summary loads again: the layout stays.
    sheet_->height = full ? SlideUpScale::reduced : SlideUpScale::fullScreen;
    // The second load runs with the opposite height. Comparing the view pointers proves that the
    // view was kept, not rebuilt in the same layout.
    screen->viewController()->load();
    EXPECT_EQ(screen->viewController()->view(), view);
}

// The last argument names each test case after its height. GoogleTest needs these names to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Heights, FinalizeLayoutTest,
                         ::testing::Values(SlideUpScale::reduced, SlideUpScale::fullScreen),
                         [](const auto& info) {
                             return info.param == SlideUpScale::reduced ? "Reduced" : "FullScreen";
                         });

// The coordinator is made with the reduced height, yet the full layout is expected. That works
// because the view is first asked for after the coordinator has gone, when there is nobody left to
// give the height.
TEST_F(FinalizeScreenTest, ASummaryWhoseCoordinatorHasGoneBuildsTheFullLayout) {
    auto made = FinalizeCoordinator::create<FinalizeCoordinator>(
        Step(Module::finalize), *screentest::paymentInjector(client_.client),
        SlideUpScale::reduced);
    ASSERT_TRUE(made);
    auto controller = (*made)->viewController();
    // This drops the owning pointer held inside the result; the local controller pointer keeps the
    // controller alive without its coordinator.
    made->reset();

    EXPECT_TRUE(std::dynamic_pointer_cast<FinalizeViewFull>(controller->view()));
}

TEST_F(FinalizeScreenTest, TheCoordinatorsScaleIsItsParentsElseItsOwnElseReduced) {
    struct Case {
        const char* name;
        std::optional<SlideUpScale> parent;
        std::optional<SlideUpScale> created;
        SlideUpScale expected;
    };
    // In both cases with a parent, the coordinator's own height is the opposite one, so a result
    // taken from the wrong source cannot pass. The last case has neither source and ends at
    // reduced.
    for (const auto& c : std::vector<Case>{
             {"a reduced parent", SlideUpScale::reduced, SlideUpScale::fullScreen,
              SlideUpScale::reduced},
             {"a full-screen parent", SlideUpScale::fullScreen, SlideUpScale::reduced,
              SlideUpScale::fullScreen},
             {"no parent, made full screen", std::nullopt, SlideUpScale::fullScreen,
              SlideUpScale::fullScreen},
             {"no parent, made reduced", std::nullopt, SlideUpScale::reduced,
              SlideUpScale::reduced},
             {"no parent, no height", std::nullopt, std::nullopt, SlideUpScale::reduced},
         }) {
        SCOPED_TRACE(c.name);
        auto made = FinalizeCoordinator::create<FinalizeCoordinator>(
            Step(Module::finalize), *screentest::paymentInjector(client_.client), c.created);
        ASSERT_TRUE(made);
        // Declared outside the condition so that the parent is still alive when the scale is read
        // further down.
        std::shared_ptr<ScreenCoordinator> parent;
        if (c.parent) {
            parent = ScreenCoordinator::make(PreferredScale::fixed(*c.parent));
            parent->retain(*made, parent);
        }
        EXPECT_EQ((*made)->scale(), c.expected);
        // The preference stays flexible in every case: the resolved scale does not feed back into
        // what the coordinator asks of its sheet.
        EXPECT_EQ((*made)->preferredScale(), PreferredScale::flexible());
    }
}

// --- The load ---

TEST_F(FinalizeScreenTest, TheSummaryLoadsThenGreetsTheBuyer) {
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(shown(*screen), "loading");
    EXPECT_EQ(requestsTo(kUser), 1u);
    EXPECT_EQ(requestsTo(kCheckout), 1u);

    // The checkout is answered first here, the reverse of openLoaded(), to show that the summary's
    // own data is not enough to leave the loading state.
    client_.answerRequestTo(kCheckout, checkout());
    EXPECT_EQ(shown(*screen), "loading") << "both answers are awaited";
    client_.answerRequestTo(kUser, user(true));

    EXPECT_EQ(shown(*screen), "summary");
    EXPECT_TRUE(driver_.findText(Localization::finalizeUserHeaderTitle("Ana")));
    EXPECT_TRUE(viewOf(*screen).button()->isEnabled());
    EXPECT_FALSE(driver_.visibleAlert());
}

// One way the pair of loading requests can go wrong, with the alert and the state of the view that
// must follow. The last field is compared with the text from shown().
struct LoadFailure {
    const char* name;
    std::optional<Reply> user, checkout; // none: a good answer
    const char* alert;                   // none: the text of the timeout
    const char* shows;
};

// GoogleTest finds this overload through the type's namespace and prints the case's name in its
// messages; otherwise it would print the raw bytes of the struct. The other parameter types have
// the same helper.
void PrintTo(const LoadFailure& failure, std::ostream* out) {
    *out << failure.name;
}

class FinalizeLoadFailureTest : public FinalizeScreenTest,
                                public ::testing::WithParamInterface<LoadFailure> {};

// The user's reply is always given before the checkout's, and that order decides whose message is
// shown when both fail. What the view shows depends on the checkout alone: a failed user request
// still leads to the summary.
TEST_P(FinalizeLoadFailureTest, ShowsOneAlertAndTheSummaryOnlyWhenTheCheckoutArrived) {
    const auto& c = GetParam();
    auto screen = open();
    ASSERT_TRUE(screen);

    client_.replyTo(kUser, c.user.value_or(Reply::body(200, user(true))));
    client_.replyTo(kCheckout, c.checkout.value_or(Reply::body(200, checkout())));

    EXPECT_EQ(alertMessage(), c.alert ? std::string(c.alert) : Localization::errorHttpTimeout());
    EXPECT_EQ(shown(*screen), c.shows);
    // A second alert could only appear once the first is closed, so the test closes it and lets a
    // second pass before looking again.
    ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
    time_.advance(1);
    EXPECT_FALSE(driver_.visibleAlert()) << "no second alert";
}

// When both requests fail, the user's text wins because it came first. In the last case the user's
// answer has status 200 but the body "{" cannot be parsed; that failure raises no alert, so the
// timeout text of the checkout appears instead.
INSTANTIATE_TEST_SUITE_P(
    Failures, FinalizeLoadFailureTest,
    ::testing::Values(LoadFailure{"CheckoutFails", std::nullopt, checkoutFails(), nullptr, "empty"},
                      LoadFailure{"UserFails", userFails(), std::nullopt, "Sem usuário", "summary"},
                      LoadFailure{"BothFail", userFails(), checkoutFails(), "Sem usuário",
                                  "empty"},
                      // A failure that shows nothing leaves the alert to the next one.
                      LoadFailure{"UnreadableUserThenCheckoutFails", Reply::body(200, "{"),
                                  checkoutFails(), nullptr, "empty"}),
    [](const auto& info) { return std::string(info.param.name); });

// The alert has to be closed before the button beneath it can be tapped. The retry sends both
// requests again, so the user is answered a second time too, and the checkout count reaches 2.
TEST_F(FinalizeScreenTest, TheEmptyStatesButtonLoadsAgain) {
    auto screen = open();
    ASSERT_TRUE(screen);
    client_.answerRequestTo(kUser, user(true));
    client_.replyTo(kCheckout, checkoutFails());
    ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
    time_.advance(1);
    ASSERT_EQ(shown(*screen), "empty");
    EXPECT_TRUE(driver_.findText(Localization::emptyStateDefaultMessage()));

    ASSERT_TRUE(driver_.tap(*viewOf(*screen).emptyStateView()->button()));
    EXPECT_EQ(shown(*screen), "loading");
    client_.answerRequestTo(kUser, user(true));
    client_.answerRequestTo(kCheckout, checkout());

    EXPECT_EQ(shown(*screen), "summary");
    EXPECT_EQ(requestsTo(kCheckout), 2u);
}

// --- Paying ---

TEST_F(FinalizeScreenTest, ThePurchaseLogsItsEventsThenLoadsUntilTheHostAnswers) {
    // Follows one purchase through its three events: index 0 is the button, 1 the request and 2
    // the answer. The button's loading face must last through both waits, first for the server and
    // then for the host.
    auto screen = openLoaded();
    ASSERT_TRUE(screen);
    const auto& button = *viewOf(*screen).button();

    ASSERT_TRUE(driver_.tap(*viewOf(*screen).button()));
    EXPECT_EQ(analytics_.names(), (std::vector<std::string>{
                                      "Checkout Summary Screen  - Button Clicked",
                                      "Payment Requested",
                                  }));
    EXPECT_EQ(parametersOf(0).at("Button Clicked"), "String \"CONTINUE\"");
    // With touches off, a second tap cannot start a second payment while the first is under way;
    // the request count of 1 goes with this.
    EXPECT_EQ(face(button),
              "\"" + Localization::finalizePrimaryButtonLoading() + "\", touches off");
    ASSERT_EQ(requestsTo(kPayment), 1u);

    client_.answerRequestTo(kPayment, paid("zembriopague://finish"));
    time_.advance(1);

    // The finish step hands the token from the answer's payload to the host instead of ending the
    // flow. No "finish" may be recorded yet, as the whole list is compared.
    EXPECT_EQ(delegate_->calls, std::vector<std::string>{"authorize tok-1"});
    EXPECT_EQ(analytics_.names().back(), "Payment Received");
    EXPECT_EQ(parametersOf(2).at("Error"), "String \"FALSE\"");
    EXPECT_EQ(face(button), "\"" + Localization::finalizePrimaryButtonLoading() + "\", touches off")
        << "loading until the host answers";
}

/// The host's answer to an authorization and what the buyer then sees.
struct HostAnswer {
    const char* name;
    const char* finish; // the payment answer's finish step
    // A function, so the result is made at the moment the test hands it to the host's completion.
    std::function<PaymentAuthorizationResult()> result;
    std::string button;             // the button's face just after ("generic": its own error)
    const char* status;             // "Payment Completed"'s status
    std::vector<std::string> calls; // the flow's ends 0.5 s later
    // Three meanings are kept apart: nullopt means the flow ends without an error, an empty string
    // means an error that carries no message, and other text is the message itself.
    std::optional<std::string> error;
    bool routed = false; // the follow-up screen opens
};

void PrintTo(const HostAnswer& answer, std::ostream* out) {
    *out << answer.name;
}

class FinalizeHostAnswerTest : public FinalizeScreenTest,
                               public ::testing::WithParamInterface<HostAnswer> {};

// Checks the two stages after the host has answered. The button and the "Payment Completed" event
// change at once, while the end of the flow or the follow-up screen waits half a second, so the
// buyer sees the outcome first.
TEST_P(FinalizeHostAnswerTest, TheButtonShowsTheAnswerThenTheFlowMovesOnHalfASecondLater) {
    const auto& c = GetParam();
    auto screen = openLoaded();
    ASSERT_TRUE(screen);
    pay(*screen, paid(c.finish));
    ASSERT_TRUE(delegate_->answer);

    delegate_->answer(c.result());
    // The word "generic" in the table stands for the localized error text, which genericFace()
    // looks up while the test runs.
    EXPECT_EQ(face(*viewOf(*screen).button()), c.button == "generic" ? genericFace() : c.button);
    ASSERT_EQ(analytics_.names().back(), "Payment Completed");
    EXPECT_EQ(parametersOf(analytics_.events().size() - 1).at("Payment Status"),
              std::string("String \"") + c.status + "\"");
    // The clock stops just short of the delay, at 0.49 s, and then moves the missing 0.01 s plus
    // one transition. The single call seen before that is the authorization.
    time_.advance(0.49);
    EXPECT_EQ(delegate_->calls.size(), 1u) << "nothing before 0.5 s";
    EXPECT_TRUE(screens_.builds().empty());

    time_.advance(0.01 + NavigationController::kTransitionDuration);
    // Works on a copy without its first entry, the authorization, so that the table lists just the
    // flow's ends. For the follow-up case this leaves an empty list: the flow goes on and reports
    // no end.
    auto calls = delegate_->calls;
    calls.erase(calls.begin());
    EXPECT_EQ(calls, c.calls);
    if (c.error) {
        // The delegate must get the host's error with its own type, so the cast has to succeed
        // before the message is compared.
        auto refusal =
            std::dynamic_pointer_cast<const PaymentAuthorizationError>(delegate_->lastError);
        ASSERT_TRUE(refusal) << "the host's own error";
        // Turns the table's empty string back into "no message" for the comparison.
        EXPECT_EQ(refusal->message, *c.error == "" ? std::nullopt : c.error);
    } else {
        EXPECT_EQ(delegate_->lastError, nullptr);
    }
    if (c.routed) {
        ASSERT_EQ(screens_.builds().size(), 1u);
        EXPECT_EQ(screens_.builds()[0].step.module, Module::installments);
        EXPECT_EQ(navigation_->viewControllers().size(), 2u) << "pushed on the reduced sheet";
    } else {
        EXPECT_TRUE(screens_.builds().empty());
    }
}

// The button shows the host's own message here, in contrast to the generic text of the two
// refusals without one.
const char* const kRefusalFace = "\"Saldo insuficiente\", touches off";

// The follow-up step sits percent-encoded in the query: %3A%2F%2F stands for "://", so the inner
// link is read as one value of "next" and not as part of the outer link. The refusals differ only
// in their error: with a message, without a message, and none.
INSTANTIATE_TEST_SUITE_P(
    Answers, FinalizeHostAnswerTest,
    ::testing::Values(HostAnswer{"AuthorizedFinishes",
                                 "zembriopague://finish",
                                 [] { return PaymentAuthorizationResult::success(); },
                                 "\"\", touches off",
                                 "SUCCESS",
                                 {"finish"},
                                 std::nullopt},
                      HostAnswer{"AuthorizedWithAFollowUpRoutesThere",
                                 "zembriopague://finish?next=zembriopague%3A%2F%2Finstallments",
                                 [] { return PaymentAuthorizationResult::success(); },
                                 "\"\", touches off",
                                 "SUCCESS",
                                 {},
                                 std::nullopt,
                                 true},
                      HostAnswer{"RefusedWithAMessageAbortsWithTheHostsError",
                                 "zembriopague://finish",
                                 [] {
                                     return PaymentAuthorizationResult::failure(
                                         PaymentAuthorizationError("Saldo insuficiente"));
                                 },
                                 kRefusalFace,
                                 "ERROR",
                                 {"abort"},
                                 "Saldo insuficiente"},
                      HostAnswer{"RefusedWithAnErrorWithoutMessageShowsTheGenericText",
                                 "zembriopague://finish",
                                 [] {
                                     return PaymentAuthorizationResult::failure(
                                         PaymentAuthorizationError(std::nullopt));
                                 },
                                 "generic",
                                 "ERROR",
                                 {"abort"},
                                 ""},
                      HostAnswer{"RefusedWithoutAnErrorAbortsWithNone",
                                 "zembriopague://finish",
                                 [] { return PaymentAuthorizationResult::failure(std::nullopt); },
                                 "generic",
                                 "ERROR",
                                 {"abort"},
                                 std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// When the next step is not the finish step, the host is not asked: the delegate's list stays
// empty. The button takes its success face, an empty title with touches off, and is still in it
// after the new screen has been pushed.
TEST_F(FinalizeScreenTest, AnAnswerNamingAnotherScreenKeepsTheButtonsSuccessWhileItOpens) {
    auto screen = openLoaded();
    ASSERT_TRUE(screen);
    pay(*screen, paid("zembriopague://finalize/confirmation"));
    time_.advance(NavigationController::kTransitionDuration + 1);

    EXPECT_EQ(face(*viewOf(*screen).button()), "\"\", touches off");
    ASSERT_EQ(screens_.builds().size(), 1u);
    EXPECT_EQ(screens_.builds()[0].kind, ScreenKind::finalizeConfirmation);
    EXPECT_EQ(navigation_->viewControllers().size(), 2u);
    EXPECT_TRUE(delegate_->calls.empty());
}

// The server's text goes to the alert, while the button shows its generic one. The button recovers
// by itself after a second, checked at 0.99 s and again at 1 s, and the flow does not end, so the
// buyer can try again.
TEST_F(FinalizeScreenTest, AFailedPaymentShowsTheButtonsErrorAndTheAlert) {
    auto screen = openLoaded();
    ASSERT_TRUE(screen);
    const auto& button = *viewOf(*screen).button();
    ASSERT_TRUE(driver_.tap(*viewOf(*screen).button()));
    client_.answerRequestTo(kPayment, R"({"message":{"description":"Cartão recusado"}})", 400);

    EXPECT_EQ(analytics_.names().back(), "Payment Received");
    EXPECT_EQ(parametersOf(analytics_.events().size() - 1).at("Error"), "String \"TRUE\"");
    EXPECT_EQ(face(button), genericFace());
    EXPECT_EQ(alertMessage(), "Cartão recusado");
    time_.advance(0.99);
    EXPECT_EQ(face(button), genericFace());
    time_.advance(0.01);
    EXPECT_EQ(face(button), "normal") << "usable again after 1 s";
    EXPECT_TRUE(delegate_->calls.empty());
}

// The card is there but no option is selected, which is enough to leave the payment without its
// information. The three events are still logged in the usual order, although no request goes out,
// and the button goes to its error face.
TEST_F(FinalizeScreenTest, WithoutPaymentInformationTheMissingParameterAlertShowsAndNothingIsSent) {
    auto screen = openLoaded(checkout(kCard, kNoneSelected));
    ASSERT_TRUE(screen);
    // Pressing the disabled button does nothing: the purchase reaches the controller directly.
    screen->viewController()->userDidTouchPurchaseButton();

    EXPECT_EQ(alertMessage(), Localization::errorMissingParameter());
    EXPECT_EQ(requestsTo(kPayment), 0u);
    EXPECT_EQ(analytics_.names(), (std::vector<std::string>{
                                      "Checkout Summary Screen  - Button Clicked",
                                      "Payment Requested",
                                      "Payment Received",
                                  }));
    EXPECT_EQ(face(*viewOf(*screen).button()), genericFace());
}

// --- The checkout event of the five buttons ---

struct Tap {
    const char* name;
    // A plain function pointer is enough, since the lambdas capture nothing. Each calls the
    // controller directly, so a case does not depend on the button being visible or enabled.
    void (*act)(FinalizeViewController&);
    const char* button;
};

void PrintTo(const Tap& tap, std::ostream* out) {
    *out << tap.name;
}

// The order is part of the contract: the step tests pick entries by index, with 1 for the card, 2
// for the instalments and 3 for adding a card. A new entry belongs at the end.
const std::vector<Tap>& taps() {
    static const std::vector<Tap> all{
        {"NotMe", [](FinalizeViewController& c) { c.userDidSelectNotMeButton(); }, "ITS NOT ME"},
        {"Card",
         [](FinalizeViewController& c) {
             Card card;
             card.identifier = "c1";
             c.userDidTouch(card);
         },
         "USE ANOTHER CARD"},
        {"Installment", [](FinalizeViewController& c) { c.userDidTouchInstallment(); },
         "INSTALLMENT PURCHASE"},
        {"AddCard", [](FinalizeViewController& c) { c.userWantsToAddNewCard(); }, "ADD CARD"},
        {"Purchase", [](FinalizeViewController& c) { c.userDidTouchPurchaseButton(); }, "CONTINUE"},
    };
    return all;
}

class FinalizeTapTest : public FinalizeScreenTest, public ::testing::WithParamInterface<Tap> {};

// The first event is the one compared, because the purchase logs more after it. The whole map must
// match, so an extra parameter fails as well. The value 3 is the number of instalments, not the
// option's id 4.
TEST_P(FinalizeTapTest, LogsTheCheckoutEventWithTheSummarysOptionCardAndTrust) {
    auto screen = openLoaded();
    ASSERT_TRUE(screen);

    GetParam().act(*screen->viewController());

    ASSERT_FALSE(analytics_.events().empty());
    EXPECT_EQ(analytics_.names()[0], "Checkout Summary Screen  - Button Clicked");
    EXPECT_EQ(parametersOf(0),
              (std::map<std::string, std::string>{
                  {"Button Clicked", std::string("String \"") + GetParam().button + "\""},
                  {"Marketplace Id", "String \"MARKETPLACE-1\""},
                  {"Installment", "Int 3"},
                  {"Available Card", "String \"TRUE\""},
                  {"Trusted Device", "String \"TRUE\""},
              }));
}

INSTANTIATE_TEST_SUITE_P(Buttons, FinalizeTapTest, ::testing::ValuesIn(taps()),
                         [](const auto& info) { return std::string(info.param.name); });

// A summary and the parameters its event must carry. The button's name and the marketplace are the
// same in every case, so the test adds them itself.
struct Trust {
    const char* name;
    std::optional<std::string> user; // none: the user request fails, nothing is stored
    std::string checkout;
    std::map<std::string, std::string> parameters;
};

void PrintTo(const Trust& trust, std::ostream* out) {
    *out << trust.name;
}

class FinalizeTrustTest : public FinalizeScreenTest, public ::testing::WithParamInterface<Trust> {};

// The card passed in is an empty one in both cases, yet "Available Card" differs between them: the
// value comes from the loaded summary, not from the card that was touched.
TEST_P(FinalizeTrustTest, TheCheckoutEventTellsTheOptionTheCardAndTheStoredTrust) {
    const auto& c = GetParam();
    auto screen = open();
    ASSERT_TRUE(screen);
    client_.replyTo(kUser, c.user ? Reply::body(200, *c.user) : userFails());
    client_.answerRequestTo(kCheckout, c.checkout);

    screen->viewController()->userDidTouch(Card{});

    ASSERT_FALSE(analytics_.events().empty());
    auto expected = c.parameters;
    expected["Button Clicked"] = "String \"USE ANOTHER CARD\"";
    expected["Marketplace Id"] = "String \"MARKETPLACE-1\"";
    EXPECT_EQ(parametersOf(0), expected);
}

// The two cases reach "FALSE" for the trust in different ways: in the first the server says so, in
// the second the user request fails and nothing was stored. With no option selected, the
// instalment is logged as absent, not as zero.
INSTANTIATE_TEST_SUITE_P(Summaries, FinalizeTrustTest,
                         ::testing::Values(Trust{"Untrusted",
                                                 user(false),
                                                 checkout("null", kNoneSelected),
                                                 {{"Installment", "Absent"},
                                                  {"Available Card", "String \"FALSE\""},
                                                  {"Trusted Device", "String \"FALSE\""}}},
                                           Trust{"NeverStored",
                                                 std::nullopt,
                                                 checkout(),
                                                 {{"Installment", "Int 3"},
                                                  {"Available Card", "String \"TRUE\""},
                                                  {"Trusted Device", "String \"FALSE\""}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The requests are left unanswered, so there is no summary to take a card or an option from. The
// loop leaves out the two taps that this rule does not cover.
TEST_F(FinalizeScreenTest, CardInstallmentAndAddCardTapsBeforeTheSummaryLoadedDoNothing) {
    auto screen = open();
    ASSERT_TRUE(screen);
    for (const auto& tap : taps()) {
        if (std::string(tap.name) == "NotMe" || std::string(tap.name) == "Purchase")
            continue;
        SCOPED_TRACE(tap.name);
        tap.act(*screen->viewController());
        // Gives a screen that was opened by mistake the time to arrive, so that the checks after
        // the loop would see it.
        time_.advance(NavigationController::kTransitionDuration);
    }
    EXPECT_TRUE(analytics_.events().empty());
    EXPECT_TRUE(screens_.builds().empty());
}

// --- The steps the coordinator opens ---

struct Opened {
    const char* name;
    // An index into the list above, so it has to change along with the order there.
    std::size_t tap; // in taps()
    bool chosen;     // the summary has a selected card and option
    Module module;
    std::optional<std::string> endpoint;
    StepContext context; // besides the summary's "cardId" and "installment"
};

void PrintTo(const Opened& opened, std::ostream* out) {
    *out << opened.name;
}

class FinalizeStepTest : public FinalizeScreenTest, public ::testing::WithParamInterface<Opened> {};

// Opens one step and compares its entire context, so a key too many fails just like a missing one.
// Without a selected card and option, "cardId" and "installment" must be left out, not sent empty.
TEST_P(FinalizeStepTest, TheCoordinatorOpensTheStepWithExactlyItsContext) {
    const auto& c = GetParam();
    auto screen = openLoaded(c.chosen ? checkout() : checkout("null", kNoneSelected));
    ASSERT_TRUE(screen);

    taps()[c.tap].act(*screen->viewController());
    time_.advance(NavigationController::kTransitionDuration);

    ASSERT_EQ(screens_.builds().size(), 1u);
    const auto& step = screens_.builds()[0].step;
    EXPECT_EQ(step.module, c.module);
    EXPECT_EQ(step.endpoint, c.endpoint);
    auto expected = c.context;
    // These two entries depend on the summary alone, whichever step is opened, so they are added
    // here and not repeated in the table.
    if (c.chosen) {
        expected["cardId"] = "c1";
        // The context is compared as text, so the order of the keys counts: "selected" comes
        // before "numberOfInstallments" here, the other way round from the server's answer.
        expected["installment"] =
            R"({"id":4,"text":"3x","selected":true,"numberOfInstallments":3})";
    }
    EXPECT_EQ(step.context, expected);
    EXPECT_EQ(navigation_->viewControllers().size(), 2u) << "pushed on the sheet";
}

// The same two options as in kInstallments, with the keys in the order the coordinator writes
// them.
const std::string kOptionsText =
    R"([{"id":3,"text":"1x","selected":false,"numberOfInstallments":1},)"
    R"({"id":4,"text":"3x","selected":true,"numberOfInstallments":3}])";
const std::string kNoneSelectedText =
    R"([{"id":3,"text":"1x","selected":false,"numberOfInstallments":1}])";

// Each step is tried with and without a choice. "selectedCard" appears only when there is a card,
// while the full list of options is sent even when none is selected. "animateBackWhenLeaving"
// belongs to all six cases.
INSTANTIATE_TEST_SUITE_P(
    Steps, FinalizeStepTest,
    ::testing::Values(
        Opened{"CardList",
               1,
               true,
               Module::card,
               "list",
               {{"selectedCard", "c1"}, {"animateBackWhenLeaving", "true"}}},
        Opened{"CardListWithoutCard",
               1,
               false,
               Module::card,
               "list",
               {{"animateBackWhenLeaving", "true"}}},
        Opened{"Installments",
               2,
               true,
               Module::installments,
               std::nullopt,
               {{"installments", kOptionsText}, {"animateBackWhenLeaving", "true"}}},
        Opened{"InstallmentsWithoutChoice",
               2,
               false,
               Module::installments,
               std::nullopt,
               {{"installments", kNoneSelectedText}, {"animateBackWhenLeaving", "true"}}},
        Opened{"AddCard",
               3,
               true,
               Module::card,
               "add",
               {{"insertion", "true"}, {"animateBackWhenLeaving", "true"}, {"from", "finalize"}}},
        Opened{"AddCardWithoutChoice",
               3,
               false,
               Module::card,
               "add",
               {{"insertion", "true"}, {"animateBackWhenLeaving", "true"}, {"from", "finalize"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Not me ---

TEST_F(FinalizeScreenTest, TheNotMeDialogsPrimaryButtonOnlyClosesIt) {
    auto screen = openLoaded();
    ASSERT_TRUE(screen);
    // The dialog is opened by tapping the header's text and given its transition time, since it
    // must be fully up before its buttons are used.
    ASSERT_TRUE(driver_.tap(Localization::finalizeUserHeaderDetailButton()));
    time_.advance(platform::ui::kModalTransitionDuration);
    ASSERT_TRUE(driver_.find<MessageView>());
    EXPECT_TRUE(driver_.findText(Localization::finalizeLogoutTitle()));
    EXPECT_TRUE(driver_.findText(Localization::finalizeLogoutBody()));
    EXPECT_EQ(driver_.find<MessageView>()->imageView()->image(),
              Asset::icoContaNaoVerificada.image());

    ASSERT_TRUE(driver_.tap(Localization::finalizeLogoutPrimaryButtonTitle()));
    time_.advance(platform::ui::kModalTransitionDuration);

    // Closing the dialog must leave no trace: the summary still shows, no sign-out was sent and
    // nothing was pushed.
    EXPECT_FALSE(driver_.find<MessageView>());
    EXPECT_EQ(shown(*screen), "summary");
    EXPECT_EQ(requestsTo("logout"), 0u);
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
}

TEST_F(FinalizeScreenTest, TheNotMeDialogsSecondaryButtonSignsOutToTheAnswersStepAsTheNewRoot) {
    auto screen = openLoaded();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(driver_.tap(Localization::finalizeUserHeaderDetailButton()));
    time_.advance(platform::ui::kModalTransitionDuration);

    ASSERT_TRUE(driver_.tap(Localization::finalizeLogoutSecondaryButtonTitle()));
    // The summary turns to loading as soon as the button is tapped, while the dialog is still on
    // its way out.
    EXPECT_EQ(shown(*screen), "loading");
    time_.advance(platform::ui::kModalTransitionDuration);
    EXPECT_FALSE(driver_.find<MessageView>());
    ASSERT_EQ(requestsTo("logout"), 1u);

    client_.answerRequestTo("logout", R"({"next":"zembriopague://validation/phone?mode=signIn",)"
                                      R"("payload":{"authToken":"t-2"}})");
    time_.advance(NavigationController::kTransitionDuration);

    ASSERT_EQ(screens_.builds().size(), 1u);
    EXPECT_EQ(screens_.builds()[0].kind, ScreenKind::inputPhone);
    // A stack of one proves that the summary was replaced and not covered: after signing out there
    // is no way back to it. The pointer comparison below confirms that the one left is the new
    // screen.
    ASSERT_EQ(navigation_->viewControllers().size(), 1u);
    auto root = screens_.lastScreen();
    ASSERT_TRUE(root);
    EXPECT_EQ(navigation_->viewControllers()[0], root->rootViewController());
}

// Runs the same race three times: the sign-out is answered while another dialog is open. The move
// to the sign-in screen must wait for that dialog, then happen if the buyer stays and be dropped
// if the buyer leaves.
TEST_F(FinalizeScreenTest, ASignOutAnsweredUnderADialogWaitsForTheBuyersAnswer) {
    struct Case {
        const char* name;
        bool leaveDialog; // else the help dialog
        std::string answer;
        bool signsIn; // whether the sign-in screen then replaces the summary
        std::vector<std::string> flowHears;
    };
    const std::vector<Case> cases{
        {"the leave dialog, then staying", true, Localization::cancelPrimaryButtonTitle(), true,
         {}},
        {"the leave dialog, then leaving", true, Localization::cancelSecondaryButtonTitle(), false,
         {"cancel"}},
        {"the help dialog, then \"Voltar\"", false,
         Localization::infoDisplayerModalSecondaryButtonTitle(), true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A flow of its own: leaving ends a flow for good.
        navigator_ = startFlow(delegate_, screentest::paymentInjector(client_.client), sheet_);
        navigation_ = navigator_->navigationCoordinator()->navigationController();
        // The delegate, the client and the test screens are shared by all three cases. The calls
        // are cleared, and the number of builds so far is kept as a base, so that each case checks
        // only its own effects.
        delegate_->calls.clear();
        const auto built = screens_.builds().size();
        ASSERT_TRUE(openLoaded());
        ASSERT_TRUE(driver_.tap(Localization::finalizeUserHeaderDetailButton()));
        time_.advance(platform::ui::kModalTransitionDuration);
        ASSERT_TRUE(driver_.tap(Localization::finalizeLogoutSecondaryButtonTitle()));
        time_.advance(platform::ui::kModalTransitionDuration);

        // Before the sign-out is answered, the buyer opens a dialog.
        const auto& item = *driver_.navigationBar()->topItem();
        // The left item opens the leave dialog and the right one the help dialog.
        auto button = c.leaveDialog ? item.leftBarButtonItem() : item.rightBarButtonItem();
        ASSERT_TRUE(button);
        ASSERT_TRUE(driver_.tap(*button));
        time_.advance(platform::ui::kModalTransitionDuration);
        ASSERT_TRUE(driver_.find<MessageView>());
        client_.answerRequestTo("logout", R"({"next":"zembriopague://validation/phone?mode=signIn",)"
                                          R"("payload":{"authToken":"t-2"}})");
        // Ten seconds are far longer than a transition, so an unmoved flow is really waiting for
        // the buyer and not just in the middle of an animation.
        time_.advance(10);
        EXPECT_EQ(screens_.builds().size(), built) << "nothing moves under the dialog";
        EXPECT_TRUE(driver_.find<MessageView>());

        ASSERT_TRUE(driver_.tap(c.answer));
        // Two animations follow each other: the dialog goes away first, and the waiting step then
        // replaces the root.
        time_.advance(platform::ui::kModalTransitionDuration +
                      NavigationController::kTransitionDuration);
        EXPECT_FALSE(driver_.find<MessageView>());
        EXPECT_EQ(delegate_->calls, c.flowHears);
        ASSERT_EQ(screens_.builds().size(), built + (c.signsIn ? 1 : 0));
        // Once the buyer has left, "cancel" is the flow's only call and no screen was built, so
        // there is no new root to check.
        if (!c.signsIn)
            continue;
        ASSERT_EQ(navigation_->viewControllers().size(), 1u);
        EXPECT_EQ(navigation_->viewControllers()[0], screens_.lastScreen()->rootViewController());
        // The new root's close button opens its leave dialog: nothing covers the sheet for good.
        auto close = driver_.navigationBar()->topItem()->leftBarButtonItem();
        ASSERT_TRUE(close);
        ASSERT_TRUE(driver_.tap(*close));
        time_.advance(platform::ui::kModalTransitionDuration);
        EXPECT_TRUE(driver_.findText(Localization::cancelTitle()));
        // Choosing to stay closes the dialog again, so the next case starts without one on the
        // screen.
        ASSERT_TRUE(driver_.tap(Localization::cancelPrimaryButtonTitle()));
        time_.advance(platform::ui::kModalTransitionDuration);
    }
}

// --- Routing to the follow-up step in the full layout ---

TEST_F(FinalizeScreenTest, InTheFullLayoutTheFollowUpScreenOpensInsideTheSummaryAndMovesOn) {
    // Must come before the summary is opened, as the layout does not follow later changes of
    // height.
    sheet_->height = SlideUpScale::fullScreen;
    auto screen = openLoaded();
    ASSERT_TRUE(screen);
    auto summary = screen->viewController();
    pay(*screen, paid("zembriopague://finish?next=zembriopague%3A%2F%2Finstallments"));
    delegate_->answer(PaymentAuthorizationResult::success());
    // Covers the half second in which the button shows its success, plus the time for the
    // follow-up screen to appear.
    time_.advance(0.5 + NavigationController::kTransitionDuration);

    ASSERT_EQ(screens_.builds().size(), 1u);
    auto embedded = screens_.lastScreen();
    ASSERT_TRUE(embedded) << "the summary keeps the embedded screen's coordinator";
    // The next checks cover three separate links: the coordinator's parent, the view controller's
    // parent and the view's place in the layout.
    EXPECT_EQ(embedded->parentCoordinator(), screen);
    EXPECT_EQ(embedded->rootViewController()->parent(), summary.get());
    auto full = std::dynamic_pointer_cast<FinalizeViewFull>(summary->view());
    ASSERT_TRUE(full);
    EXPECT_EQ(embedded->rootViewController()->view()->superview(), full->extraContentView().get());
    const auto& box = full->extraContentView()->layer();
    EXPECT_EQ(box.borderColor(), Palette::lightGrey());
    EXPECT_EQ(box.borderWidth(), 1);
    EXPECT_EQ(box.cornerRadius(), 5);
    // In the reduced layout the same answer gives a stack of two, because the screen is pushed;
    // here it lives inside the summary.
    EXPECT_EQ(navigation_->viewControllers().size(), 1u) << "not on the sheet's stack";

    // A step taken from the embedded screen leaves the box: it is pushed on the sheet's own stack,
    // which grows from one to two.
    embedded->next(Step(Module::card, "add"), true);
    time_.advance(NavigationController::kTransitionDuration);

    ASSERT_EQ(screens_.builds().size(), 2u);
    EXPECT_EQ(screens_.builds()[1].kind, ScreenKind::addCard);
    EXPECT_EQ(navigation_->viewControllers().size(), 2u) << "the embedded screen's step";
}

} // namespace
} // namespace tessaline::sheettest
