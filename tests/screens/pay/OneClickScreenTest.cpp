/*
 * Tests the one-click payment: first how a step's context turns into arguments, then the screen in
 * a running flow. The screen goes from a countdown to a payment request, the host's authorization
 * and a short message before the flow ends; a cancel or a failed payment leads to the errorNext
 * step instead. The fixture drives this with virtual time, scripted replies and a delegate that
 * keeps the host's completion until a test calls it. The order matters: a reply needs a request
 * that the countdown has posted, and the host's answer needs a good reply.
 */
#include "analytics/AnalyticsTestSupport.hpp"
#include "support/JsonFields.hpp"
#include "support/ScreenTestSupport.hpp"
#include "support/SheetTestSupport.hpp"

#include "analytics/AnalyticsEvent.hpp"
#include "screens/pay/OneClickArguments.hpp"
#include "screens/pay/OneClickCoordinator.hpp"
#include "ui/generated/Localization.hpp"

#include <tessaline/PaymentAuthorizationError.hpp>
#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/TestScreens.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/net/URLError.hpp>
#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>
#include <tessaline/platform/ui/PresentationController.hpp>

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

constexpr const char* kPayment = "payment";
const std::string kWaiting = "Pagando em instantes";
const std::string kCancelling = "Cancelando";

/// A one-click step's context as the server sends it: a 2.5 s countdown.
StepContext oneClick() {
    // The timeout is in milliseconds, so 2500 becomes 2.5 s. Values that could be mixed up differ:
    // the analytics report the revenue of 1890, not the amount of 1990, and the installment count
    // 3, while the request sends the option's id 33.
    return {
        {"timeout", "2500"},
        {"errorNext", "zembriopague://card/list?origin=oneclick"},
        {"loadingText", kWaiting},
        {"cancelText", kCancelling},
        {"paymentList", R"([{"userPaymentMethodId":"c-7","amount":1990}])"},
        {"installment", R"({"id":33,"text":"3x","numberOfInstallments":3,"selected":true})"},
        {"revenue", "1890"},
    };
}

// Starts from the complete context, so the missing key alone explains what a case sees. A misspelt
// key would be ignored by erase and leave the context complete.
StepContext without(const std::string& key) {
    auto context = oneClick();
    context.erase(key);
    return context;
}

StepContext with(const std::string& key, const std::string& value) {
    auto context = oneClick();
    context[key] = value;
    return context;
}

std::string paid(const std::string& next = "zembriopague://finish") {
    return R"({"next":")" + next + R"(","payload":{"payment":"tok-1"}})";
}

// --- The arguments ---

struct ArgumentsCase {
    const char* name;
    StepContext context;
    std::optional<double> countdown; // none: no arguments
    // Defaults to the revenue in oneClick(), so a case names it just where it differs.
    std::optional<std::int64_t> revenue = 1890;
};

