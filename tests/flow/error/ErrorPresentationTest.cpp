/*
 * Checks how an error handed to a screen turns into an alert, and what follows the tap on "OK":
 * the navigation to the error's step if it has one, then the completion. Errors that have no text
 * for the user show nothing and leave the completion uncalled. The last test goes through the
 * screen's coordinator instead, which queues dialogs and alerts so that one shows at a time.
 * Transitions run on virtual time, so a test advances it after presenting or dismissing and only
 * then looks at the screen.
 */
#include "support/SheetTestSupport.hpp"

#include "flow/base/InfoViewConfiguration.hpp"
#include "flow/error/ViewController+Error.hpp"
#include "foundation/errors/InternalError.hpp"
#include "foundation/injection/Injector.hpp"
#include "foundation/networking/APIError.hpp"
#include "foundation/networking/DecodeError.hpp"
#include "foundation/networking/HTTPError.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/message/MessageView.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/PaymentAuthorizationError.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/Json.hpp>
#include <tessaline/platform/ui/PresentationController.hpp>

#include <memory>
#include <string>
#include <vector>

namespace tessaline::sheettest {
namespace {

using platform::ui::kModalTransitionDuration;

class ErrorPresentationTest : public FlowTest {
protected:
    // The base is set up before the push, and each test then starts with this one screen on the
    // stack.
    void SetUp() override {
        FlowTest::SetUp();
        screen_ = pushScreen();
    }

    /// Presents the error from the screen and lets the alert come up.
    void present(ErrorPtr error) {
        // The completion only leaves a mark in events_, so tests can tell whether, how often and
        // in which order it ran.
        presentError(screen_->screen(), std::move(error),
                     [this] { events_.push_back("completion"); });
        time_.advance(kModalTransitionDuration);
    }
    /// Taps "OK" and lets the alert go.
    void confirm() {
        // A failed assertion returns from this helper alone: the test goes on with the alert still
        // up and the time not advanced.
        ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
        time_.advance(kModalTransitionDuration);
    }

    std::shared_ptr<ScreenCoordinator> screen_;
    tessaline::testing::UIDriver driver_;
    std::vector<std::string> events_;
};

// Calls presentError directly, because its completion also has to note how many navigations had
// been requested by then.
TEST_F(ErrorPresentationTest, AServerErrorShowsItsOwnDescriptionAndGoesToItsStepAfterOK) {
    // The 99 stays if the completion never runs, which keeps that case apart from a completion
    // that ran before the navigation and would note 0.
    std::size_t navigatedBeforeCompletion = 99;
    presentError(screen_->screen(),
                 std::make_shared<APIError>("Código inválido, tente de novo", Step(Module::login)),
                 [&] {
                     events_.push_back("completion");
                     navigatedBeforeCompletion = navigator().requests.size();
                 });
    time_.advance(kModalTransitionDuration);

    auto alert = driver_.visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), std::nullopt);
    EXPECT_EQ(alert->message(), "Código inválido, tente de novo");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), Localization::ok());
    EXPECT_EQ(alert->view()->tintColor(), Palette::cerise());
    EXPECT_TRUE(navigator().requests.empty()) << "nothing moves before the user confirms";
    EXPECT_TRUE(events_.empty());

    auto& requests = navigator().requests;
    confirm();
    EXPECT_FALSE(driver_.visibleAlert());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].module, Module::login);
    // The request names no screen as its origin, although the error was presented from one.
    EXPECT_EQ(requests[0].from, nullptr);
    EXPECT_TRUE(requests[0].animated);
    EXPECT_EQ(events_, std::vector<std::string>{"completion"});
    EXPECT_EQ(navigatedBeforeCompletion, 1u) << "the completion follows the navigation";
    EXPECT_EQ(stack().size(), 1u) << "the screen under the alert stays";
}

// Two ways to have nowhere to go: an error without a step, and an error whose step can no longer
// be followed. Both still run the completion, so callers can rely on it after a confirmed alert.
TEST_F(ErrorPresentationTest, AServerErrorWithoutAStepOrAFlowOnlyCloses) {
    present(std::make_shared<APIError>("Tente mais tarde"));
    confirm();
    EXPECT_TRUE(navigator().requests.empty());
    EXPECT_EQ(events_, std::vector<std::string>{"completion"});

    // The flow is gone by the time the user confirms.
    present(std::make_shared<APIError>("Sessão expirada", Step(Module::login)));
    // The navigator goes between the presentation and the tap, so the step is known but nobody is
    // left to follow it.
    Core::setNavigator(nullptr);
    confirm();
    // The list is not cleared between the two halves, hence two entries: one from each confirmed
    // alert.
    EXPECT_EQ(events_, (std::vector<std::string>{"completion", "completion"}));
}

