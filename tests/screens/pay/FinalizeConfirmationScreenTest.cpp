/*
 * Drives the payment password step from its opening on a sheet to the moment the flow finishes,
 * aborts or moves to another screen. A scripted client answers the payment and reset requests when
 * the test says so, and the host delegate keeps the completion of the authorization, so that the
 * states in between can be looked at. The tests run at two sheet heights, each with a layout of
 * its own. Transitions and the half second for which a result stays visible pass on the test's
 * clock, so the order of typing, answering and advancing matters throughout.
 */
#include "analytics/AnalyticsTestSupport.hpp"
#include "support/JsonFields.hpp"
#include "support/ScreenReadings.hpp"
#include "support/ScreenTestSupport.hpp"
#include "support/SheetTestSupport.hpp"
#include "ui/components/KeypadTestSupport.hpp"

#include "analytics/AnalyticsEvent.hpp"
#include "foundation/step/StepContextualizable.hpp"
#include "screens/pay/FinalizeConfirmationCoordinator.hpp"
#include "screens/pay/FinalizeConfirmationViewFull.hpp"
#include "screens/pay/FinalizeConfirmationViewReduced.hpp"
#include "ui/generated/Localization.hpp"

#include <tessaline/PaymentAuthorizationError.hpp>
#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/TestScreens.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/net/URLError.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>

