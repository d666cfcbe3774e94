/*
 * Checks how a flow ends on a finish or an abort step, and what the host's delegate hears of it. A
 * finish step that carries payment data first asks the host to authorize; the answer then goes to
 * the screen that posted the payment or, if no such screen asked, ends the flow as finished or
 * aborted. An abort step shows the server's message and reports the failure after the tap, or
 * reports it at once when there is no message or no screen. The finish tests give the host's
 * answer by hand, while the abort tests run a real screen on virtual time.
 */
#include "support/SheetTestSupport.hpp"

#include "flow/handlers/AbortHandler.hpp"
#include "flow/handlers/FinishHandler.hpp"
#include "flow/handlers/PaymentAuthorizationHandler.hpp"
#include "flow/navigation/NavigationError.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/PaymentAuthorizationError.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/PresentationController.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessaline::sheettest {
namespace {

using platform::ui::kModalTransitionDuration;

/// Keeps the completion of the authorization it is asked for, so the test answers as the host.
class AuthorizingDelegate : public RecordingDelegate {
public:
    void authorizePayment(const Payment& payment,
                          std::function<void(PaymentAuthorizationResult)> completion) override {
        // The base records the call, for example as "authorize tok-1", and gets a null completion;
        // the real one is kept for reply().
        RecordingDelegate::authorizePayment(payment, nullptr);
        answer = std::move(completion);
    }
    /// Answers as the host does, letting go of the completion.
    void reply(PaymentAuthorizationResult result) { std::exchange(answer, nullptr)(result); }

    std::function<void(PaymentAuthorizationResult)> answer;
};

/// A screen that posted the payment: it notes the host's answer it is handed.
class PaymentScreen : public Navigatable, public PaymentAuthorizationHandler {
public:
    // The navigation calls do nothing, since these tests only look at what reaches handle().
    void next(const Step&, bool) override {}
    void back() override {}
    void finish() override {}
    void abort(ErrorPtr) override {}
    void push(const Presentable&, bool) override {}
    void present(const Presentable&, bool, std::function<void()>) override {}
    void handle(const PaymentAuthorizationResult& authorizatinResult,
                std::optional<Step> next) override {
        // Both lists grow together, so results[i] and nexts[i] belong to the same answer.
        results.push_back(authorizatinResult.kind());
        nexts.push_back(next);
    }

    std::vector<PaymentAuthorizationResult::Kind> results;
    std::vector<std::optional<Step>> nexts;
};

// Gives null for a null error as well as for an error of another type. The pointer belongs to the
// ErrorPtr and is valid only as long as that keeps the error.
const NavigationError* navigationError(const ErrorPtr& error) {
    return dynamic_cast<const NavigationError*>(error.get());
}

// The payment data decides whether the host is asked. Without it the flow finishes directly, even
// though a payment screen asked and the step names a next one.
TEST(FinishHandlerTest, AFinishStepWithoutATokenFinishesWithoutAskingTheHost) {
    auto delegate = std::make_shared<AuthorizingDelegate>();
    FinishHandler::finish(Step(Module::finish, "", {{"next", "zembriopague://card"}}),
                          std::make_shared<PaymentScreen>(), delegate);
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"finish"});

    // Another module's step, or a delegate that has gone, does nothing.
    delegate->calls.clear();
    // The first call has a delegate but the wrong module; the other two have the right module and
    // no delegate, once with payment data and once without.
    FinishHandler::finish(Step(Module::abort, "", {{"paymentData", "tok"}}), nullptr, delegate);
    FinishHandler::finish(Step(Module::finish, "", {{"paymentData", "tok"}}), nullptr, nullptr);
    FinishHandler::finish(Step(Module::finish), nullptr, nullptr);
    EXPECT_TRUE(delegate->calls.empty());
}

