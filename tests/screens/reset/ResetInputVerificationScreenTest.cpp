/*
 * Drives the password reset's CPF screen from typed digits to the next screen, once in the full
 * layout and once in the reduced one. The fixture starts a flow with a scripted client, navigates
 * to the screen and keeps hold of it. Its helpers hide whether a layout uses a button or the
 * keypad's done key, so one test body serves both. A request stays open until a test hands the
 * client a reply, and delays pass only as time_ is advanced, which lets the tests look at the
 * states in between.
 */
#include "analytics/AnalyticsTestSupport.hpp"
#include "support/ScreenTestSupport.hpp"
#include "support/SheetTestSupport.hpp"
#include "ui/components/KeypadTestSupport.hpp"

#include "foundation/identifiers/Auth.hpp"
#include "screens/reset/ResetInputVerificationCoordinator.hpp"
#include "screens/reset/ResetInputVerificationViewFull.hpp"
#include "screens/reset/ResetInputVerificationViewReduced.hpp"
#include "ui/generated/Localization.hpp"

#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/TestScreens.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/net/URLError.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>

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

constexpr const char* kPath = "reset/verification";
constexpr const char* kValidCpf = "12345678909";
constexpr const char* kShownCpf = "123.456.789-09";

/// A running flow over the real navigator and the built-in identity check, with test screens
/// for every other screen; the sheet's height picks the layout.
class ResetInputVerificationScreenTest : public SheetTest,
                                         public ::testing::WithParamInterface<SlideUpScale> {
protected:
    void SetUp() override {
        // The height has to be set before the flow starts, because the layout is chosen from it;
        // the last assertion confirms the choice.
        sheet_->height = GetParam();
        navigator_ = startFlow(delegate_, screentest::paymentInjector(client_.client), sheet_);
        navigation_ = navigator_->navigationCoordinator()->navigationController();
        navigator_->navigate(Step(Module::reset), nullptr, true);
        time_.advance(NavigationController::kTransitionDuration);
        const auto& stack = navigation_->viewControllers();
        // With an empty stack or another kind of screen, screen_ stays null and the assertion ends
        // SetUp, which keeps GoogleTest from running the test body.
        if (!stack.empty())
            screen_ = std::dynamic_pointer_cast<ResetInputVerificationViewController>(stack[0]);
        ASSERT_TRUE(screen_);
        ASSERT_EQ(reduced(), GetParam() == SlideUpScale::reduced);
    }

    bool reduced() const {
        return std::dynamic_pointer_cast<ResetInputVerificationViewReduced>(screen_->view()) !=
               nullptr;
    }
    /// Types the digits on the keyboard the layout shows.
    void type(const std::string& digits) {
        // The field is tapped first so that it takes the input. Digits are added to what it
        // already holds, so a caller that wants a new number must empty it before.
        ASSERT_TRUE(driver_.tap(*screen_->customView()->cpfInput()->textField()));
        for (char digit : digits) {
            if (reduced())
                ASSERT_TRUE(keypadtest::tapKey(driver_, KeyboardButtonType::value(digit - '0')));
            else
                ASSERT_TRUE(driver_.type(std::string(1, digit)));
        }
    }
    /// The layout's own way to send again: the button, or the keypad's done key.
    bool sendAgain() {
        // Tests that expect nothing to be sent ignore the result and count requests instead, while
        // the retry test insists on it.
        if (reduced())
            return keypadtest::tapKey(driver_, KeyboardButtonType::done());
        auto full = std::static_pointer_cast<ResetInputVerificationViewFull>(screen_->view());
        return driver_.tap(*full->button());
    }
    /// Whether the layout lets the user send: the button, or the keypad's done key.
    bool canSend() const {
        if (auto full = std::dynamic_pointer_cast<ResetInputVerificationViewFull>(screen_->view()))
            return full->button()->isEnabled();
        return std::static_pointer_cast<ResetInputVerificationViewReduced>(screen_->view())
            ->keyboard()
            ->isDoneEnabled();
    }
    /// The check's progress: "idle" or the status text.
    std::string progress() const {
        std::shared_ptr<StatusView> status;
        if (auto full = std::dynamic_pointer_cast<ResetInputVerificationViewFull>(screen_->view()))
            status = full->button()->statusView();
        else
            status = std::static_pointer_cast<ResetInputVerificationViewReduced>(screen_->view())
                         ->loading();
        // The text is returned in quotes, so a status that happened to read idle could not pass
        // for the hidden one.
        return status->isHidden() ? "idle" : "\"" + status->messageLabel()->text() + "\"";
    }
    // Answered requests stay in the count, so a test that sends more than once compares with an
    // earlier value.
    std::size_t requests() const { return client_.session->requests().size(); }
    std::optional<std::string> alertMessage() const {
        auto alert = driver_.visibleAlert();
        return alert ? alert->message() : std::nullopt;
    }

    // Members are built from the top down and destroyed from the bottom up, so the stores exist
    // before, and outlast, what is declared after them.
    tessaline::testing::TemporaryStores stores_;
    screentest::ScriptedClient client_;
    // The kind under test is left out of the replaced screens, so that the cast in SetUp finds the
    // real controller.
    TestScreens screens_{allScreenKindsBut({ScreenKind::resetInputVerification})};
    tessaline::testing::RecordedAnalytics analytics_;
    std::shared_ptr<FakeSheet> sheet_ = std::make_shared<FakeSheet>();
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    std::shared_ptr<StepNavigator> navigator_;
    std::shared_ptr<NavigationController> navigation_;
    std::shared_ptr<ResetInputVerificationViewController> screen_;
    tessaline::testing::UIDriver driver_;
};