#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::sheettest {
namespace {

using platform::net::URLError;
using platform::ui::NavigationController;
using screentest::Reply;
using tessaline::testing::TestScreens;
using testsupport::reported;

// Requests are matched by the end of their path, so these names leave out whatever comes before.
constexpr const char* kPayment = "payment";
constexpr const char* kReset = "reset/sendPin";
// Four digits, since the fourth one sends the payment. The helper that tries to send again takes
// back the last digit and types 7, so the two must change together.
const std::string kPassword = "4817";

// The method's amount, 1990, differs from the revenue, 1890, so a request that mixed them up would
// be noticed.
PaymentInfo payment() {
    return PaymentInfo{
        .paymentList = {PaymentMethod::create("c-7", 1990)},
        .installment = Installment{.identifier = 33, .text = "3x", .number = 3, .selected = true},
        .revenue = 1890,
    };
}

StepContext withPayment() {
    // The payment travels as text under this key; the test of unreadable payments puts broken text
    // under the same one.
    return asStepContext(payment(), "paymentInfo");
}

/// A payment answer naming `next`, with the token.
std::string paid(const std::string& next = "zembriopague://finish") {
    // The text of next goes in as it is, without escaping, so it must hold no quotes or
    // backslashes.
    return R"({"next":")" + next + R"(","payload":{"payment":"tok-1"}})";
}

// The result becomes part of the test names, where googletest accepts just letters, digits and
// underscores.
std::string heightName(SlideUpScale height) {
    return height == SlideUpScale::reduced ? "Reduced" : "Full";
}

/// The flow's ends, and the host's authorization with its completion to answer later.
class HostDelegate : public RecordingDelegate {
public:
    void authorizePayment(const Payment& payment,
                          std::function<void(PaymentAuthorizationResult)> completion) override {
        // The base class notes the call, as in "authorize tok-1", and has to get its copy of the
        // completion first: once moved from, the function could not be counted on to hold
        // anything.
        RecordingDelegate::authorizePayment(payment, completion);
        answer = std::move(completion);
    }
    // Empty until a payment reaches the host, and calling an empty function throws, so a test
    // first makes sure that the authorization has taken place.
    std::function<void(PaymentAuthorizationResult)> answer;
};

/// A running flow over the real navigator and the built-in payment password confirmation, with
/// test screens for every other screen and every analytics event recorded. Parameterised by the
/// sheet's height, which chooses the layout.
class FinalizeConfirmationScreenTest : public SheetTest,
                                       public ::testing::WithParamInterface<SlideUpScale> {
protected:
    void SetUp() override {
        // Set before the flow starts with this sheet, because the layout follows from the height.
        sheet_->height = GetParam();
        navigator_ = startFlow(delegate_, screentest::paymentInjector(client_.client), sheet_);
        navigation_ = navigator_->navigationCoordinator()->navigationController();
    }
    // The kept completion holds the delegate itself.
    void TearDown() override { delegate_->answer = nullptr; }

    bool reduced() const { return GetParam() == SlideUpScale::reduced; }

    /// Shows the confirmation step over whatever the sheet shows; answers the screen on top.
    std::shared_ptr<FinalizeConfirmationViewController> open(StepContext context = withPayment()) {
        navigator_->navigate(Step(Module::finalize, "confirmation", std::move(context)), nullptr,
                             true);
        // Lets a whole transition pass, so that the caller gets a screen that has settled.
        time_.advance(NavigationController::kTransitionDuration);
        return top();
    }
    // Null both for an empty stack and for a screen of another type on top, which is why callers
    // assert the result before they use it.
    std::shared_ptr<FinalizeConfirmationViewController> top() const {
        const auto& stack = navigation_->viewControllers();
        return stack.empty()
                   ? nullptr
                   : std::dynamic_pointer_cast<FinalizeConfirmationViewController>(stack.back());
    }
    /// Types the digits on the keyboard the layout shows.
    void enter(FinalizeConfirmationViewController& screen, const std::string& digits) {
        // The keys that follow go to the field with the focus, so the input is tapped first. An
        // assertion that fails in here ends this helper but not the test that called it.
        ASSERT_TRUE(driver_.tap(*screen.customView()->passwordInput()));
        for (char digit : digits) {
            // The reduced layout has its own keypad, whose keys are named by number: '4' - '0' is
            // 4. The full layout takes characters from the keyboard, sent one by one so that the
            // field sees four separate changes.
            if (reduced())
                ASSERT_TRUE(keypadtest::tapKey(driver_, KeyboardButtonType::value(digit - '0')));
            else
                ASSERT_TRUE(driver_.type(std::string(1, digit)));
        }
        // Runs the work that the last digit set off, so a payment request has already gone out
        // when this returns.
        time_.runUntilIdle();
    }
    /// Every way the layout offers to send the password again: the done key (reduced) or the
    /// keyboard's done (full), and a retyped last digit.
    void tryToSendAgain(FinalizeConfirmationViewController& screen) {
        // The handlers are called on the view itself, so the attempt does not depend on whether
        // the key could be tapped at that moment. A null cast means the full layout.
        if (auto view = std::dynamic_pointer_cast<FinalizeConfirmationViewReduced>(screen.view()))
            view->doneKeyPressed();
        else
            std::dynamic_pointer_cast<FinalizeConfirmationViewFull>(screen.view())
                ->keyboardDoneButtonTapped();
        ASSERT_TRUE(driver_.tap(*screen.customView()->passwordInput()));
        // Taking the 7 off 4817 and typing it again makes the password complete a second time,
        // which is the very event that sends a payment.
        if (reduced()) {
            ASSERT_TRUE(keypadtest::tapKey(driver_, KeyboardButtonType::backspace()));
            ASSERT_TRUE(keypadtest::tapKey(driver_, KeyboardButtonType::value(7)));
        } else {
            ASSERT_TRUE(driver_.backspace());
            ASSERT_TRUE(driver_.type("7"));
        }
        time_.runUntilIdle();
    }
    /// What shows the payment's progress: the primary button's status (full) or the status
    /// line (reduced): "idle" or its text.
    std::string progress(FinalizeConfirmationViewController& screen) const {
        std::shared_ptr<StatusView> status;
        if (auto full = std::dynamic_pointer_cast<FinalizeConfirmationViewFull>(screen.view()))
            status = full->button()->statusView();
        else
            status = std::dynamic_pointer_cast<FinalizeConfirmationViewReduced>(screen.view())
                         ->loading();
        // The quotes keep a status that is visible but has no text, which reads as two quotes,
        // apart from one that is hidden.
        return status->isHidden() ? "idle" : "\"" + status->messageLabel()->text() + "\"";
    }
    std::shared_ptr<Button> forgotButton(FinalizeConfirmationViewController& screen) const {
        // There are two layouts, so a view that is not the full one must be the reduced one; any
        // other type would give a null pointer in the last step.
        if (auto full = std::dynamic_pointer_cast<FinalizeConfirmationViewFull>(screen.view()))
            return full->forgotPasswordButton();
        return std::dynamic_pointer_cast<FinalizeConfirmationViewReduced>(screen.view())
            ->forgotPasswordButton();
    }
    // The values come as text with their type, such as String "SUBMIT", or as Absent. The
    // marketplace id is taken out so that a test can compare the rest as one map.
    std::map<std::string, std::string> parametersOf(std::size_t index) const {
        auto parameters =
            tessaline::testing::describe(analytics_.events().at(index)->formattedParameters());
        parameters.erase("Marketplace Id");
        return parameters;
    }
    // Answered requests stay in the count, so a test that pays several times has to compare with a
    // number taken earlier. The slash in the match keeps out a longer path segment that merely
    // ends in the same word.
    std::size_t requestsTo(const std::string& path) const {
        std::size_t count = 0;
        for (const auto& request : client_.session->requests())
            if (request.url.path().ends_with("/" + path))
                ++count;
        return count;
    }
    platform::Json lastBody() const {
        const auto requests = client_.session->requests();
        // The assertions that stop a test cannot be used in a function that returns a value, so
        // the failure is noted here and the early return keeps back() away from an empty list.
        EXPECT_FALSE(requests.empty());
        if (requests.empty())
            return {};
        const auto body = requests.back().httpBody;
        return body ? platform::Json::parse(*body) : platform::Json();
    }
    // No value means either that no alert is visible or that the alert has no message.
    std::optional<std::string> alertMessage() const {
        auto alert = driver_.visibleAlert();
        return alert ? alert->message() : std::nullopt;
    }

    // Members are made in this order and destroyed in reverse, so the stores are there before the
    // client and the screens and outlast the navigator.
    tessaline::testing::TemporaryStores stores_;
    screentest::ScriptedClient client_;
    // The confirmation is the one screen built for real. It does not appear in builds(), which
    // therefore tells whether the flow went on to some other screen.
    TestScreens screens_{allScreenKindsBut({ScreenKind::finalizeConfirmation})};
    tessaline::testing::RecordedAnalytics analytics_;
    std::shared_ptr<FakeSheet> sheet_ = std::make_shared<FakeSheet>();
    std::shared_ptr<HostDelegate> delegate_ = std::make_shared<HostDelegate>();
    std::shared_ptr<StepNavigator> navigator_;
    std::shared_ptr<NavigationController> navigation_;
    tessaline::testing::UIDriver driver_;
};

// The last argument names the two runs, so a test appears with /Reduced or /Full at its end
// instead of a number.
INSTANTIATE_TEST_SUITE_P(Heights, FinalizeConfirmationScreenTest,
                         ::testing::Values(SlideUpScale::reduced, SlideUpScale::fullScreen),
                         [](const auto& info) { return heightName(info.param); });

TEST_P(FinalizeConfirmationScreenTest, TheSheetsHeightChoosesTheLayoutAndTheInputHasTheFocus) {
    auto screen = open();
    ASSERT_TRUE(screen);
    // One comparison covers both heights: the cast must succeed in the reduced layout and must
    // give null in the full one.
    EXPECT_EQ(std::dynamic_pointer_cast<FinalizeConfirmationViewReduced>(screen->view()) != nullptr,
              reduced());
    EXPECT_EQ(driver_.firstResponder(), screen->customView()->passwordInput()->textField());
    EXPECT_TRUE(driver_.findText(Localization::finalizeConfirmationTitle()));
    EXPECT_TRUE(driver_.findText(Localization::finalizeConfirmationSecondaryButtonTitle()));

    // The screen's delegate is its coordinator, so the sheet's settings are read from the object
    // that serves this very screen.
    auto coordinator =
        std::dynamic_pointer_cast<FinalizeConfirmationCoordinator>(screen->delegate());
    ASSERT_TRUE(coordinator);
    EXPECT_EQ(coordinator->preferredScale(), PreferredScale::flexible());
    EXPECT_FALSE(coordinator->canHaveBackNavigation());
}

TEST_P(FinalizeConfirmationScreenTest, TheFourthDigitPaysOnceWithThePasswordThenTheHostsSuccess) {
    auto screen = open();
    ASSERT_TRUE(screen);
    enter(*screen, kPassword);

    // Typing alone sent the payment. No button was pressed, although the event checked below is
    // named as a click on SUBMIT.
    ASSERT_EQ(requestsTo(kPayment), 1u);
    const auto body = lastBody();
    EXPECT_EQ(testsupport::field(body, {"paymentList"}),
              platform::Json::parse(R"([{"userPaymentMethodId":"c-7","amount":1990}])"));
    EXPECT_EQ(testsupport::field(body, {"installmentId"}), 33);
    EXPECT_EQ(testsupport::field(body, {"password"}), kPassword);
    EXPECT_EQ(analytics_.names(),
              (std::vector<std::string>{"Password Screen - Button Clicked", "Payment Requested"}));
    EXPECT_EQ(parametersOf(0).at("Button Clicked"), "String \"SUBMIT\"");
    EXPECT_EQ(progress(*screen),
              "\"" + Localization::finalizeConfirmationPrimaryButtonLoading() + "\"");
    // Neither the done key nor a completed password may start a second payment while the first one
    // has no answer.
    tryToSendAgain(*screen);
    EXPECT_EQ(requestsTo(kPayment), 1u) << "while the payment runs";

    client_.answerRequestTo(kPayment, paid());
    time_.advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(delegate_->calls, std::vector<std::string>{"authorize tok-1"});
    ASSERT_EQ(analytics_.names().size(), 3u);
    EXPECT_EQ(analytics_.names()[2], "Payment Received");
    // The step is logged with a mask in the token's place: the host is given tok-1, the analytics
    // must not be.
    EXPECT_EQ(
        parametersOf(2),
        (std::map<std::string, std::string>{
            {"Error", "String \"FALSE\""},
            {"Next", reported(Step(Module::finish, std::nullopt,
                                   {{"paymentData", std::string(analytics::paymentTokenMask)}}))},
        }));
    tryToSendAgain(*screen);
    EXPECT_EQ(requestsTo(kPayment), 1u) << "while the host's answer is awaited";
    // The attempts must leave no trace in the events either: a further click or request would make
    // the count four.
    EXPECT_EQ(analytics_.names().size(), 3u);

    delegate_->answer(PaymentAuthorizationResult::success());
    EXPECT_EQ(progress(*screen),
              "\"" + Localization::finalizeConfirmationPrimaryButtonSuccess() + "\"");
    EXPECT_EQ(analytics_.names().back(), "Payment Completed");
    EXPECT_EQ(parametersOf(3).at("Payment Status"), "String \"SUCCESS\"");
    time_.advance(0.49);
    EXPECT_EQ(delegate_->calls.size(), 1u) << "the success shows for 0.5 s";
    // 0.49 + 0.01 makes the half second complete, so finish has to come now, with no transition to
    // wait for.
    time_.advance(0.01);
    EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"authorize tok-1", "finish"}));
}