// The screen gets the refusal as well as the acceptance, each with the follow-up step, and the
// delegate hears nothing more after the authorization request.
TEST(FinishHandlerTest, ThePaymentScreenReceivesTheHostsAnswerAndTheFollowUpStep) {
    struct Case {
        const char* name;
        std::optional<std::string> next;
        PaymentAuthorizationResult answer;
        std::optional<Module> followUp;
    };
    const Case cases[] = {
        {"accepted, with a follow-up", "zembriopague://card/list?a=1",
         PaymentAuthorizationResult::success(), Module::card},
        {"refused, with a follow-up", "zembriopague://card/list",
         PaymentAuthorizationResult::failure(PaymentAuthorizationError("Saldo insuficiente")),
         Module::card},
        {"follow-up of another scheme", "https://example.com/card",
         PaymentAuthorizationResult::success(), std::nullopt},
        {"follow-up that is no URL", "not a url at all %%", PaymentAuthorizationResult::success(),
         std::nullopt},
        {"no follow-up", std::nullopt, PaymentAuthorizationResult::success(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto delegate = std::make_shared<AuthorizingDelegate>();
        auto screen = std::make_shared<PaymentScreen>();
        StepContext context{{"paymentData", "tok-1"}};
        if (c.next)
            context["next"] = *c.next;

        FinishHandler::finish(Step(Module::finish, "", context), screen, delegate);
        EXPECT_EQ(delegate->calls, std::vector<std::string>{"authorize tok-1"});
        EXPECT_TRUE(screen->results.empty()) << "nothing happens before the host answers";
        // Must hold before reply(), which calls the stored completion without checking it.
        ASSERT_TRUE(delegate->answer);

        delegate->reply(c.answer);
        EXPECT_EQ(delegate->calls.size(), 1u) << "the screen ends the flow itself";
        ASSERT_EQ(screen->results.size(), 1u);
        EXPECT_EQ(screen->results[0], c.answer.kind());
        // Asserted rather than expected, because the module below is read through the optional and
        // needs it to be filled.
        ASSERT_EQ(screen->nexts[0].has_value(), c.followUp.has_value());
        if (c.followUp) {
            EXPECT_EQ(screen->nexts[0]->module, *c.followUp);
        }
    }
}

TEST(FinishHandlerTest, WithoutAPaymentScreenARefusalFailsAndAnAcceptanceSucceeds) {
    struct Case {
        const char* name;
        PaymentAuthorizationResult answer;
        // The delegate call that must follow the authorization request.
        std::string end;
        std::optional<std::string> hostMessage;
    };
    const Case cases[] = {
        {"accepted", PaymentAuthorizationResult::success(), "finish", std::nullopt},
        {"refused with a reason",
         PaymentAuthorizationResult::failure(PaymentAuthorizationError("Saldo insuficiente")),
         "abort", "Saldo insuficiente"},
        {"refused", PaymentAuthorizationResult::failure(PaymentAuthorizationError()), "abort",
         std::nullopt},
    };
    // Neither no screen nor a screen that posted no payment can show the answer.
    const std::shared_ptr<Navigatable> askers[] = {nullptr, ScreenCoordinator::make()};
    // Runs the three answers for each of the two askers, with a fresh delegate every time so that
    // the recorded calls start empty.
    for (const auto& asker : askers)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (asker ? ", from a screen" : ", from no screen"));
            auto delegate = std::make_shared<AuthorizingDelegate>();
            FinishHandler::finish(Step(Module::finish, "", {{"paymentData", "tok-2"}}), asker,
                                  delegate);
            ASSERT_TRUE(delegate->answer);

            delegate->reply(c.answer);

            EXPECT_EQ(delegate->calls, (std::vector<std::string>{"authorize tok-2", c.end}));
            if (c.end == "abort") {
                // The host gets back the type of error it gave, with its message unchanged: "Saldo
                // insuficiente" when there was a reason, and still none when there was not.
                auto* error =
                    dynamic_cast<const PaymentAuthorizationError*>(delegate->lastError.get());
                ASSERT_TRUE(error) << "the host gets its own refusal back";
                EXPECT_EQ(error->message, c.hostMessage);
            }
        }
}

