/*
 * Checks an input that shows typed digits as filled or empty circles and never as text. The driver
 * types, deletes, pastes or taps keypad keys; the input updates its digits and circles and reports
 * to the Owner, first the value and then the validity. Tests compare the input's part of the
 * screen dump with circles(), and the message line with line(). Others cover hints and errors,
 * focus, the shake, clearing, and whether the keypad and the system keyboard end in the same
 * state.
 */
#include "platform/ui/UITestSupport.hpp"

#include "DigitInputTestSupport.hpp"

#include "ui/components/HiddenDigitsInput.hpp"
#include "ui/components/NumericKeyboard.hpp"
#include "ui/style/Palette.hpp"
#include "ui/validator/DigitCountValidator.hpp"

#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tessaline {
namespace {

using digittest::Owner;
using digittest::dumpPart;
using platform::ui::Application;
using platform::ui::Color;
using platform::ui::ViewController;
using testing::UIDriver;

// The input's dump with `filled` of its four circles filled, and the message line if shown.
std::string circles(std::size_t filled, std::optional<std::string> message = std::nullopt) {
    std::string out = "HiddenDigitsInput\n"
                      "  StackView\n"
                      "    StackView\n";
    // Circles fill from the left: with filled = 2, indexes 0 and 1 read "filled" and 2 and 3 read
    // "empty".
    for (std::size_t i = 0; i < 4; ++i)
        out += std::string("      HiddenDigitView [") + (i < filled ? "filled" : "empty") +
               "]\n"
               "        View\n";
    // No message means the line is hidden and absent from the dump. A message with empty text is
    // different: it still prints the container and its label.
    if (message)
        out += "    View\n"
               "      Label \"" +
               *message + "\"\n";
    return out;
}

class HiddenDigitsInputTest : public uitest::UITest {
protected:
    HiddenDigitsInputTest() {
        Application::shared().setRootViewController(screen_);
        screen_->view()->addSubview(input_);
        input_->setDelegate(owner_);
        // With this validator the four-digit input turns valid on its fourth digit and is invalid
        // below that.
        input_->setValidator(std::make_shared<PasswordValidator>());
    }
    // The reset is a static call, not tied to input_, so it runs after every test, including those
    // that never shook anything.
    ~HiddenDigitsInputTest() override { Shakeable::resetForTesting(); }

    std::string shown() const { return dumpPart(driver_.dump(), "HiddenDigitsInput"); }

    // The message line as (text, colour, shown), with the stored hint.
    std::tuple<std::string, Color, bool, std::optional<std::string>> line() const {
        // The label's text and the stored hint are read separately because they can differ: an
        // error replaces the text while the hint stays stored for later.
        return {input_->messageLabel()->text(), input_->messageLabel()->textColor(),
                !input_->messageContainer()->isHidden(), input_->message()};
    }

    std::shared_ptr<ViewController> screen_ = ViewController::create();
    // Some tests replace this input by a new one. The replacement has no delegate or validator
    // unless the test sets them, and is on screen only if the test adds it.
    HiddenDigitsInputPtr input_ = HiddenDigitsInput::create(HiddenDigitsInput::Style::small, 4);
    std::shared_ptr<Owner> owner_ = std::make_shared<Owner>();
    UIDriver driver_;
};

TEST_F(HiddenDigitsInputTest, TheScreenShowsFilledAndEmptyCirclesAndNeverADigit) {
    EXPECT_EQ(shown(), circles(0)) << "the message line is hidden until the first message";

    ASSERT_TRUE(driver_.tap(*input_));
    ASSERT_TRUE(driver_.type("90"));
    EXPECT_EQ(input_->text(), "90");
    const auto screen = shown();
    EXPECT_EQ(screen, circles(2));
    // The input's own part may contain no digit at all, while the whole dump is searched only for
    // the typed pair, as other views could rightly show digits.
    EXPECT_EQ(screen.find_first_of("0123456789"), std::string::npos);
    EXPECT_EQ(driver_.dump().find("90"), std::string::npos);
    EXPECT_TRUE(input_->textField()->isSecureTextEntry());

    // The dump ran a layout pass: every circle has its border, the filled ones their fill.
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto& circle = *input_->digitViews()[i]->digitView();
        EXPECT_EQ(circle.layer().borderColor(), Palette::greyishBrown());
        EXPECT_EQ(circle.layer().borderWidth(), 1);
        EXPECT_EQ(circle.layer().cornerRadius(), 7.5);
        EXPECT_EQ(circle.backgroundColor(), i < 2 ? Palette::greyishBrown() : Color::clear());
    }
}

