/*
 * Checks on several screens that a second way of sending, tried while the first request is
 * unanswered, adds no request and opens no second screen. A case holds the step to show, the
 * sheet's height and two actions; the fixture starts the flow, shows the step and offers the
 * typing and tapping those actions use. The one test runs the first action, then the second, and
 * after that answers the request and moves the clock on. The verdict comes from two counts:
 * requests in the client's session and screens built after the first.
 */
#include "support/ScreenTestSupport.hpp"
#include "support/SheetTestSupport.hpp"
#include "ui/components/KeypadTestSupport.hpp"

#include "screens/password/PendingFirstEntry.hpp"
#include "screens/trust_device/TrustDeviceView.hpp"
#include "screens/welcome/WelcomeViewReduced.hpp"
#include "ui/components/BasicInput.hpp"

#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/TestScreens.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/NavigationController.hpp>
#include <tessaline/platform/ui/PresentationController.hpp>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace tessaline::sheettest {
namespace {

using platform::ui::NavigationController;
using tessaline::testing::TestScreens;

// Declared ahead because the two need each other: SecondSend's functions take the fixture by
// reference, and the fixture has SecondSend as its parameter type.
class OneSendTest;

/// A screen, a way of sending from it, and a second way tried while the request is under way.
struct SecondSend {
    // Becomes the last part of the test's name, so it must be unique in the list and hold just
    // letters, digits and underscores.
    const char* name;
    Step step;
    SlideUpScale sheet;
    // Must leave exactly one request unanswered, or the test stops before the second action.
    std::function<void(OneSendTest&)> send;
    std::function<void(OneSendTest&)> again;
};

// Googletest finds this by argument type and prints the case's name in its messages instead of the
// struct's bytes.
void PrintTo(const SecondSend& c, std::ostream* out) {
    *out << c.name;
}

/// The case's screen as the flow's first screen on the real navigator, with test screens for
/// every screen it may lead to; the buyer types and taps through the UI driver.
class OneSendTest : public SheetTest, public ::testing::WithParamInterface<SecondSend> {
protected:
    void SetUp() override {
        sheet_->height = GetParam().sheet;
        navigator_ = startFlow(delegate_, screentest::paymentInjector(client_.client), sheet_);
        navigator_->navigate(GetParam().step, nullptr, true);
        // Both durations pass before the test acts, so that its taps meet a screen at rest.
        time_.advance(NavigationController::kTransitionDuration +
                      platform::ui::kModalTransitionDuration);
    }
    // PendingFirstEntry is reset through a static call, so what it holds outlives the fixture;
    // without this a password case could leave its entry to the next test.
    void TearDown() override { PendingFirstEntry::resetForTesting(); }

public:
    /// Makes the screen's input the one typed into.
    void focus() {
        // Looked up on each call and not kept, because the screen can change between two entries.
        auto input = driver_.find<BasicInput>();
        ASSERT_TRUE(input) << driver_.dump();
        if (driver_.firstResponder() != input->textField())
            driver_.tap(*input);
        // A tap on the input as a whole may leave its text field without focus; the second tap
        // then goes to the field itself.
        if (driver_.firstResponder() != input->textField())
            driver_.tap(*input->textField());
        ASSERT_EQ(driver_.firstResponder(), input->textField()) << driver_.dump();
    }
    bool keypadShows() const { return !driver_.findAll<KeyboardButton>().empty(); }
    /// Types on the keyboard that shows: the kit's keypad or the system's.
    void type(const std::string& digits) {
        focus();
        for (char digit : digits) {
            // The keyboard is checked again at each digit. '4' - '0' gives 4, the value of the key
            // to tap, so the text may hold only the characters 0 to 9.
            if (keypadShows())
                ASSERT_TRUE(keypadtest::tapKey(driver_, KeyboardButtonType::value(digit - '0')));
            else
                ASSERT_TRUE(driver_.type(std::string(1, digit)));
        }
    }
    /// Deletes the last digit and types it again.
    void retypeLast(char digit) {
        // The digit passed must equal the one deleted, so that a complete entry becomes complete a
        // second time with the same value: "123456" goes to "12345" and back to "123456".
        focus();
        if (keypadShows())
            ASSERT_TRUE(keypadtest::tapKey(driver_, KeyboardButtonType::backspace()));
        else
            ASSERT_TRUE(driver_.backspace());
        type(std::string(1, digit));
    }
    /// The system keyboard's done (return) key, on the field tapped again.
    void pressDone() {
        focus();
        // The result is not asserted: the test judges by the number of requests, whether or not
        // the press is accepted.
        driver_.pressReturn();
    }
    // Unlike pressDone(), this does not focus the input first; the kit's keypad has to be showing
    // already.
    void doneKey() { ASSERT_TRUE(keypadtest::tapKey(driver_, KeyboardButtonType::done())); }
    void advance(double seconds) { time_.advance(seconds); }
    tessaline::testing::UIDriver& driver() { return driver_; }

protected:
    std::size_t requests() const { return client_.session->requests().size(); }