class AbortHandlerTest : public FlowTest {
protected:
    tessaline::testing::UIDriver driver_;
};

// Showing the message and failing the flow are separate steps: the delegate hears nothing until
// the user has tapped "OK".
TEST_F(AbortHandlerTest, TheServersMessageIsShownAndTheFlowFailsOnlyOnTap) {
    auto screen = pushScreen();

    AbortHandler::abort(Step(Module::abort, "", {{"message", "Compra recusada"}}), delegate_,
                        screen);
    time_.advance(kModalTransitionDuration);

    auto alert = driver_.visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), std::nullopt);
    EXPECT_EQ(alert->message(), "Compra recusada");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), Localization::ok());
    EXPECT_EQ(alert->actions()[0]->style(), platform::ui::AlertAction::Style::defaultStyle);
    EXPECT_EQ(alert->view()->tintColor(), Palette::cerise());
    // More time passes with the alert already up, so an abort sent by a timer instead of the tap
    // would show here.
    time_.advance(60);
    EXPECT_TRUE(delegate_->calls.empty()) << "the alert waits for the user";

    ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
    time_.advance(kModalTransitionDuration);
    EXPECT_FALSE(driver_.visibleAlert());
    EXPECT_EQ(delegate_->calls, std::vector<std::string>{"abort"});
    ASSERT_TRUE(navigationError(delegate_->lastError));
    EXPECT_EQ(navigationError(delegate_->lastError)->kind(), NavigationError::Kind::abort);
}

// The alert needs both a message and a screen to show it on; each case takes one of them away.
TEST_F(AbortHandlerTest, WithoutAMessageOrAScreenTheFlowFailsAtOnce) {
    auto screen = pushScreen();
    struct Case {
        const char* name;
        StepContext context;
        std::shared_ptr<Coordinator> asker;
    };
    const Case cases[] = {
        {"no message", {}, screen},
        {"no screen", {{"message", "Compra recusada"}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate_->calls.clear();
        AbortHandler::abort(Step(Module::abort, "", c.context), delegate_, c.asker);
        // Checked before any time passes, which proves that the report does not wait for a
        // transition.
        EXPECT_EQ(delegate_->calls, std::vector<std::string>{"abort"});
        ASSERT_TRUE(navigationError(delegate_->lastError));
        EXPECT_EQ(navigationError(delegate_->lastError)->kind(), NavigationError::Kind::abort);
        // Gives an alert the time to come up, so that its absence below means something.
        time_.advance(kModalTransitionDuration);
        EXPECT_FALSE(driver_.visibleAlert());
    }
}

// Without anyone to report to, the message is not shown either, even with a screen at hand. A step
// of another module is ignored although the delegate is there.
TEST_F(AbortHandlerTest, WithTheDelegateGoneNothingIsReported) {
    auto screen = pushScreen();
    const Step step(Module::abort, "", {{"message", "Compra recusada"}});

    AbortHandler::abort(step, nullptr, screen);
    AbortHandler::abort(Step(Module::finish, "", {{"message", "x"}}), delegate_, screen);
    // One advance serves both calls above: an alert from either would be visible by now.
    time_.advance(kModalTransitionDuration);
    EXPECT_FALSE(driver_.visibleAlert());
    EXPECT_TRUE(delegate_->calls.empty());

    // A delegate that goes while the alert is up: the alert still closes.
    auto leaving = std::make_shared<RecordingDelegate>();
    AbortHandler::abort(step, leaving, screen);
    time_.advance(kModalTransitionDuration);
    // Gives up the test's reference with the alert already on screen. No record of calls is left
    // to read, so the check is that the tap still closes the alert.
    leaving.reset();
    ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
    time_.advance(kModalTransitionDuration);
    EXPECT_FALSE(driver_.visibleAlert());
}

} // namespace
} // namespace tessaline::sheettest