TEST_P(ResetInputVerificationScreenTest, TheEleventhDigitSendsTheCpfAsShownThenTheFlowMovesOn) {
    auto coordinator =
        std::dynamic_pointer_cast<ResetInputVerificationCoordinator>(screen_->delegate());
    ASSERT_TRUE(coordinator);
    EXPECT_EQ(coordinator->preferredScale(), PreferredScale::flexible());
    EXPECT_TRUE(coordinator->canHaveBackNavigation());

    // Ten digits send nothing; the eleventh sends by itself, with no tap on a button or done key.
    type("1234567890");
    EXPECT_EQ(requests(), 0u);
    type("9");
    ASSERT_EQ(requests(), 1u);
    const auto sent = client_.session->requests()[0];
    EXPECT_TRUE(sent.url.path().ends_with(std::string("/") + kPath));
    // The body carries the punctuated form, 14 characters for the 11 digits typed.
    EXPECT_EQ(platform::Json::parse(*sent.httpBody), platform::Json({{"cpf", kShownCpf}}));
    EXPECT_EQ(progress(),
              "\"" + Localization::retrievePasswordInputVerificationPrimaryButtonLoading() + "\"");

    client_.answerRequestTo(
        kPath,
        R"({"next":"zembriopague://validation/code?mode=reset","payload":{"authToken":"tok-r"}})");
    // The token comes from the answer's payload; the user id is not in the answer and must be
    // there all the same.
    EXPECT_EQ(screentest::defaultsStore().get<Auth>(Persistence::authentication),
              (Auth{"user-1", "tok-r"}));
    EXPECT_EQ(progress(),
              "\"" + Localization::retrievePasswordInputVerificationPrimaryButtonSuccess() + "\"");
    // The success text gets half a second: at 0.49 no screen has been built, and the remaining
    // 0.01 plus the transition brings exactly one.
    time_.advance(0.49);
    EXPECT_TRUE(screens_.builds().empty());

    time_.advance(0.01 + NavigationController::kTransitionDuration);
    ASSERT_EQ(screens_.builds().size(), 1u);
    EXPECT_EQ(screens_.builds()[0].kind, ScreenKind::inputCode);
    EXPECT_TRUE(analytics_.events().empty());
}

TEST_P(ResetInputVerificationScreenTest, ACpfThatFailsItsCheckCanNeverBeSent) {
    // The first number has wrong check digits; the second has matching ones but is a single digit
    // repeated.
    for (const char* cpf : {"12345678900", "11111111111"}) {
        SCOPED_TRACE(cpf);
        type(cpf);
        EXPECT_FALSE(canSend());
        sendAgain();
        // Empties the field by looking at its text rather than by counting eleven strokes, since
        // the shown text can also hold punctuation. Without this the next number would be added to
        // the old one.
        while (!screen_->customView()->cpfInput()->textField()->text().empty())
            if (reduced())
                ASSERT_TRUE(keypadtest::tapKey(driver_, KeyboardButtonType::backspace()));
            else
                ASSERT_TRUE(driver_.backspace());
    }
    EXPECT_EQ(requests(), 0u);
}

/// A failed check and what its alert says.
struct Failure {
    // Also selects the expected text: the test compares it with "Timeout", so the two must change
    // together.
    const char* name;
    Reply reply;
    std::optional<std::string> alert; // none: the text of a missing payload
    // The screen that opens once OK is tapped; none when the user stays here.
    std::optional<ScreenKind> afterOk;
};

// Built once, on first use, and shared by the runs of both layouts. A next step without a payload
// counts as a failure, so the NoPayload answer opens nothing although it names a screen.
const std::vector<Failure>& failures() {
    // The one that opens another screen goes last: the others open none.
    static const std::vector<Failure> all{
        {"Timeout", Reply::urlError(URLError::Code::timedOut), std::nullopt, std::nullopt},
        {"NoPayload", Reply::body(200, R"({"next":"zembriopague://validation/code"})"),
         std::nullopt, std::nullopt},
        {"ServerError",
         Reply::body(400, R"({"message":{"description":"CPF não confere"},)"
                          R"("next":"zembriopague://validation/phone"})"),
         "CPF não confere", ScreenKind::inputPhone},
    };
    return all;
}

TEST_P(ResetInputVerificationScreenTest, EveryFailureShowsItsAlertAndKeepsTheCpfForARetry) {
    for (const auto& c : failures()) {
        SCOPED_TRACE(c.name);
        // The first round types the number, and its last digit sends it. Later rounds find the CPF
        // still in the field, where typing would add digits, so they use the layout's own way to
        // send.
        const auto before = requests();
        if (before == 0)
            type(kValidCpf);
        else
            ASSERT_TRUE(sendAgain());
        ASSERT_EQ(requests(), before + 1);
        client_.replyTo(kPath, c.reply);

        EXPECT_EQ(progress(), "idle");
        EXPECT_EQ(screen_->customView()->cpfInput()->textField()->text(), kShownCpf);
        const bool timedOut = std::string(c.name) == "Timeout";
        // Timeout falls back to the timeout text and NoPayload to the missing-payload text, while
        // ServerError shows the description the server sent.
        EXPECT_EQ(alertMessage(), c.alert.value_or(timedOut ? Localization::errorHttpTimeout()
                                                            : Localization::errorMissingPayload()));
        ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
        // Gives the alert time to go and a following screen time to be built before either outcome
        // is checked.
        time_.advance(1);
        EXPECT_TRUE(canSend());
        if (c.afterOk) {
            ASSERT_EQ(screens_.builds().size(), 1u);
            EXPECT_EQ(screens_.builds()[0].kind, *c.afterOk);
        } else {
            EXPECT_TRUE(screens_.builds().empty());
        }
    }
    EXPECT_TRUE(analytics_.events().empty());
}

TEST_P(ResetInputVerificationScreenTest, WhileTheCheckIsOnItsWayTheLayoutSendsNothingMore) {
    type(kValidCpf);
    ASSERT_EQ(requests(), 1u);
    // No reply has been given, so the first request is still open. The tap's own result does not
    // matter, only that the count stays at one.
    sendAgain();
    EXPECT_EQ(requests(), 1u);
}

// Runs the tests above once per layout; the returned word ends the test's name and has to differ
// between the two values.
INSTANTIATE_TEST_SUITE_P(Layouts, ResetInputVerificationScreenTest,
                         ::testing::Values(SlideUpScale::fullScreen, SlideUpScale::reduced),
                         [](const auto& info) {
                             return info.param == SlideUpScale::reduced ? "Reduced" : "Full";
                         });

} // namespace
} // namespace tessaline::sheettest
