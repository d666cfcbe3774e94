/*
 * Runs the trust-device screen inside a real navigator, in both layouts, and follows a choice from
 * the tap through the request and its answer to the alert or next screen and the analytics event.
 * The fixture first plants a token, a trust flag and a request header, so that tests can show the
 * screen leaves them alone. Tests then tap one of the two buttons, hand the scripted client an
 * answer and advance the clock in steps. A successful answer with a usable step opens the next
 * screen after half a second; the other answers here show an alert first.
 */
#include "analytics/AnalyticsTestSupport.hpp"
#include "support/ScreenReadings.hpp"
#include "support/ScreenTestSupport.hpp"
#include "support/SheetTestSupport.hpp"

#include "foundation/identifiers/Auth.hpp"
#include "screens/trust_device/TrustDeviceCoordinator.hpp"
#include "screens/trust_device/TrustDeviceViewFull.hpp"
#include "screens/trust_device/TrustDeviceViewReduced.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/navigation/CloseBarButton.hpp"

#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/TestScreens.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/net/URLError.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>
#include <tessaline/platform/ui/PresentationController.hpp>

#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tessaline::sheettest {
namespace {

using platform::net::URLError;
using platform::ui::NavigationController;
using screentest::Reply;
using tessaline::testing::TestScreens;
using testsupport::face;
using testsupport::reported;

constexpr const char* kPath = "device/trust";

/// A running flow over the real navigator and the built-in trust screen, with test screens for
/// every other screen; the sheet's height picks the layout.
class TrustDeviceScreenTest : public SheetTest, public ::testing::WithParamInterface<SlideUpScale> {
protected:
    void SetUp() override {
        // What this screen must leave alone.
        screentest::defaultsStore().write(Auth{"user-1", "tok-0"}, Persistence::authentication,
                                          StorageExpiry::never());
        screentest::defaultsStore().write(false, Persistence::deviceTrusted,
                                          StorageExpiry::never());
        // The header is planted along with the stored token because requests go out with it, and
        // expectTheStoreUntouched reads it back from them.
        client_.client->httpClient().add("Auth-Token", "tok-0");

        // Set before the flow starts, since the choice of layout depends on it.
        sheet_->height = GetParam();
        navigator_ = startFlow(delegate_, screentest::paymentInjector(client_.client), sheet_);
        navigation_ = navigator_->navigationCoordinator()->navigationController();
        navigator_->navigate(Step(Module::device, "trust"), nullptr, true);
        time_.advance(NavigationController::kTransitionDuration);
        const auto& stack = navigation_->viewControllers();
        if (!stack.empty())
            screen_ = std::dynamic_pointer_cast<TrustDeviceViewController>(stack[0]);
        // The stack is read only after the transition has run, and view_ is filled last because it
        // needs a screen that passed this assertion.
        ASSERT_TRUE(screen_);
        view_ = screen_->customView();
    }

    bool reduced() const {
        return std::dynamic_pointer_cast<TrustDeviceViewReduced>(screen_->view()) != nullptr;
    }
    Button& activate() const { return *view_->activateButton(); }
    Button& notNow() const { return *view_->notNowButton(); }
    std::size_t requests() const { return client_.session->requests().size(); }
    // An index past the last request throws. A request without a body gives an empty Json, which
    // equals neither of the expected choices.
    platform::Json sentBody(std::size_t index) const {
        const auto body = client_.session->requests().at(index).httpBody;
        return body ? platform::Json::parse(*body) : platform::Json();
    }
    std::vector<std::map<std::string, std::string>> events() const {
        std::vector<std::map<std::string, std::string>> all;
        for (const auto& event : analytics_.events()) {
            // An event with another name fails the test that asks, so the maps need not repeat the
            // name. The marketplace id is removed because the maps built by event() leave it out.
            EXPECT_EQ(event->name(), "Safe Device Screen - Button Clicked");
            auto parameters = tessaline::testing::describe(event->formattedParameters());
            parameters.erase("Marketplace Id");
            all.push_back(parameters);
        }
        return all;
    }
    // Builds what events() yields for one tap. For example, event("ALLOW", true, std::nullopt)
    // gives the button as String "ALLOW", the success as String "TRUE", which is text and not a
    // boolean, and the next screen as Absent.
    static std::map<std::string, std::string> event(const char* button, bool success,
                                                    std::optional<Step> next) {
        return {{"Button Clicked", "String \"" + std::string(button) + "\""},
                {"Success", success ? "String \"TRUE\"" : "String \"FALSE\""},
                {"Next Screen", next ? reported(*next) : "Absent"}};
    }
    /// The close button on the bar, when the screen shows one.
    std::shared_ptr<CloseBarButton> closeButton() const {
        // Null both for an empty left slot and for some other kind of bar button.
        return std::dynamic_pointer_cast<CloseBarButton>(
            screen_->navigationItem().leftBarButtonItem());
    }
    std::optional<std::string> alertMessage() const {
        auto alert = driver_.visibleAlert();
        return alert ? alert->message() : std::nullopt;
    }
    // Needs at least one request to have been made, as the header is read from the latest one, at
    // requests() - 1.
    void expectTheStoreUntouched() const {
        EXPECT_EQ(screentest::defaultsStore().get<Auth>(Persistence::authentication),
                  (Auth{"user-1", "tok-0"}));
        EXPECT_EQ(screentest::defaultsStore().get<bool>(Persistence::deviceTrusted), false);
        EXPECT_EQ(client_.header(requests() - 1, "Auth-Token"), "tok-0");
    }