// These errors carry no step, so confirming them runs the completion and requests no navigation.
TEST_F(ErrorPresentationTest, TransportAndInternalErrorsShowTheKitsTexts) {
    struct Case {
        ErrorPtr error;
        std::string text;
    };
    const Case cases[] = {
        {HTTPError::timeout(), Localization::errorHttpTimeout()},
        {HTTPError::noInternetConnection(), Localization::errorHttpNoInternetConnection()},
        {HTTPError::networkConnectionLost(), Localization::errorHttpNetworkConnectionLost()},
        {HTTPError::generic(), Localization::errorGeneric()},
        {InternalError::missingPayload(), Localization::errorMissingPayload()},
        {InternalError::missingParameter(), Localization::errorMissingParameter()},
        {InternalError::passwordsDontMatch(), Localization::errorPasswordsDontMatch()},
        {InternalError::noStep(), Localization::errorNoStepFound()},
        // Not a key of the strings table: the same text in every language.
        {InternalError::missingPresentationContext(), "Missing presentation context"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error->description());
        // Starts each case with an empty list, so that exactly one completion is expected per
        // error.
        events_.clear();
        present(c.error);
        auto alert = driver_.visibleAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), c.text);
        // The alert is up at this point, but the completion must wait for the tap.
        EXPECT_TRUE(events_.empty());

        confirm();
        EXPECT_FALSE(driver_.visibleAlert());
        EXPECT_EQ(events_, std::vector<std::string>{"completion"});
    }
    // Checked once after the loop, since the requests and the stack add up over all the cases.
    EXPECT_TRUE(navigator().requests.empty());
    EXPECT_EQ(stack().size(), 1u);
}

// Having a message is not enough to be shown: the PaymentAuthorizationError here carries "Saldo
// insuficiente" and is still ignored, as is a null error. A caller must therefore not count on the
// completion for these.
TEST_F(ErrorPresentationTest, AnyOtherErrorShowsNothingAndNeverCompletes) {
    const ErrorPtr errors[] = {
        nullptr,
        DecodeError::couldntDecode(),
        std::make_shared<platform::json::DecodingError>(
            platform::json::DecodingError::Kind::dataCorrupted, platform::json::CodingPath{},
            "not JSON"),
        InjectionError::dependencyNotRegistered(),
        std::make_shared<PaymentAuthorizationError>("Saldo insuficiente"),
    };
    for (const auto& error : errors) {
        // The list holds a null error, so the description is only read when there is one.
        SCOPED_TRACE(error ? error->description() : "no error");
        present(error);
        EXPECT_FALSE(driver_.visibleAlert());
        // Looks for any presented controller, not just an alert, so another kind of presentation
        // would be noticed too.
        EXPECT_EQ(screen_->screen().presentedViewController(), nullptr);
    }
    // Lets everything still scheduled run, so that a completion that is merely late would be
    // caught as well.
    time_.runUntilIdle();
    EXPECT_TRUE(events_.empty());
}

// The platform shows one presentation at a time: what the screen's coordinator is asked while a
// dialog or an alert covers the screen waits for it to go, instead of being refused and lost.
TEST_F(ErrorPresentationTest, WhatTheCoordinatorIsAskedWhileTheScreenIsCoveredWaitsForItToGo) {
    // Runs both orders, because the queue has to work whichever kind of presentation came first.
    for (const bool dialogFirst : {true, false}) {
        SCOPED_TRACE(dialogFirst ? "an alert under a dialog" : "a dialog under an alert");
        events_.clear();
        // The dialog does not close by itself: its callback notes the answer and then dismisses
        // the message, which lets the waiting alert come up.
        auto dialog = [this] {
            screen_->presentMessage(
                std::make_shared<InfoViewConfiguration>(),
                [this] {
                    events_.push_back("dialog answered");
                    screen_->dismissMessage();
                },
                nullptr);
        };
        // The error has no step, so confirming it only notes the event and leaves the screen where
        // it is.
        auto alert = [this] {
            screen_->presentError(std::make_shared<APIError>("Senha incorreta"),
                                  [this] { events_.push_back("alert confirmed"); });
        };
        auto answerDialog = [this] {
            ASSERT_TRUE(driver_.tap(Localization::infoDisplayerModalPrimaryButtonTitle()));
            time_.advance(kModalTransitionDuration);
        };
        // Advances one more transition first, since answering only covered the dismissal and the
        // waiting presentation still has to come up. Exactly one of the two may then be visible:
        // shows(false) expects the message and no alert, shows(true) the reverse.
        auto shows = [this](bool alertUp) {
            time_.advance(kModalTransitionDuration);
            EXPECT_TRUE(screen_->isCovered());
            EXPECT_EQ(driver_.visibleAlert() != nullptr, alertUp) << driver_.dump();
            EXPECT_EQ(driver_.find<MessageView>() != nullptr, !alertUp) << driver_.dump();
        };

        if (dialogFirst) {
            // Both are asked for without any time passing in between, so the second request
            // arrives while the first is still coming up.
            dialog();
            alert();
            shows(false);
            answerDialog();
            shows(true);
            EXPECT_EQ(driver_.visibleAlert()->message(), "Senha incorreta");
            confirm();
        } else {
            alert();
            dialog();
            shows(true);
            confirm();
            shows(false);
            answerDialog();
        }
        time_.runUntilIdle();
        EXPECT_FALSE(screen_->isCovered());
        EXPECT_FALSE(driver_.visibleAlert());
        EXPECT_FALSE(driver_.find<MessageView>());
        // The answers arrive in the order of the requests: nothing was lost, and the second did
        // not overtake the first.
        EXPECT_EQ(events_,
                  (dialogFirst ? std::vector<std::string>{"dialog answered", "alert confirmed"}
                               : std::vector<std::string>{"alert confirmed", "dialog answered"}));
    }
}

} // namespace
} // namespace tessaline::sheettest