    tessaline::testing::TemporaryStores stores_;
    screentest::ScriptedClient client_;
    // The kinds left out get their real screens, the others a test screen that is recorded when
    // built. A case for a new screen needs its kind in this list, or the case would run on a test
    // screen.
    TestScreens screens_{allScreenKindsBut({ScreenKind::inputCode, ScreenKind::password,
                                            ScreenKind::resetInputVerification, ScreenKind::welcome,
                                            ScreenKind::trustDevice})};
    std::shared_ptr<FakeSheet> sheet_ = std::make_shared<FakeSheet>();
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    std::shared_ptr<StepNavigator> navigator_;
    tessaline::testing::UIDriver driver_;
};

TEST_P(OneSendTest, ASecondWayOfSendingWhileTheFirstIsUnderWaySendsNothingAndGoesOnOnce) {
    GetParam().send(*this);
    // Checked before the second action, since a count of one afterwards says nothing if the first
    // action had sent none.
    ASSERT_EQ(requests(), 1u) << driver_.dump();
    GetParam().again(*this);
    EXPECT_EQ(requests(), 1u);

    client_.answer(R"({"next":"zembriopague://finalize","payload":{}})");
    // The second beyond the transition gives a delayed send or a repeated navigation time to show
    // before the counts are read.
    time_.advance(1 + NavigationController::kTransitionDuration);
    EXPECT_EQ(requests(), 1u);
    // The case's own screen is a real one and so is not among the builds; two entries here would
    // mean that the flow moved on twice.
    ASSERT_EQ(screens_.builds().size(), 1u);
    EXPECT_EQ(screens_.builds()[0].kind, ScreenKind::finalize);
}

const std::string kCode = "123456";
const std::string kEntry = "4817";
const std::string kCpf = "12345678909";

Step codeStep() {
    return Step(Module::validation, "code", {{"phone", "(11) 98765-4321"}, {"mode", "signIn"}});
}
Step passwordStep(const char* mode) {
    return Step(Module::pin, std::nullopt, {{"mode", mode}});
}

// Typing is the whole action: the last digit completes the code and sends it, with no key pressed.
// typeCpf() relies on the same.
void typeCode(OneSendTest& t) {
    t.type(kCode);
}
void retypeCode(OneSendTest& t) {
    t.retypeLast(kCode.back());
}
/// The first entry, then the same digits on the confirmation, which posts them.
void confirmPassword(OneSendTest& t) {
    t.type(kEntry);
    // The clock has to pass the transition before the second entry, because type() looks for the
    // input among what shows at that moment.
    t.advance(0.1 + NavigationController::kTransitionDuration);
    t.type(kEntry);
    t.advance(0.1);
}
void typeCpf(OneSendTest& t) {
    t.type(kCpf);
}
void retypeCpf(OneSendTest& t) {
    t.retypeLast(kCpf.back());
}
void pressDone(OneSendTest& t) {
    t.pressDone();
}
void doneKey(OneSendTest& t) {
    t.doneKey();
}

// The full-screen cases use pressDone() for the done key, the reduced one doneKey(), as the
// keyboards differ.
INSTANTIATE_TEST_SUITE_P(
    Screens, OneSendTest,
    ::testing::Values(
        SecondSend{"SmsCodeFullDoneKey", codeStep(), SlideUpScale::fullScreen, typeCode, pressDone},
        SecondSend{"SmsCodeFullDigitTypedAgain", codeStep(), SlideUpScale::fullScreen, typeCode,
                   retypeCode},
        SecondSend{"SmsCodeReducedDigitTypedAgain", codeStep(), SlideUpScale::reduced, typeCode,
                   retypeCode},
        SecondSend{"SmsCodeReducedDoneKey", codeStep(), SlideUpScale::reduced, typeCode, doneKey},
        SecondSend{"PasswordConfirmationFullDoneKey", passwordStep("register"),
                   SlideUpScale::fullScreen, confirmPassword, pressDone},
        SecondSend{"ResetPasswordConfirmationFullDoneKey", passwordStep("reset"),
                   SlideUpScale::fullScreen, confirmPassword, pressDone},
        SecondSend{"ResetPasswordConfirmationReducedDigitTypedAgain", passwordStep("reset"),
                   SlideUpScale::reduced, confirmPassword,
                   [](OneSendTest& t) { t.retypeLast(kEntry.back()); }},
        SecondSend{"CpfCheckFullDoneKey", Step(Module::reset), SlideUpScale::fullScreen, typeCpf,
                   pressDone},
        SecondSend{"CpfCheckFullDigitTypedAgain", Step(Module::reset), SlideUpScale::fullScreen,
                   typeCpf, retypeCpf},
        SecondSend{"CpfCheckReducedDigitTypedAgain", Step(Module::reset), SlideUpScale::reduced,
                   typeCpf, retypeCpf},
        // A finger on another account while the card is tapped, lifted once the request runs.
        SecondSend{"WelcomeAnotherAccountWhileContinuing",
                   Step(Module::welcome, std::nullopt,
                        {{"phone", "(11) 98765-4321"},
                         {"name", "Ana"},
                         {"otherLink", "zembriopague://validation/phone?mode=signIn"}}),
                   SlideUpScale::reduced,
                   [](OneSendTest& t) {
                       auto view = t.driver().find<WelcomeViewReduced>();
                       ASSERT_TRUE(view);
                       // Pressed but not lifted, so this touch begins before any request exists;
                       // the tap on the cell then sends.
                       ASSERT_TRUE(t.driver().press(*view->useAnotherAccountButton()));
                       ASSERT_TRUE(t.driver().tap(*view->welcomeCell()));
                   },
                   [](OneSendTest& t) {
                       auto view = t.driver().find<WelcomeViewReduced>();
                       ASSERT_TRUE(view);
                       // Ends the touch begun in the first action, which a check made just at
                       // touch-down would let through.
                       t.driver().release(*view->useAnotherAccountButton());
                   }},
        SecondSend{"TrustDeviceBothButtons", Step(Module::device, "trust"),
                   SlideUpScale::fullScreen,
                   [](OneSendTest& t) {
                       auto view = t.driver().find<TrustDeviceView>();
                       ASSERT_TRUE(view);
                       ASSERT_TRUE(t.driver().tap(*view->activateButton()));
                   },
                   [](OneSendTest& t) {
                       auto view = t.driver().find<TrustDeviceView>();
                       ASSERT_TRUE(view);
                       t.driver().tap(*view->notNowButton());
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessaline::sheettest