    tessaline::testing::TemporaryStores stores_;
    screentest::ScriptedClient client_;
    TestScreens screens_{allScreenKindsBut({ScreenKind::trustDevice})};
    tessaline::testing::RecordedAnalytics analytics_;
    std::shared_ptr<FakeSheet> sheet_ = std::make_shared<FakeSheet>();
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    std::shared_ptr<StepNavigator> navigator_;
    std::shared_ptr<NavigationController> navigation_;
    std::shared_ptr<TrustDeviceViewController> screen_;
    // Typed by what both layouts share, so tests reach the two buttons without asking which layout
    // is shown.
    std::shared_ptr<TrustDeviceView> view_;
    tessaline::testing::UIDriver driver_;
};

TEST_P(TrustDeviceScreenTest, TheLayoutFollowsTheSheetAndTheScreenHasNoWayBackNorHelp) {
    EXPECT_EQ(reduced(), GetParam() == SlideUpScale::reduced);
    auto coordinator = std::dynamic_pointer_cast<TrustDeviceCoordinator>(screen_->delegate());
    ASSERT_TRUE(coordinator);
    EXPECT_EQ(coordinator->preferredScale(), PreferredScale::flexible());
    EXPECT_FALSE(coordinator->canHaveBackNavigation());
    const auto& item = screen_->navigationItem();
    EXPECT_TRUE(item.hidesBackButton());
    // At first there is no close button either; the other tests see one appear after an answer
    // that leads nowhere.
    EXPECT_FALSE(item.leftBarButtonItem());
    EXPECT_FALSE(item.rightBarButtonItem());
}

TEST_P(TrustDeviceScreenTest, EachChoiceIsSentThroughThePlainRoutineAndFollowsTheAnswer) {
    // Not now, answered without a step to follow: the screen stays, says so and can be closed.
    ASSERT_TRUE(driver_.tap(notNow()));
    ASSERT_EQ(requests(), 1u);
    const auto sent = client_.session->requests()[0];
    EXPECT_EQ(sent.httpMethod, "POST");
    EXPECT_TRUE(sent.url.path().ends_with(std::string("/") + kPath));
    EXPECT_EQ(sentBody(0), platform::Json({{"trusted", false}}));
    // Only the tapped button changes to its loading text and stops taking touches; the other keeps
    // its normal face.
    EXPECT_EQ(face(notNow()),
              "\"" + Localization::deviceTrustSecondaryButtonLoading() + "\", touches off");
    EXPECT_EQ(face(activate()), "normal");

    // The payload brings a new token but no next step. The screen must not take the token over,
    // and the missing step turns an otherwise successful answer into the generic alert.
    client_.answerRequestTo(kPath, R"({"payload":{"authToken":"tok-new"}})");
    EXPECT_EQ(face(notNow()), "normal");
    EXPECT_EQ(alertMessage(), Localization::errorGeneric());
    EXPECT_TRUE(closeButton());
    ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
    // Long enough for a delayed screen change to have happened, so an empty list of builds means
    // that none was started.
    time_.advance(1 + NavigationController::kTransitionDuration);
    EXPECT_TRUE(screens_.builds().empty());
    EXPECT_EQ(navigation_->viewControllers().back(), screen_);
    expectTheStoreUntouched();

    // Activate, answered with a next step: the next screen half a second later.
    ASSERT_TRUE(driver_.tap(activate()));
    ASSERT_EQ(requests(), 2u);
    EXPECT_EQ(sentBody(1), platform::Json({{"trusted", true}}));
    EXPECT_EQ(face(activate()),
              "\"" + Localization::deeviceTrustPrimaryButtonLoading() + "\", touches off");
    client_.answerRequestTo(kPath, R"({"next":"zembriopague://finalize","payload":{}})");
    EXPECT_EQ(face(activate()),
              "\"" + Localization::deviceTrustPrimaryButtonSuccess() + "\", touches off");
    // Two half-second stages follow the answer. The next screen is built at 0.5, with nothing yet
    // at 0.49, and the button gives up its success face by 1.0, when the new screen is already
    // there.
    time_.advance(0.49);
    EXPECT_TRUE(screens_.builds().empty());
    time_.advance(0.01);
    ASSERT_EQ(screens_.builds().size(), 1u);
    EXPECT_EQ(screens_.builds()[0].kind, ScreenKind::finalize);
    time_.advance(0.5);
    EXPECT_EQ(face(activate()), "normal");
    // This time the latest request was made after tok-new had arrived, so its header shows that
    // the old token is still in use.
    expectTheStoreUntouched();

    // The first answer counts as a success in its event although the user saw an alert: the server
    // did answer, and only the next screen is absent.
    EXPECT_EQ(events(), (std::vector<std::map<std::string, std::string>>{
                            event("NOT NOW", true, std::nullopt),
                            event("ALLOW", true, Step(Module::finalize)),
                        }));
}

TEST_P(TrustDeviceScreenTest, EveryFailureShowsAnAlertAndThenTheCloseButtonToLeave) {
    struct Case {
        const char* name;
        Reply reply;
        std::string alert;
        bool success; // the answer was an envelope, but names no step to follow
    };
    // A server that keeps failing, one answer after the other.
    const std::vector<Case> cases = {
        {"an HTML page", Reply::body(500, "<html><body>Internal Server Error</body></html>"),
         Localization::errorGeneric(), false},
        {"a cut envelope", Reply::body(200, R"({"next":"zembriopague://fina)"),
         Localization::errorGeneric(), false},
        {"a next that is no step",
         Reply::body(200, R"({"next":"https://shop.example/","payload":{}})"),
         Localization::errorGeneric(), true},
        {"the transport's timeout", Reply::urlError(URLError::Code::timedOut),
         Localization::errorHttpTimeout(), false},
        {"a server error", Reply::body(400, R"({"message":{"description":"Tente mais tarde"}})"),
         "Tente mais tarde", false},
    };
    // The rounds share one screen, so each has to dismiss its alert and wait out the dismissal
    // before the next tap on the same button.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(driver_.tap(activate()));
        client_.replyTo(kPath, c.reply);
        EXPECT_EQ(face(activate()), "normal");
        EXPECT_EQ(face(notNow()), "normal");
        EXPECT_EQ(alertMessage(), c.alert);
        // Earlier rounds have left their events in the list, so the last one is this round's.
        EXPECT_EQ(events().back(), event("ALLOW", c.success, std::nullopt));
        EXPECT_TRUE(closeButton());
        ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
        time_.advance(1 + platform::ui::kModalTransitionDuration);
    }
    EXPECT_TRUE(screens_.builds().empty());

    // The close button leads out of the flow through the leave dialog.
    auto close = closeButton();
    ASSERT_TRUE(close);
    ASSERT_TRUE(driver_.tap(*close));
    // The dialog gets its transition time before its button is tapped; if that tap fails, the dump
    // shows what was on screen instead.
    time_.advance(platform::ui::kModalTransitionDuration);
    ASSERT_TRUE(driver_.tap(Localization::cancelSecondaryButtonTitle())) << driver_.dump();
    // The whole list is compared, so the delegate must have heard this one call and no other, even
    // after five failures.
    EXPECT_EQ(delegate_->calls, std::vector<std::string>{"cancel"});
}

TEST_P(TrustDeviceScreenTest, AServerErrorsStepFollowsOk) {
    ASSERT_TRUE(driver_.tap(notNow()));
    client_.replyTo(kPath, Reply::body(400, R"({"message":{"description":"Tente mais tarde"},)"
                                            R"("next":"zembriopague://finalize"})"));
    EXPECT_EQ(alertMessage(), "Tente mais tarde");
    // The event reports no next screen, although the error names finalize.
    EXPECT_EQ(events().back(), event("NOT NOW", false, std::nullopt));
    ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
    // Covers both the alert's dismissal and the transition to the screen that follows it.
    time_.advance(1 + NavigationController::kTransitionDuration);
    ASSERT_EQ(screens_.builds().size(), 1u);
    EXPECT_EQ(screens_.builds()[0].kind, ScreenKind::finalize);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TrustDeviceScreenTest,
                         ::testing::Values(SlideUpScale::fullScreen, SlideUpScale::reduced),
                         [](const auto& info) {
                             // GoogleTest needs a suffix that is unique within the suite and made
                             // of letters, digits or underscores.
                             return info.param == SlideUpScale::reduced ? "Reduced" : "Full";
                         });

} // namespace
} // namespace tessaline::sheettest