// A missing or unusable timeout falls back to 1 s, while a finite negative one becomes 0: -300
// means no wait, but minus infinity means 1 s. Revenue may be absent too. The other keys are
// required, and lacking one gives no arguments at all, not partly filled ones.
TEST(OneClickArgumentsTest, TheStepGivesTheCountdownTheTextsAndThePaymentOrNothing) {
    const std::vector<ArgumentsCase> cases{
        {"the server's step", oneClick(), 2.5},
        {"no timeout", without("timeout"), 1.0},
        {"a timeout that is no number", with("timeout", "abc"), 1.0},
        {"a timeout that reads as NaN", with("timeout", "nan"), 1.0},
        {"an infinite timeout", with("timeout", "inf"), 1.0},
        {"a negative infinite timeout", with("timeout", "-inf"), 1.0},
        {"a negative timeout", with("timeout", "-300"), 0.0},
        {"no revenue", without("revenue"), 2.5, std::nullopt},
        {"no errorNext", without("errorNext"), std::nullopt},
        {"an errorNext of another scheme", with("errorNext", "https://shop.example/back"),
         std::nullopt},
        {"no loadingText", without("loadingText"), std::nullopt},
        {"no cancelText", without("cancelText"), std::nullopt},
        {"no paymentList", without("paymentList"), std::nullopt},
        {"an undecodable paymentList", with("paymentList", R"([{"amount":"1990"}])"), std::nullopt},
        {"no installment", without("installment"), std::nullopt},
        {"an installment without selected",
         with("installment", R"({"id":33,"text":"3x","numberOfInstallments":3})"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto arguments = OneClickArguments::fromContext(c.context);
        // This has to stop the test on a mismatch, because the countdown is dereferenced below.
        ASSERT_EQ(arguments.has_value(), c.countdown.has_value());
        if (!arguments)
            continue;
        EXPECT_DOUBLE_EQ(arguments->cancelDuration, *c.countdown);
        ASSERT_TRUE(arguments->errorNext);
        EXPECT_EQ(arguments->errorNext->module, Module::card);
        EXPECT_EQ(arguments->errorNext->endpoint, "list");
        EXPECT_EQ(arguments->errorNext->context, (StepContext{{"origin", "oneclick"}}));
        EXPECT_EQ(arguments->viewConfiguration.loadingText, kWaiting);
        EXPECT_EQ(arguments->viewConfiguration.cancelText, kCancelling);
        ASSERT_EQ(arguments->paymentInfo.paymentList.size(), 1u);
        EXPECT_EQ(arguments->paymentInfo.paymentList[0]->identifier(), "c-7");
        EXPECT_EQ(arguments->paymentInfo.installment.identifier, 33);
        EXPECT_EQ(arguments->paymentInfo.revenue, c.revenue);
    }
}

// --- The screen in a running flow ---

/// The flow's ends, and the host's authorization with its completion to answer later.
class HostDelegate : public RecordingDelegate {
public:
    void authorizePayment(const Payment& payment,
                          std::function<void(PaymentAuthorizationResult)> completion) override {
        // The base gets the completion first, since the next line moves it away.
        RecordingDelegate::authorizePayment(payment, completion);
        answer = std::move(completion);
    }
    // Empty until a payment is authorized. Calling it plays the host's answer, so the test picks
    // the moment.
    std::function<void(PaymentAuthorizationResult)> answer;
};

/// A running flow over the real navigator and the built-in one-click screen, with test screens
/// for every other screen and every analytics event recorded.
class OneClickScreenTest : public SheetTest {
protected:
    void SetUp() override {
        navigator_ = startFlow(delegate_, screentest::paymentInjector(client_.client), sheet_);
        navigation_ = navigator_->navigationCoordinator()->navigationController();
    }
    // The completion may hold objects of the flow; dropping it here releases them before the
    // fixture's members are destroyed.
    void TearDown() override { delegate_->answer = nullptr; }

    std::shared_ptr<OneClickViewController> open(StepContext context = oneClick()) {
        navigator_->navigate(Step(Module::finalize, "oneclick", std::move(context)), nullptr, true);
        time_.advance(NavigationController::kTransitionDuration);
        const auto& stack = navigation_->viewControllers();
        return stack.empty() ? nullptr
                             : std::dynamic_pointer_cast<OneClickViewController>(stack.back());
    }
    /// Opens the screen and lets the countdown run out.
    std::shared_ptr<OneClickViewController> openAndWait() {
        auto screen = open();
        // The countdown began inside open(), so afterwards it is past its end by one transition,
        // and the payment is posted and waiting for its reply.
        time_.advance(2.5);
        return screen;
    }
    /// The status line's text, or "hidden".
    static std::string status(OneClickViewController& screen) {
        // Visible text is put in quotes, so a visible but empty line reads as two quotes and can't
        // be taken for a hidden one.
        const auto& loading = *screen.customView()->loading();
        return loading.isHidden() ? "hidden" : "\"" + loading.messageLabel()->text() + "\"";
    }
    std::map<std::string, std::string> parametersOf(std::size_t index) const {
        // Values are described with their type, as in Int 3 or String "TRUE", so a number sent as
        // text would fail a test.
        auto parameters =
            tessaline::testing::describe(analytics_.events().at(index)->formattedParameters());
        parameters.erase("Marketplace Id");
        return parameters;
    }
    std::size_t payments() const {
        std::size_t count = 0;
        // The slash is part of the match: /payment counts, a path such as /prepayment would not.
        // Requests count as soon as they are sent, answered or not.
        for (const auto& request : client_.session->requests())
            if (request.url.path().ends_with(std::string("/") + kPayment))
                ++count;
        return count;
    }
    std::optional<std::string> alertMessage() const {
        auto alert = driver_.visibleAlert();
        // None can mean no alert or an alert without a message; a comparison with a text fails for
        // both.
        return alert ? alert->message() : std::nullopt;
    }

    tessaline::testing::TemporaryStores stores_;
    screentest::ScriptedClient client_;
    // The one-click screen is the real one, so builds() stays empty until the flow moves on to
    // another screen.
    TestScreens screens_{allScreenKindsBut({ScreenKind::oneClick})};
    tessaline::testing::RecordedAnalytics analytics_;
    std::shared_ptr<FakeSheet> sheet_ = std::make_shared<FakeSheet>(SlideUpScale::fullScreen);
    std::shared_ptr<HostDelegate> delegate_ = std::make_shared<HostDelegate>();
    std::shared_ptr<StepNavigator> navigator_;
    std::shared_ptr<NavigationController> navigation_;
    tessaline::testing::UIDriver driver_;
};

TEST_F(OneClickScreenTest, TheScreenAsksForTheReducedSheetAndOffersNoWayBack) {
    auto screen = open();
    ASSERT_TRUE(screen);
    auto coordinator = std::dynamic_pointer_cast<OneClickCoordinator>(screen->delegate());
    ASSERT_TRUE(coordinator);
    EXPECT_EQ(coordinator->preferredScale(), PreferredScale::fixed(SlideUpScale::reduced));
    EXPECT_FALSE(coordinator->canHaveBackNavigation());
    EXPECT_EQ(sheet_->height, SlideUpScale::reduced) << "the sheet started at full screen";
}

// Looks at both sides of the limit: at 2.49 s there is no request and the cancel button is
// visible, at 2.5 s there is one request and the button is gone.
TEST_F(OneClickScreenTest, TheCountdownPostsThePaymentWithoutPasswordWhenItRunsOut) {
    auto screen = open();
    ASSERT_TRUE(screen);
    const auto& cancel = *screen->customView()->cancelButton();
    EXPECT_EQ(status(*screen), "\"" + kWaiting + "\"");
    EXPECT_TRUE(driver_.findText(Localization::oneClickCancelButtonTitle()));
    EXPECT_EQ(analytics_.names(), std::vector<std::string>{"Payment Requested"});
    EXPECT_EQ(parametersOf(0).at("Installment"), "Int 3");

    // The countdown started when the screen loaded, before the push's transition.
    time_.advance(2.49 - NavigationController::kTransitionDuration);
    EXPECT_EQ(payments(), 0u) << "nothing before the countdown ends";
    EXPECT_EQ(cancel.alpha(), 1);

    time_.advance(0.01);
    ASSERT_EQ(payments(), 1u);
    const auto sent = client_.session->requests().back().httpBody;
    ASSERT_TRUE(sent);
    const auto body = platform::Json::parse(*sent);
    EXPECT_EQ(testsupport::field(body, {"paymentList"}),
              platform::Json::parse(R"([{"userPaymentMethodId":"c-7","amount":1990}])"));
    EXPECT_EQ(testsupport::field(body, {"installmentId"}), 33);
    EXPECT_FALSE(body.contains("password"));
    // The request state fades the button with alpha, while the error state sets isHidden, so the
    // tests of the two states read different properties.
    EXPECT_EQ(cancel.alpha(), 0) << "requesting: the cancel button goes";
    EXPECT_EQ(status(*screen), "\"" + kWaiting + "\"");
    EXPECT_EQ(analytics_.names(), std::vector<std::string>{"Payment Requested"})
        << "logged once per load";
}

// The 1.5 s run from the tap: nothing has opened at 1.49 s, and the card list is there at 1.5 s
// plus the transition. The further 10 s go far past the original 2.5 s, so a countdown that was
// still running would have posted by then.
TEST_F(OneClickScreenTest, ACancelStopsTheCountdownAndGoesToErrorNextOneAndAHalfSecondsLater) {
    auto screen = open();
    ASSERT_TRUE(screen);
    // Together with the transition inside open() this must stay below 2.5 s, or the payment would
    // already be posted and the button gone.
    time_.advance(1);
    ASSERT_TRUE(driver_.tap(*screen->customView()->cancelButton()));

    EXPECT_EQ(status(*screen), "\"" + kCancelling + "\"");
    EXPECT_EQ(screen->customView()->cancelButton()->alpha(), 0);
    EXPECT_FALSE(screen->viewModel()->isCountingDown());
    EXPECT_EQ(analytics_.names(),
              (std::vector<std::string>{"Payment Requested", "Payment Canceled"}));
    EXPECT_EQ(parametersOf(1).at("Price Paid"), "Int 1890");
    time_.advance(1.49);
    EXPECT_TRUE(screens_.builds().empty());

    time_.advance(0.01 + NavigationController::kTransitionDuration);
    ASSERT_EQ(screens_.builds().size(), 1u);
    EXPECT_EQ(screens_.builds()[0].kind, ScreenKind::listCards);
    EXPECT_EQ(screens_.builds()[0].step.context, (StepContext{{"origin", "oneclick"}}));
    time_.advance(10);
    EXPECT_EQ(payments(), 0u) << "no request ever";
}

// Payment Requested is logged even though no arguments could be read, with its installment absent,
// and Payment Received follows, marked as an error. Without arguments there is no errorNext, so
// the alert's button leaves the buyer on this screen.
TEST_F(OneClickScreenTest, UnreadableArgumentsShowTheErrorAndItsAlertAndNothingElseHappens) {
    auto screen = open(without("installment"));
    ASSERT_TRUE(screen);

    EXPECT_EQ(alertMessage(), Localization::errorMissingParameter());
    EXPECT_TRUE(screen->customView()->cancelButton()->isHidden());
    EXPECT_EQ(status(*screen), "\"\"") << "the error state, without a message";
    EXPECT_FALSE(screen->viewModel()->isCountingDown());
    EXPECT_EQ(analytics_.names(),
              (std::vector<std::string>{"Payment Requested", "Payment Received"}));
    EXPECT_EQ(parametersOf(0).at("Installment"), "Absent");
    EXPECT_EQ(parametersOf(1).at("Error"), "String \"TRUE\"");

    ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
    time_.advance(10);
    EXPECT_EQ(client_.session->requests().size(), 0u);
    EXPECT_TRUE(screens_.builds().empty()) << "\"OK\" goes nowhere";
}

struct OneClickFailure {
    const char* name;
    Reply reply;
    std::string alert;
};

// Whatever the cause, the alert's button leads to errorNext, the card list. The first reply brings
// a step of its own, validation/phone, which is not followed; its description is used for the
// alert. A 200 reply without a payload counts as a failure too.
TEST_F(OneClickScreenTest, EveryPaymentFailureShowsItsAlertThenGoesToErrorNext) {
    const std::vector<OneClickFailure> failures{
        {"a server error with its own step",
         Reply::body(400, R"({"message":{"description":"Cartão recusado"},)"
                          R"("next":"zembriopague://validation/phone"})"),
         "Cartão recusado"},
        {"a timeout", Reply::urlError(URLError::Code::timedOut), Localization::errorHttpTimeout()},
        {"an answer without payload", Reply::body(200, R"({"next":"zembriopague://finish"})"),
         Localization::errorMissingPayload()},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        auto screen = openAndWait();
        ASSERT_TRUE(screen);
        const auto built = screens_.builds().size();
        client_.replyTo(kPayment, c.reply);

        EXPECT_EQ(alertMessage(), c.alert);
        EXPECT_TRUE(screen->customView()->cancelButton()->isHidden());
        EXPECT_EQ(analytics_.names().back(), "Payment Received");
        EXPECT_EQ(parametersOf(analytics_.events().size() - 1).at("Error"), "String \"TRUE\"");

        ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
        time_.advance(1);
        ASSERT_EQ(screens_.builds().size(), built + 1);
        EXPECT_EQ(screens_.builds().back().kind, ScreenKind::listCards);
        EXPECT_TRUE(delegate_->calls.empty());
    }
}

struct OneClickHostAnswer {
    const char* name;
    const char* finish;
    std::function<PaymentAuthorizationResult()> result;
    std::string shown;
    const char* end;
    std::optional<std::string> error;
};

TEST_F(OneClickScreenTest, TheHostsAnswerShowsForHalfASecondThenEndsTheFlow) {
    const std::vector<OneClickHostAnswer> answers{
        {"authorized with a follow-up step, which is ignored",
         "zembriopague://finish?next=zembriopague%3A%2F%2Finstallments",
         [] { return PaymentAuthorizationResult::success(); },
         Localization::oneClickSuccessMessage(), "finish", std::nullopt},
        {"refused with a message", "zembriopague://finish",
         [] {
             return PaymentAuthorizationResult::failure(
                 PaymentAuthorizationError("Saldo insuficiente"));
         },
         "Saldo insuficiente", "abort", "Saldo insuficiente"},
    };
    for (const auto& c : answers) {
        SCOPED_TRACE(c.name);
        // Both cases share the delegate; without this the second would still see the calls of the
        // first.
        delegate_->calls.clear();
        auto screen = openAndWait();
        ASSERT_TRUE(screen);
        client_.answerRequestTo(kPayment, paid(c.finish));
        time_.advance(NavigationController::kTransitionDuration);
        ASSERT_TRUE(delegate_->answer);
        // This event reports the server's reply, before the host has decided. Payment Completed
        // follows the host's answer, even when that is a refusal.
        EXPECT_EQ(analytics_.names().back(), "Payment Received");
        EXPECT_EQ(parametersOf(analytics_.events().size() - 1).at("Error"), "String \"FALSE\"");

        delegate_->answer(c.result());
        EXPECT_EQ(status(*screen), "\"" + c.shown + "\"");
        EXPECT_EQ(analytics_.names().back(), "Payment Completed");
        time_.advance(0.49);
        EXPECT_EQ(delegate_->calls.size(), 1u);
        time_.advance(0.01 + NavigationController::kTransitionDuration);
        EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"authorize tok-1", c.end}));
        auto refusal =
            std::dynamic_pointer_cast<const PaymentAuthorizationError>(delegate_->lastError);
        EXPECT_EQ(refusal ? refusal->message : std::nullopt, c.error);
        EXPECT_TRUE(screens_.builds().empty()) << "no follow-up screen";
    }
}

// Checks ownership: once the holders of the flow are gone, a countdown that was under way must
// neither keep the model alive nor post a payment.
TEST_F(OneClickScreenTest, TheSheetClosedDuringTheCountdownPostsNoPaymentAndLetsTheModelGo) {
    std::weak_ptr<OneClickViewModel> model;
    {
        // The strong pointer lives in this block alone; held longer, it would keep the screen and
        // its model alive and the expiry check could not pass.
        auto screen = open();
        ASSERT_TRUE(screen);
        model = screen->viewModel();
    }
    time_.advance(1);
    // The buyer leaves through the close button's dialog; the host then closes the sheet.
    auto coordinator = std::dynamic_pointer_cast<NavigatableCoordinatorBase>(
        std::dynamic_pointer_cast<OneClickViewController>(navigation_->viewControllers()[0])
            ->delegate());
    ASSERT_TRUE(coordinator);
    coordinator->closeButtonTouched();
    time_.advance(platform::ui::kModalTransitionDuration);
    ASSERT_TRUE(driver_.tap(Localization::cancelSecondaryButtonTitle()));
    time_.advance(platform::ui::kModalTransitionDuration);
    EXPECT_EQ(delegate_->calls, std::vector<std::string>{"cancel"});
    // The places that can still lead to the screen are cleared one by one: the local coordinator,
    // the application's root, the global navigator and the fixture's two pointers. One left over
    // could keep the model alive.
    coordinator.reset();
    platform::ui::Application::shared().setRootViewController(nullptr);
    Core::setNavigator(nullptr);
    navigator_.reset();
    navigation_.reset();
    // Pending work may still hold references, so it runs before the model is checked.
    time_.runUntilIdle();

    EXPECT_TRUE(model.expired());
    // Long enough for a countdown that outlived its model to run out and post.
    time_.advance(10);
    EXPECT_EQ(payments(), 0u);
}

} // namespace
} // namespace tessaline::sheettest
