/*
 * Drives the two layouts of the SMS code screen through one fixture whose bool parameter picks the
 * full layout or the reduced one. Keys go in through the keyboard of the layout under test and
 * states go in through render; results are read from the view dump, from the texts of buttons and
 * the status line, and from the calls the delegate recorded. The clock moves when a test advances
 * it, so delays can be checked just before and at their end. Tests common to both layouts come
 * first, then those of a single layout, which reuse the fixture under alias names.
 */
#include <gtest/gtest.h>

#include "platform/ui/UITestSupport.hpp"
#include "support/DumpPart.hpp"
#include "support/ScreenReadings.hpp"
#include "ui/components/KeypadTestSupport.hpp"

#include "screens/phone_and_code/InputCodeViewConfiguration.hpp"
#include "screens/phone_and_code/InputCodeViewFull.hpp"
#include "screens/phone_and_code/InputCodeViewReduced.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/style/Margin.hpp"

#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/Screen.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <memory>
#include <string>
#include <vector>

namespace tessaline {
namespace {

using keypadtest::tapKey;
using platform::ui::ViewController;
using testsupport::face;
using testsupport::joined;

/// Six empty code boxes, each line indented by `indent`.
std::vector<std::string> emptyBoxes(const std::string& indent) {
    // The dump indents two spaces per level, so the six-space DigitView lines are children of the
    // inner StackView. The result has 3 + 6 × 3 = 21 lines.
    std::vector<std::string> lines = {indent + "CodeInputView", indent + "  StackView",
                                      indent + "    StackView"};
    for (int i = 0; i < 6; ++i)
        for (const char* line : {"      DigitView", "        View", "        Label \"\""})
            lines.push_back(indent + line);
    return lines;
}

// Lets the expected dumps be written as list + emptyBoxes(...) + list. The left side is taken by
// value, so the caller's vector is never changed.
std::vector<std::string> operator+(std::vector<std::string> lines,
                                   const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// Turns each callback into a string in order of arrival, so one vector comparison checks which
// calls came, how often, in what order and with which code.
class RecordingDelegate : public InputCodeViewDelegate {
public:
    void userDidInput(const std::string& code) override { calls.push_back("input " + code); }
    void userDidRequestCode() override { calls.push_back("request"); }
    void userDidTouchTermsButton() override { calls.push_back("terms"); }
    void userDidTouchPolicyButton() override { calls.push_back("policy"); }

    std::vector<std::string> calls;
};

/// A layout of the SMS code screen with the sign-up texts as the root view of a 375×667
/// screen, its code input focused, reporting to a recording delegate.
class InputCodeViewTest : public uitest::UITest, public ::testing::WithParamInterface<bool> {
protected:
    // Sets exactly one of full_ and reduced_; the helpers below tell the layouts apart by testing
    // full_. The screen size is set before the view is built, and the input takes the focus last,
    // once the view is installed and queued work has run.
    InputCodeViewTest() {
        platform::ui::Screen::main().setBounds({0, 0, 375, 667});
        if (isFull())
            full_ = InputCodeViewFull::create(delegate_, InputCodeValidationViewConfiguration());
        else
            reduced_ =
                InputCodeViewReduced::create(delegate_, InputCodeValidationViewConfiguration());
        host_->setView(view());
        platform::ui::Application::shared().setRootViewController(host_);
        time_.runUntilIdle();
        code().becomeFirstResponder();
    }
    // Margin keeps its state outside the fixture, so it is reset here to keep one test's 375×667
    // screen from influencing the next.
    ~InputCodeViewTest() override { Margin::resetForTesting(); }

    static bool isFull() { return GetParam(); }
    // Both branches are converted by hand because neither layout's shared pointer converts to the
    // other's, which the conditional operator would need.
    platform::ui::ViewPtr view() const {
        return full_ ? platform::ui::ViewPtr(full_) : platform::ui::ViewPtr(reduced_);
    }
    InputCodeView& screen() const {
        return full_ ? static_cast<InputCodeView&>(*full_) : *reduced_;
    }
    BasicInput& code() const { return *screen().codeInput(); }

    /// Types on the layout's keyboard; '<' deletes.
    void type(const std::string& keys) {
        // An ASSERT in a helper leaves the helper but not the calling test, so a key that can't be
        // pressed stops the typing and the test runs on. For the keypad, key - '0' turns the
        // character into its value: '7' gives 7. Characters other than digits and '<' have no
        // meaning here.
        for (char key : keys) {
            if (full_)
                ASSERT_TRUE(key == '<' ? driver_.backspace() : driver_.type(std::string(1, key)));
            else
                ASSERT_TRUE(tapKey(driver_, key == '<' ? KeyboardButtonType::backspace()
                                                       : KeyboardButtonType::value(key - '0')));
        }
    }
    /// Whether the layout offers to submit: the primary button or the keypad's done key.
    bool canSubmit() const {
        // The keypad keeps a done flag and the key has its own enabled state; both must agree
        // before the reduced layout counts as ready.
        return full_ ? full_->button()->isEnabled()
                     : reduced_->keyboard()->isDoneEnabled() &&
                           reduced_->keyboard()->doneButton()->isEnabled();
    }
    /// The primary button or the done key.
    void submit() {
        if (full_)
            ASSERT_TRUE(driver_.tap(*full_->button()));
        else
            ASSERT_TRUE(tapKey(driver_, KeyboardButtonType::done()));
    }

    // Member initializers run before the constructor body, so the delegate and the host already
    // exist when the layout is created.
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    std::shared_ptr<ViewController> host_ = ViewController::create();
    std::shared_ptr<InputCodeViewFull> full_;
    std::shared_ptr<InputCodeViewReduced> reduced_;
    testing::UIDriver driver_;
};

TEST_P(InputCodeViewTest, TheSixthDigitSubmitsTheCodeWithoutATap) {
    type("12345");
    EXPECT_FALSE(canSubmit());
    EXPECT_TRUE(delegate_->calls.empty());

    // No pushing state is rendered after the send, which is why submission is still on offer at
    // the end.
    type("6");
    EXPECT_EQ(delegate_->calls, std::vector<std::string>{"input 123456"});
    EXPECT_TRUE(canSubmit());
    if (isFull()) {
        EXPECT_FALSE(driver_.firstResponder()) << "the keyboard goes down";
    }
}

TEST_P(InputCodeViewTest, DeletingADigitOfACompleteCodeOffersNoSubmissionAndSendsNothing) {
    type("123456");
    // Drops the "input 123456" that completing the code recorded, so the last check sees only what
    // the deletion causes.
    delegate_->calls.clear();
    // Completing the code can take the focus away, as the full layout does, and the deletion needs
    // a focused input.
    code().becomeFirstResponder();

    type("<");
    EXPECT_FALSE(canSubmit());
    EXPECT_TRUE(delegate_->calls.empty());
}

TEST_P(InputCodeViewTest, AfterAnErrorTheDigitsStayToSendAgainOrToChange) {
    type("123456");
    // The screen doesn't change state by itself after sending, so the test plays the owner's part:
    // sending first, then the failure.
    screen().render(InputCodeViewState::pushing());
    screen().render(InputCodeViewState::error(nullptr));
    EXPECT_EQ(code().text(), "123456");

    // The input is tapped before each use of a keyboard, since the send before it may have closed
    // the keyboard. The first round sends the unchanged 123456 again; in the second, "<" leaves
    // 12345 and "7" completes 123457, which goes out without a submit.
    ASSERT_TRUE(driver_.tap(code()));
    submit();
    ASSERT_TRUE(driver_.tap(code()));
    type("<7");
    EXPECT_EQ(delegate_->calls,
              (std::vector<std::string>{"input 123456", "input 123456", "input 123457"}));
}

TEST_P(InputCodeViewTest, TheResendButtonAsksForANewCode) {
    const auto& resend = full_ ? full_->resendButton() : reduced_->resendButton();
    ASSERT_TRUE(driver_.tap(*resend));
    EXPECT_EQ(delegate_->calls, std::vector<std::string>{"request"});
}

INSTANTIATE_TEST_SUITE_P(Layouts, InputCodeViewTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Full" : "Reduced"; });

using InputCodeViewFullTest = InputCodeViewTest;

// The dump is cut down to the layout's own part, so the window and the keyboard stay out of the
// comparison. The primary button is disabled because no digit has been typed yet.
TEST_P(InputCodeViewFullTest, ShowsTheTextsThePhoneTheBoxesTheTwoButtonsAndTheFooter) {
    screen().render(InputCodeViewState::initial("(11) 98765-4321"));
    EXPECT_EQ(
        testsupport::dumpPart(driver_.dump(), "InputCodeViewFull"),
        joined(std::vector<std::string>{
                   "InputCodeViewFull",
                   "  ScrollView",
                   "    View",
                   "      Label \"" + Localization::codeValidationTitle() + "\"",
                   "      Label \"" + Localization::codeValidationBody() + "\"",
                   "      Label \"(11) 98765-4321\"",
                   "      Button \"" + Localization::codeValidationSecondaryButtonTitle() + "\"",
                   "      Button \"" + Localization::codeValidationPrimaryButtonTitle() +
                       "\" [disabled]",
                   "      StackView",
               } +
               emptyBoxes("        ") +
               std::vector<std::string>{
                   "  TermsFooterView",
                   "    View",
                   "    StackView",
                   "      Button \"" + Localization::terms() + "\"",
                   "      View",
                   "      Button \"" + Localization::privacyPolicy() + "\"",
               }));
}

TEST_P(InputCodeViewFullTest, TheStatesShowOnTheButtonsAndCombineAsTheyArrive) {
    const auto& button = *full_->button();
    const auto& resend = *full_->resendButton();
    // `loading` ends at the closing quote and the checks append ", touches off" themselves, while
    // `resending` already carries that suffix.
    const std::string loading = "\"" + Localization::codeValidationPrimaryButtonLoading() + "\"";
    const std::string resending =
        "\"" + Localization::codeValidationSecondaryButtonLoading() + "\", touches off";

    screen().render(InputCodeViewState::pushing());
    EXPECT_EQ(face(button), loading + ", touches off");
    screen().render(InputCodeViewState::resendingCode());
    screen().render(InputCodeViewState::resentCode());
    EXPECT_EQ(face(button), loading + ", touches off") << "a resend leaves the code loading";
    EXPECT_EQ(face(resend), "normal");

    // The button is still loading from the first pushing state, so both buttons are busy here and
    // a single error has to bring both back.
    screen().render(InputCodeViewState::resendingCode());
    EXPECT_EQ(face(resend), resending);
    screen().render(InputCodeViewState::error(nullptr));
    EXPECT_EQ(face(button), "normal");
    EXPECT_EQ(face(resend), "normal");
}

TEST_P(InputCodeViewFullTest, TheSuccessShowsHalfASecondBeforeTheCompletionThenTheButtonReturns) {
    int completions = 0;
    screen().render(InputCodeViewState::pushing());
    // The completion captures a local by reference, which holds because the clock that fires it is
    // advanced only inside this test.
    screen().render(InputCodeViewState::updating([&completions] { ++completions; }));
    EXPECT_EQ(face(*full_->button()),
              "\"" + Localization::codeValidationPrimaryButtonSuccess() + "\", touches off");

    // Counted from the updating state: nothing at 0.49 s, the completion at 0.50 s, and at 1.00 s
    // the button is back to normal without a second completion.
    time_.advance(0.49);
    EXPECT_EQ(completions, 0);
    time_.advance(0.01);
    EXPECT_EQ(completions, 1);
    time_.advance(0.5);
    EXPECT_EQ(face(*full_->button()), "normal");
    EXPECT_EQ(completions, 1);
}

TEST_P(InputCodeViewFullTest, TheFootersLinksReachTheDelegate) {
    ASSERT_TRUE(driver_.tap(*full_->footer()->termsButton()));
    ASSERT_TRUE(driver_.tap(*full_->footer()->privacyButton()));
    EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"terms", "policy"}));
}

// The alias gives these tests a suite name of their own, so they get their own parameter list. It
// must hold true alone, because they dereference full_ without a check.
INSTANTIATE_TEST_SUITE_P(Layout, InputCodeViewFullTest, ::testing::Values(true),
                         [](const auto&) { return "Full"; });

using InputCodeViewReducedTest = InputCodeViewTest;

// Compares the whole dump, since the keypad hangs under "Keyboard", beside the window and not
// inside the layout. The done key starts disabled because the boxes are empty.
TEST_P(InputCodeViewReducedTest, ShowsTheBodyThePhoneTheBoxesAndTheResendButtonOverTheKeypad) {
    screen().render(InputCodeViewState::initial("(11) 98765-4321"));
    EXPECT_EQ(
        driver_.dump(),
        joined(std::vector<std::string>{
                   "Window",
                   "  InputCodeViewReduced",
                   "    Label \"" + Localization::codeValidationBody() + "\"",
                   "    Label \"(11) 98765-4321\"",
               } +
               emptyBoxes("    ") +
               std::vector<std::string>{
                   "    Button \"" + Localization::codeValidationSecondaryButtonTitle() + "\"",
                   "Keyboard",
                   "  NumericKeyboard",
                   "    StackView",
                   "      StackView",
                   "        KeyboardButton \"1\"",
                   "        KeyboardButton \"2\"",
                   "        KeyboardButton \"3\"",
                   "      StackView",
                   "        KeyboardButton \"4\"",
                   "        KeyboardButton \"5\"",
                   "        KeyboardButton \"6\"",
                   "      StackView",
                   "        KeyboardButton \"7\"",
                   "        KeyboardButton \"8\"",
                   "        KeyboardButton \"9\"",
                   "      StackView",
                   "        KeyboardButton [image=icon_keyboard_back]",
                   "        KeyboardButton \"0\"",
                   "        KeyboardButton [disabled, image=ico_keyboard_done_disabled]",
               }))
        << "the status line hides until a code is sent";
}

TEST_P(InputCodeViewReducedTest, TheStatusLineTakesTheResendButtonsPlaceWhileACodeIsVerified) {
    const auto& status = *reduced_->loading();
    const auto& resend = *reduced_->resendButton();
    EXPECT_TRUE(status.isHidden());

    screen().render(InputCodeViewState::pushing());
    EXPECT_TRUE(resend.isHidden());
    EXPECT_FALSE(status.isHidden());
    EXPECT_EQ(status.messageLabel()->text(), Localization::codeValidationPrimaryButtonLoading());

    screen().render(InputCodeViewState::error(nullptr));
    EXPECT_TRUE(status.isHidden());
    EXPECT_FALSE(resend.isHidden());
    EXPECT_EQ(face(resend), "normal");

    int completions = 0;
    // The error ended the first attempt, so a second one starts with pushing before its success is
    // shown. The status line then changes its message, and the completion comes at 0.50 s, not at
    // 0.49 s.
    screen().render(InputCodeViewState::pushing());
    screen().render(InputCodeViewState::updating([&completions] { ++completions; }));
    EXPECT_EQ(status.messageLabel()->text(), Localization::codeValidationPrimaryButtonSuccess());
    time_.advance(0.49);
    EXPECT_EQ(completions, 0);
    time_.advance(0.01);
    EXPECT_EQ(completions, 1);
}

// Typing the sixth digit accounts for the first "input 123456". The done key is then really
// tapped, as submit asserts, in the pushing and in the updating state without adding a call; after
// the error the same tap sends again.
TEST_P(InputCodeViewReducedTest, TheDoneKeySendsNothingMoreWhileACodeIsVerified) {
    type("123456");
    screen().render(InputCodeViewState::pushing());
    submit();
    screen().render(InputCodeViewState::updating(nullptr));
    submit();
    EXPECT_EQ(delegate_->calls, std::vector<std::string>{"input 123456"});

    screen().render(InputCodeViewState::error(nullptr));
    submit();
    EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"input 123456", "input 123456"}));
}

// These tests dereference reduced_ without a check, so false is the one value they can run with.
INSTANTIATE_TEST_SUITE_P(Layout, InputCodeViewReducedTest, ::testing::Values(false),
                         [](const auto&) { return "Reduced"; });

} // namespace
} // namespace tessaline