/// The host's answer and how the flow ends half a second later.
struct HostAnswer {
    const char* name;
    const char* finish; // the payment answer's finish step
    std::function<PaymentAuthorizationResult()> result;
    std::string shown; // on the button or the status line
    const char* end;
    std::optional<std::string> error; // the host's error that the abort carries ("": no message)
};

TEST_P(FinalizeConfirmationScreenTest, TheHostsAnswerShowsForHalfASecondThenEndsTheFlow) {
    const std::vector<HostAnswer> answers{
        {"authorized with a follow-up step, which is ignored",
         "zembriopague://finish?next=zembriopague%3A%2F%2Finstallments",
         [] { return PaymentAuthorizationResult::success(); },
         Localization::finalizeConfirmationPrimaryButtonSuccess(), "finish", std::nullopt},
        {"refused with a message", "zembriopague://finish",
         [] {
             return PaymentAuthorizationResult::failure(
                 PaymentAuthorizationError("Saldo insuficiente"));
         },
         "Saldo insuficiente", "abort", "Saldo insuficiente"},
        {"refused without an error", "zembriopague://finish",
         [] { return PaymentAuthorizationResult::failure(std::nullopt); }, "", "abort",
         std::nullopt},
    };
    for (const auto& c : answers) {
        SCOPED_TRACE(c.name);
        // The rounds share one flow and one delegate, so the calls and the error of the round
        // before are cleared; otherwise the exact comparisons below would see them.
        delegate_->calls.clear();
        delegate_->lastError = nullptr;
        auto screen = open();
        ASSERT_TRUE(screen);
        enter(*screen, kPassword);
        client_.answerRequestTo(kPayment, paid(c.finish));
        time_.advance(NavigationController::kTransitionDuration);
        ASSERT_TRUE(delegate_->answer);

        delegate_->answer(c.result());
        // For the refusal without an error this expects two quotes: the status is visible and has
        // no text, which is not the same as idle.
        EXPECT_EQ(progress(*screen), "\"" + c.shown + "\"");
        time_.advance(0.49);
        EXPECT_EQ(delegate_->calls.size(), 1u);
        // The flow ends when the half second is over; the added transition gives the sheet time to
        // settle before the next round opens its screen.
        time_.advance(0.01 + NavigationController::kTransitionDuration);
        EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"authorize tok-1", c.end}));
        if (c.error) {
            auto refusal =
                std::dynamic_pointer_cast<const PaymentAuthorizationError>(delegate_->lastError);
            ASSERT_TRUE(refusal) << "the host's own error";
            EXPECT_EQ(refusal->message, c.error);
        } else {
            // A refusal for which the host gave no error must not gain one on the way: the abort
            // carries none, as does a success.
            EXPECT_EQ(delegate_->lastError, nullptr);
        }
        EXPECT_TRUE(screens_.builds().empty()) << "no follow-up screen";
    }
}