TEST_F(HiddenDigitsInputTest, AFifthDigitAndADeleteOnEmptyChangeAndReportNothing) {
    ASSERT_TRUE(driver_.tap(*input_));
    // The driver reports success although the fifth digit is refused, so only the text and the log
    // reveal the refusal.
    ASSERT_TRUE(driver_.type("12345"));
    EXPECT_EQ(input_->text(), "1234");
    EXPECT_EQ(shown(), circles(4));
    // Each accepted digit logs two entries, so four digits give eight and the fifth adds none.
    EXPECT_EQ(owner_->take(),
              (std::vector<std::string>{"value 1", "valid false", "value 12", "valid false",
                                        "value 123", "valid false", "value 1234", "valid true"}));

    // Five deletes meet four digits: the first four each log a pair, the last of them with an
    // empty value, and the fifth finds nothing to delete and logs nothing.
    for (int i = 0; i < 5; ++i)
        driver_.backspace();
    EXPECT_EQ(input_->text(), "");
    EXPECT_EQ(shown(), circles(0));
    EXPECT_EQ(owner_->take(),
              (std::vector<std::string>{"value 123", "valid false", "value 12", "valid false",
                                        "value 1", "valid false", "value ", "valid false"}));
}

TEST_F(HiddenDigitsInputTest, APasteOfDigitsFillsTheCirclesAndAnyOtherIsRefusedWhole) {
    ASSERT_TRUE(driver_.tap(*input_));
    // "12a" and "1.2" contain digits but must leave none behind: one foreign character rejects the
    // entire paste.
    for (const char* refused : {"+1", "12a", "1.2"})
        ASSERT_TRUE(driver_.paste(refused));
    EXPECT_EQ(input_->text(), "");
    EXPECT_TRUE(owner_->take().empty());

    ASSERT_TRUE(driver_.paste("987654"));
    // Six digits are pasted and the first four kept, 9876. Each of these logs a value and a
    // validity, which makes the eight entries below.
    EXPECT_EQ(input_->text(), "9876");
    EXPECT_EQ(owner_->log.size(), 8u) << "each digit reported as if typed";
    EXPECT_EQ(owner_->log.back(), "valid true");
}