/// A failed payment and the alert it shows.
struct PaymentFailure {
    const char* name;
    Reply reply;
    std::string alert;
    // The screen that the answer's own step leads to once the alert is confirmed; without a value
    // the confirmation stays on top and takes a new password.
    std::optional<ScreenKind> afterOk;
};

TEST_P(FinalizeConfirmationScreenTest, AFailedPaymentShowsItsAlertAndTakesANewPassword) {
    const std::vector<PaymentFailure> failures{
        {"no next step", Reply::body(200, R"({"payload":{"payment":"tok-1"}})"),
         Localization::errorNoStepFound(), std::nullopt},
        {"no payload", Reply::body(200, R"({"next":"zembriopague://finish"})"),
         Localization::errorMissingPayload(), std::nullopt},
        {"a timeout", Reply::urlError(URLError::Code::timedOut), Localization::errorHttpTimeout(),
         std::nullopt},
        {"a server error with its step",
         Reply::body(400, R"({"message":{"description":"Senha incorreta"},)"
                          R"("next":"zembriopague://validation/phone"})"),
         "Senha incorreta", ScreenKind::inputPhone},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        auto screen = open();
        ASSERT_TRUE(screen);
        // The count grows from round to round, so it is taken before typing: the first password
        // makes it one more, the second two more.
        const auto sent = requestsTo(kPayment);
        enter(*screen, kPassword);
        client_.replyTo(kPayment, c.reply);

        EXPECT_EQ(alertMessage(), c.alert);
        EXPECT_EQ(analytics_.names().back(), "Payment Received");
        EXPECT_EQ(parametersOf(analytics_.events().size() - 1).at("Error"), "String \"TRUE\"");
        const auto& input = *screen->customView()->passwordInput();
        // The layouts differ in time: the full one clears the digits as soon as the payment fails,
        // the reduced one keeps them beside its error for half a second first.
        if (reduced()) {
            EXPECT_EQ(input.text().value_or(""), kPassword) << "the error shows for 0.5 s";
            time_.advance(0.5);
        }
        EXPECT_EQ(input.text().value_or(""), "");
        EXPECT_EQ(progress(*screen), "idle");

        ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
        time_.advance(1);
        if (c.afterOk) {
            ASSERT_FALSE(screens_.builds().empty());
            EXPECT_EQ(screens_.builds().back().kind, *c.afterOk);
            // The other screen is now on top, so there is no password to type again in this round.
            continue;
        }
        ASSERT_EQ(top(), screen);
        enter(*screen, kPassword);
        EXPECT_EQ(requestsTo(kPayment), sent + 2) << "a new password is sent";
        // The second payment is made to fail as well, so that neither a waiting request nor an
        // open alert is left for the next round.
        client_.replyTo(kPayment, Reply::urlError(URLError::Code::timedOut));
        ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
        time_.advance(1);
    }
}

TEST_P(FinalizeConfirmationScreenTest, WithoutAReadablePaymentAPasswordSendsNothingAndAlerts) {
    // Three ways of having no payment: no parameter, text that is not JSON, and JSON that can be
    // parsed but does not make a payment.
    for (const auto& context :
         {StepContext{}, StepContext{{"paymentInfo", "not json"}},
          StepContext{{"paymentInfo", R"({"paymentList":[],"revenue":3})"}}}) {
        SCOPED_TRACE(context.empty() ? "missing" : context.at("paymentInfo"));
        auto screen = open(context);
        ASSERT_TRUE(screen);
        // Events add up over the three rounds, so each round looks just at those logged from here
        // on.
        const auto logged = analytics_.events().size();
        enter(*screen, kPassword);

        EXPECT_EQ(client_.session->requests().size(), 0u);
        EXPECT_EQ(alertMessage(), Localization::errorMissingParameter());
        // Two events and not three: the click and the failure are logged, but Payment Requested is
        // absent because nothing was sent.
        ASSERT_EQ(analytics_.events().size(), logged + 2);
        EXPECT_EQ(analytics_.names()[logged], "Password Screen - Button Clicked");
        EXPECT_EQ(analytics_.names()[logged + 1], "Payment Received");
        EXPECT_EQ(parametersOf(logged + 1), (std::map<std::string, std::string>{
                                                {"Error", "String \"TRUE\""}, {"Next", "Absent"}}));
        ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
        time_.advance(1);
    }
}

TEST_P(FinalizeConfirmationScreenTest, APaymentAnswerAfterTheScreenWasReleasedDoesNothing) {
    // A screen below, so that the confirmation can be popped.
    navigator_->navigate(Step(Module::card, "list"), nullptr, false);
    time_.advance(NavigationController::kTransitionDuration);
    // Held weakly so that the test does not keep the screen alive itself; a lock() below lasts for
    // its own statement and no longer.
    std::weak_ptr<FinalizeConfirmationViewController> released = open();
    ASSERT_TRUE(released.lock());
    enter(*released.lock(), kPassword);
    ASSERT_EQ(requestsTo(kPayment), 1u);
    const auto logged = analytics_.events().size();

    navigator_->navigationCoordinator()->popToRoot(false);
    time_.runUntilIdle();
    // If the waiting request held on to the screen, it would still be alive here, and the checks
    // that follow would not be about a released screen.
    ASSERT_TRUE(released.expired());
    client_.answerRequestTo(kPayment, paid());
    time_.advance(1);

    // The answer must not even be logged: one more event would be a Payment Received for a screen
    // that is gone.
    EXPECT_EQ(analytics_.events().size(), logged);
    EXPECT_TRUE(delegate_->calls.empty());
    EXPECT_EQ(screens_.builds().size(), 1u) << "only the screen below";
}

TEST_P(FinalizeConfirmationScreenTest, ForgotPasswordAsksForACodeAndGoesToTheServersStep) {
    auto screen = open();
    ASSERT_TRUE(screen);
    // Two digits are too few to send a payment; they are there so that their clearing can be seen
    // later on.
    enter(*screen, "48");
    auto forgot = forgotButton(*screen);
    ASSERT_TRUE(driver_.tap(*forgot));

    EXPECT_EQ(analytics_.names(), std::vector<std::string>{"Password Screen - Button Clicked"});
    EXPECT_EQ(parametersOf(0).at("Button Clicked"), "String \"FORGOT PASSWORD\"");
    ASSERT_EQ(requestsTo(kReset), 1u);
    EXPECT_EQ(lastBody(), platform::Json::object());
    EXPECT_FALSE(forgot->statusView()->isHidden()) << "loading";
    if (reduced()) {
        EXPECT_TRUE(std::dynamic_pointer_cast<FinalizeConfirmationViewReduced>(screen->view())
                        ->loading()
                        ->isHidden())
            << "the status line and the button never show together";
    }

    // The next screen comes from the server's answer: the validation/code step is what leads to
    // the code input checked below.
    client_.answerRequestTo(kReset, R"({"next":"zembriopague://validation/code?mode=reset",)"
                                    R"("payload":{}})");
    EXPECT_EQ(forgot->statusView()->messageLabel()->text(),
              Localization::finalizeConfirmationSecondaryButtonSuccess());
    time_.advance(0.49);
    EXPECT_TRUE(screens_.builds().empty()) << "the success shows for 0.5 s";
    // The last 0.01 completes the half second, and the transition then brings the code screen in.
    time_.advance(0.01 + NavigationController::kTransitionDuration);
    ASSERT_EQ(screens_.builds().size(), 1u);
    EXPECT_EQ(screens_.builds()[0].kind, ScreenKind::inputCode);

    // Leaving cleared the digits; coming back gives the input the focus again.
    EXPECT_EQ(screen->customView()->passwordInput()->text().value_or(""), "");
    // The confirmation was opened first in this test, so it is the root and popping returns to it.
    // In the test of the released screen a card list lies below, and the same call removes the
    // confirmation.
    navigator_->navigationCoordinator()->popToRoot(false);
    time_.advance(1);
    ASSERT_EQ(top(), screen);
    EXPECT_EQ(driver_.firstResponder(), screen->customView()->passwordInput()->textField());
}

TEST_P(FinalizeConfirmationScreenTest, AFailedResetRequestBringsTheButtonBackAndShowsTheAlert) {
    auto screen = open();
    ASSERT_TRUE(screen);
    auto forgot = forgotButton(*screen);
    ASSERT_TRUE(driver_.tap(*forgot));
    client_.replyTo(kReset, Reply::urlError(URLError::Code::timedOut));

    // Three separate checks, because a payment blocks this button by hiding it in one layout and
    // by switching off its input in the other; after a failed reset neither may remain.
    EXPECT_TRUE(forgot->statusView()->isHidden());
    EXPECT_TRUE(forgot->isUserInteractionEnabled());
    EXPECT_FALSE(forgot->isHidden());
    EXPECT_EQ(alertMessage(), Localization::errorHttpTimeout());
    EXPECT_TRUE(screens_.builds().empty());
}

TEST_P(FinalizeConfirmationScreenTest, WhileThePaymentRunsTheForgotPasswordButtonCannotBeUsed) {
    auto screen = open();
    ASSERT_TRUE(screen);
    enter(*screen, kPassword);
    auto forgot = forgotButton(*screen);
    // The reduced layout swaps the button for the status line, while the full one leaves it in its
    // place and takes away its input.
    if (reduced()) {
        EXPECT_TRUE(forgot->isHidden());
        EXPECT_FALSE(std::dynamic_pointer_cast<FinalizeConfirmationViewReduced>(screen->view())
                         ->loading()
                         ->isHidden());
    } else {
        EXPECT_FALSE(forgot->isUserInteractionEnabled());
    }
    // The result of the tap is left open, since a hidden or disabled button may refuse it. What
    // counts is that no reset request goes out while the payment runs.
    driver_.tap(*forgot);
    EXPECT_EQ(requestsTo(kReset), 0u);
}

} // namespace
} // namespace tessaline::sheettest