TEST_F(HiddenDigitsInputTest, EachMessageSetsTheLineAsItsKindSays) {
    const Color none = Color::black(); // a platform label's default
    using Line = std::tuple<std::string, Color, bool, std::optional<std::string>>;
    struct Case {
        const char* name;
        std::vector<std::optional<InputMessage>> messages;
        Line line;
    };
    const auto hint = InputMessage::hint("Digite sua senha");
    const auto error = InputMessage::error("Senha incorreta");
    // The last element of each expected line is the stored hint. Only a hint changes it: after an
    // error or an absent message the earlier hint is still there, and without an earlier hint it
    // stays empty. An absent message clears the text and colour but still leaves the line shown.
    const std::vector<Case> cases = {
        {"a hint", {hint}, {"Digite sua senha", Palette::greyishBrown(), true, "Digite sua senha"}},
        {"an error after a hint",
         {hint, error},
         {"Senha incorreta", Palette::lipstick(), true, "Digite sua senha"}},
        {"an error alone", {error}, {"Senha incorreta", Palette::lipstick(), true, std::nullopt}},
        {"none after a hint", {hint, std::nullopt}, {"", none, true, "Digite sua senha"}},
        {"none at first", {std::nullopt}, {"", none, true, std::nullopt}},
        {"a second hint",
         {hint, InputMessage::hint("Outra")},
         {"Outra", Palette::greyishBrown(), true, "Outra"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh input per case keeps a hint stored by one case from leaking into the next.
        input_ = HiddenDigitsInput::create(HiddenDigitsInput::Style::big, 4);
        // Before the first message the line is hidden and still has the colour of the hint label
        // style, not the platform default.
        EXPECT_EQ(line(), (Line{"", Label(Label::Style::hint).textColor(), false, std::nullopt}));
        for (const auto& message : c.messages)
            input_->setMessage(message);
        EXPECT_EQ(line(), c.line);
    }
}

TEST_F(HiddenDigitsInputTest, HideMessageHidesTheLineAndKeepsWhatItHeld) {
    input_->setMessage(InputMessage::hint("Digite sua senha"));
    input_->setMessage(InputMessage::error("Senha incorreta"));
    EXPECT_EQ(shown(), circles(0, "Senha incorreta"));

    input_->hideMessage();
    EXPECT_EQ(shown(), circles(0));
    // The text and colour of the error stay in the label; hiding changes only the visibility.
    EXPECT_EQ(line(), std::tuple("Senha incorreta", Palette::lipstick(), false,
                                 std::optional<std::string>("Digite sua senha")));
}

TEST_F(HiddenDigitsInputTest, FocusBringsTheLastHintBackOverAnErrorAndLeavesAnErrorWithoutOne) {
    struct Case {
        const char* name;
        bool hintShown;
        bool hidden;
        std::string expected;
    };
    for (const auto& c : std::vector<Case>{
             {"after a hint", true, false, "Digite sua senha"},
             {"after a hint, the line hidden", true, true, "Digite sua senha"},
             {"without a hint", false, false, "Senha incorreta"},
         }) {
        SCOPED_TRACE(c.name);
        // The previous input leaves the screen first, so the dump holds a single HiddenDigitsInput
        // and the tap reaches the new one.
        input_->removeFromSuperview();
        input_ = HiddenDigitsInput::create(HiddenDigitsInput::Style::small, 4);
        screen_->view()->addSubview(input_);
        if (c.hintShown)
            input_->setMessage(InputMessage::hint("Digite sua senha"));
        input_->setMessage(InputMessage::error("Senha incorreta"));
        if (c.hidden)
            input_->hideMessage();

        ASSERT_TRUE(driver_.tap(*input_));
        EXPECT_EQ(driver_.firstResponder(), input_->textField());
        // Focus also brings back a hidden line. With no stored hint there is nothing to restore,
        // so the error keeps both its text and its colour.
        EXPECT_EQ(shown(), circles(0, c.expected));
        EXPECT_EQ(input_->messageLabel()->textColor(),
                  c.hintShown ? Palette::greyishBrown() : Palette::lipstick());
    }
}

TEST_F(HiddenDigitsInputTest, TheShakeRunsItsCompletionWhenItEnds) {
    int completions = 0;
    input_->shake([&] { ++completions; });
    // The clock is moved by hand: at 0.59 the shake is still running, and the further 0.01
    // completes its 0.6 seconds.
    time_.advance(0.59);
    EXPECT_EQ(completions, 0);
    time_.advance(0.01);
    EXPECT_EQ(completions, 1);
}

TEST_F(HiddenDigitsInputTest, ClearEmptiesTheCirclesAndTheFieldWithoutReportingOrRevalidating) {
    ASSERT_TRUE(driver_.tap(*input_));
    ASSERT_TRUE(driver_.type("2580"));
    ASSERT_TRUE(input_->isValid());
    // The text field keeps its own text beside the input's digits, so clear() has to empty both.
    ASSERT_FALSE(input_->textField()->text().empty()) << "typed digits pile up in the field";
    // Empties the log of the typing reports, so the final check sees only what clear() might add.
    owner_->take();

    input_->clear();
    EXPECT_EQ(input_->text(), "");
    EXPECT_TRUE(input_->digits().empty());
    EXPECT_EQ(input_->textField()->text(), "");
    EXPECT_EQ(shown(), circles(0));
    EXPECT_TRUE(input_->isValid()) << "kept until the next change";
    EXPECT_TRUE(owner_->take().empty());
}

// A run of keys, on the system keyboard or on the kit's keypad: "<" is the delete key.
const std::string keys = "1<<23<4567<8";

TEST_F(HiddenDigitsInputTest, ThroughTheKeypadTheInputEndsAsThroughTheSystemKeyboard) {
    // Builds a new screen, input and owner for each run, so the two results share no state and can
    // be compared as a whole.
    auto typed = [&](bool keypad) {
        auto screen = ViewController::create();
        Application::shared().setRootViewController(screen);
        auto input = HiddenDigitsInput::create(HiddenDigitsInput::Style::small, 4);
        input->setValidator(std::make_shared<PasswordValidator>());
        auto owner = std::make_shared<Owner>();
        input->setDelegate(owner);
        screen->view()->addSubview(input);
        auto keyboard = NumericKeyboard::create();
        // Installed before the tap that focuses the input, so the keypad is already the keyboard
        // view when focus arrives.
        if (keypad)
            input->setCustomNumericKeyboard(keyboard, {});
        EXPECT_TRUE(driver_.tap(*input));
        EXPECT_EQ(Application::shared().keyboardView() == keyboard, keypad);

        // The digits go 1, empty, still empty after a second delete, 2, 23, 2, 24, 245, 2456, then
        // 7 is refused because four are held, 245 after the delete, and 2458.
        for (char c : keys) {
            if (!keypad)
                EXPECT_TRUE(c == '<' ? driver_.backspace() : driver_.type(std::string(1, c)));
            else
                EXPECT_TRUE(digittest::tapKey(driver_, c == '<'
                                                           ? KeyboardButtonType::backspace()
                                                           : KeyboardButtonType::value(c - '0')));
        }
        return std::tuple(dumpPart(driver_.dump(), "HiddenDigitsInput"), *input->text(),
                          input->isValid(), owner->log);
    };
    const auto bySystemKeyboard = typed(false);
    // The first run is checked against known values, so two runs that agree on a wrong result do
    // not pass.
    EXPECT_EQ(std::get<0>(bySystemKeyboard), circles(4));
    EXPECT_EQ(std::get<1>(bySystemKeyboard), "2458");
    EXPECT_EQ(typed(true), bySystemKeyboard);
}

TEST_F(HiddenDigitsInputTest, OnceAKeypadIsInstalledTypingIntoTheFieldNoLongerReachesTheCircles) {
    auto keypad = NumericKeyboard::create();
    input_->setCustomNumericKeyboard(keypad, {});
    ASSERT_TRUE(driver_.tap(*input_));
    // Text is sent to the field directly and then by paste, and neither may change the digits or
    // produce a report.
    input_->textField()->insertText("5");
    ASSERT_TRUE(driver_.paste("12"));
    EXPECT_EQ(input_->text(), "");
    EXPECT_TRUE(owner_->take().empty());
}

} // namespace
} // namespace tessaline
