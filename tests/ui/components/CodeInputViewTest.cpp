/*
 * Tests a code input that draws its digits in boxes while a hidden text field takes the typing.
 * With the system keyboard, text reaches the boxes through the field's delegate hook; once a
 * keypad is installed, its keys go straight to the input and the field is cut off. On either route
 * a changed digit reports first the new value and then its validity to a weakly held owner. The
 * tests compare the drawn boxes, the owner's log and the field's own text, because these can
 * differ. Taking the log also empties it, so it is taken after a setup whose reports do not
 * matter.
 */
#include "platform/ui/UITestSupport.hpp"

#include "DigitInputTestSupport.hpp"

#include "ui/components/CodeInputView.hpp"
#include "ui/components/NumericKeyboard.hpp"
#include "ui/validator/DigitCountValidator.hpp"

#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/Keyboard.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tessaline {
namespace {

using digittest::DoneHandler;
using digittest::Owner;
using digittest::dumpPart;
using platform::ui::Application;
using platform::ui::ViewController;
using testing::UIDriver;

// Builds the expected dump of the whole input. Boxes past the end of the digits get an empty
// label, so boxes("04") has 0, 4 and four empty ones.
std::string boxes(const std::string& digits, std::size_t count = 6) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += "      DigitView\n"
               "        View\n"
               "        Label \"" +
               (i < digits.size() ? digits.substr(i, 1) : "") + "\"\n";
    return "CodeInputView\n"
           "  StackView\n"
           "    StackView\n" +
           out;
}

class CodeInputViewTest : public uitest::UITest {
protected:
    CodeInputViewTest() {
        Application::shared().setRootViewController(screen_);
        screen_->view()->addSubview(input_);
        input_->setDelegate(owner_);
    }

    std::string shown() const { return dumpPart(driver_.dump(), "CodeInputView"); }
    // Goes past the field and its hook straight to the boxes, so the field's own text stays empty.
    // Only the characters 0 to 9 make sense here, as each is turned into a number by subtracting
    // '0'.
    void enter(const std::string& digits) {
        for (char c : digits)
            input_->setDigit(c - '0');
    }

    std::shared_ptr<ViewController> screen_ = ViewController::create();
    CodeInputViewPtr input_ = CodeInputView::create(6);
    std::shared_ptr<Owner> owner_ = std::make_shared<Owner>();
    UIDriver driver_;
};

TEST_F(CodeInputViewTest, StartsWithSixEmptyBoxesBehindAHiddenSecureDecimalPadField) {
    EXPECT_EQ(shown(), boxes("")) << "the hidden field is not on screen";
    EXPECT_EQ(input_->text(), "");
    EXPECT_FALSE(input_->isValid());
    EXPECT_TRUE(input_->isEditable());

    const auto& field = *input_->textField();
    EXPECT_TRUE(field.isHidden());
    EXPECT_TRUE(field.isSecureTextEntry());
    EXPECT_EQ(field.textColor(), platform::ui::Color::clear());
    EXPECT_EQ(field.keyboardType(), platform::ui::KeyboardType::decimalPad);
    EXPECT_EQ(field.returnKeyType(), platform::ui::ReturnKeyType::done);
    // The input is the field's delegate, which is how typed text gets to the boxes; installing a
    // keypad removes this link.
    EXPECT_EQ(field.delegate(), input_);
}

TEST_F(CodeInputViewTest, TypedDigitsFillTheBoxesInOrderKeepingALeadingZero) {
    ASSERT_TRUE(driver_.tap(*input_));
    ASSERT_TRUE(driver_.type("042"));

    EXPECT_EQ(input_->text(), "042");
    // The digits are kept one by one. Read as a number, 042 would become 42 and lose a box.
    EXPECT_EQ(input_->digits(), (std::vector<int>{0, 4, 2}));
    EXPECT_EQ(shown(), boxes("042"));
    EXPECT_EQ(owner_->take(), (std::vector<std::string>{"value 0", "valid false", "value 04",
                                                        "valid false", "value 042", "valid false"}))
        << "without a validator every change reports false";

    // The driver reports success although the comma is refused: the result tells that the text was
    // offered, not that it was taken. The log below accordingly holds only the deletion.
    ASSERT_TRUE(driver_.type(","));
    driver_.backspace();
    EXPECT_EQ(shown(), boxes("04")) << "the separator refused, the 2 deleted";
    EXPECT_EQ(owner_->take(), (std::vector<std::string>{"value 04", "valid false"}));
}

TEST_F(CodeInputViewTest, TheHiddenFieldsHookAnswersByItsReplacement) {
    struct Case {
        const char* name;
        std::string before;
        std::string replacement;
        // What the hook returns: true lets the field take the replacement itself. That is the
        // answer for one plain digit, even a seventh that finds no free box; the other rows answer
        // false.
        bool answer;
        std::string after;
        std::vector<std::string> reports;
    };
    // A paste is spread over the boxes digit by digit, each step with its own pair of reports,
    // until the boxes are full: 5678 after 1234 adds 5 and 6 and drops the rest. It is all or
    // nothing as to content, so 12a does not even leave the 12. Only ASCII digits count.
    const std::vector<Case> cases = {
        {"one digit", "12", "3", true, "123", {"value 123", "valid false"}},
        {"a seventh digit", "123456", "7", true, "123456", {}},
        {"delete", "12", "", false, "1", {"value 1", "valid false"}},
        {"delete on empty", "", "", false, "", {}},
        {"a decimal comma", "1", ",", false, "1", {}},
        {"a decimal point", "1", ".", false, "1", {}},
        {"a letter", "1", "a", false, "1", {}},
        {"another script's digit", "1", "\u0663", false, "1", {}},
        {"a pasted code",
         "",
         "123456",
         false,
         "123456",
         {"value 1", "valid false", "value 12", "valid false", "value 123", "valid false",
          "value 1234", "valid false", "value 12345", "valid false", "value 123456",
          "valid false"}},
        {"a paste longer than the free boxes",
         "1234",
         "5678",
         false,
         "123456",
         {"value 12345", "valid false", "value 123456", "valid false"}},
        {"a paste on full boxes", "123456", "78", false, "123456", {}},
        {"a signed number", "", "+1", false, "", {}},
        {"digits with a letter", "", "12a", false, "", {}},
        {"digits with a space", "", "1 2", false, "", {}},
        {"fullwidth digits", "", "\uff11\uff12", false, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto input = CodeInputView::create(6);
        input->setDelegate(owner_);
        for (char digit : c.before)
            input->setDigit(digit - '0');
        owner_->take();

        auto& field = *input->textField();
        // The range is the same empty one in each row, even for a deletion, so the outcome rests
        // on the replacement and on the digits already held.
        EXPECT_EQ(input->textFieldShouldChangeCharacters(field, {0, 0}, c.replacement), c.answer);
        EXPECT_EQ(input->text(), c.after);
        EXPECT_EQ(owner_->take(), c.reports);
        EXPECT_EQ(field.text(), "") << "the hook itself never writes the field";
    }
}

TEST_F(CodeInputViewTest, APasteThroughTheFieldFillsTheBoxesAndARefusedOneChangesNothing) {
    ASSERT_TRUE(driver_.tap(*input_));
    for (const char* refused : {"+1", "12a"}) {
        ASSERT_TRUE(driver_.paste(refused));
        EXPECT_EQ(shown(), boxes("")) << refused;
    }
    EXPECT_TRUE(owner_->take().empty());

    ASSERT_TRUE(driver_.paste("123456"));
    EXPECT_EQ(shown(), boxes("123456"));
    EXPECT_EQ(input_->textField()->text(), "") << "the paste itself is not applied";
}

TEST_F(CodeInputViewTest, ClearEmptiesTheBoxesAndTheFieldWithoutReportingOrRevalidating) {
    input_->setValidator(std::make_shared<CodeValidator>());
    ASSERT_TRUE(driver_.tap(*input_));
    // Seven digits for six boxes: the seventh leaves the boxes and the valid state as they are,
    // but the hook still lets it into the field. The field can thus hold more than the boxes, and
    // clear has to empty both.
    ASSERT_TRUE(driver_.type("1234567"));
    ASSERT_TRUE(input_->isValid());
    ASSERT_FALSE(input_->textField()->text().empty()) << "typed digits pile up in the field";
    owner_->take();

    input_->clear();
    EXPECT_EQ(input_->text(), "");
    EXPECT_TRUE(input_->digits().empty());
    EXPECT_EQ(input_->textField()->text(), "");
    EXPECT_EQ(shown(), boxes(""));
    EXPECT_TRUE(input_->isValid()) << "kept until the next change";
    EXPECT_TRUE(owner_->take().empty());

    // The first change after the clear validates again, and one digit is too short, so the
    // outdated valid state ends here.
    ASSERT_TRUE(driver_.type("9"));
    EXPECT_EQ(owner_->take(), (std::vector<std::string>{"value 9", "valid false"}));
}

TEST_F(CodeInputViewTest, AssigningTextChangesNothing) {
    enter("12");
    owner_->take();
    for (const auto& text : {std::optional<std::string>("999999"), std::optional<std::string>(""),
                             std::optional<std::string>()}) {
        // A full code, an empty text and no text are all ignored; digits come in only through the
        // keys or the hook.
        input_->setText(text);
        EXPECT_EQ(input_->text(), "12");
        EXPECT_EQ(shown(), boxes("12"));
    }
    EXPECT_TRUE(owner_->take().empty());
}

TEST_F(CodeInputViewTest, ATapAnywhereFocusesTheHiddenFieldWithItsKeyboard) {
    input_->setFrame({0, 100, 320, CodeInputView::height});
    input_->stackView()->setFrame({0, 0, 320, CodeInputView::height});
    input_->digitsStack()->setFrame({0, 1, 320, 56});
    // Boxes are 40 wide and start 56 apart, which leaves gaps of 16. The sixth starts at 280 and
    // ends at 320, the input's right edge.
    for (std::size_t i = 0; i < 6; ++i)
        input_->digitViews()[i]->setFrame({double(i) * 56, 0, 40, 56});

    auto keypad = NumericKeyboard::create();
    auto handler = std::make_shared<DoneHandler>();
    struct Case {
        const char* name;
        std::function<bool()> tap;
    };
    const std::vector<Case> cases = {
        {"on the input", [&] { return driver_.tap(*input_); }},
        {"on a box", [&] { return driver_.tap(*input_->digitViews()[3]); }},
        {"on a digit's label", [&] { return driver_.tap(*input_->digitViews()[0]->digitLabel()); }},
        {"at a point between boxes",
         [&] {
             // Box 0 ends at x 40 and box 1 starts at 56, so 50 lies in the gap. With the input's
             // top at 100 and the boxes' at 101, y 130 is level with the boxes.
             return driver_.tap(platform::ui::Point{50, 130});
         }},
    };
    // The system keyboard goes first, because the keypad stays installed on the shared input once
    // it is set.
    for (bool withKeypad : {false, true}) {
        if (withKeypad)
            input_->setCustomNumericKeyboard(keypad, handler);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withKeypad ? " with the keypad" : ""));
            // Focus is given up before each case, so that the tap itself has to bring it back.
            input_->resignFirstResponder();
            ASSERT_EQ(driver_.firstResponder(), nullptr);
            c.tap();
            EXPECT_EQ(driver_.firstResponder(), input_->textField());
            auto keyboard = Application::shared().keyboardView();
            if (withKeypad) {
                EXPECT_EQ(keyboard, keypad);
            } else {
                auto system = std::dynamic_pointer_cast<platform::ui::SystemKeyboard>(keyboard);
                ASSERT_NE(system, nullptr);
                EXPECT_EQ(system->keyboardType(), platform::ui::KeyboardType::decimalPad);
            }
        }
    }
}

TEST_F(CodeInputViewTest, OnceAKeypadIsInstalledOnlyItsKeysReachTheBoxes) {
    auto keypad = NumericKeyboard::create();
    auto handler = std::make_shared<DoneHandler>();
    input_->setCustomNumericKeyboard(keypad, handler);
    EXPECT_EQ(keypad->delegate(), input_);
    EXPECT_EQ(input_->textField()->inputView(), keypad);
    // Without a delegate the field has no one to pass text to, so the insertion and the paste
    // below cannot reach the boxes. Otherwise text could arrive by two routes.
    EXPECT_EQ(input_->textField()->delegate(), nullptr);
    ASSERT_TRUE(driver_.tap(*input_));

    input_->textField()->insertText("5");
    ASSERT_TRUE(driver_.paste("123"));
    EXPECT_EQ(shown(), boxes(""));
    EXPECT_TRUE(owner_->take().empty());

    keypad->pressed(KeyboardButtonType::value(7));
    keypad->pressed(KeyboardButtonType::done());
    EXPECT_EQ(shown(), boxes("7"));
    EXPECT_EQ(handler->presses, 1);

    handler.reset();
    keypad->pressed(KeyboardButtonType::done()); // the handler is held weakly: nothing to call
    EXPECT_EQ(input_->doneKeyHandler(), nullptr);
}

TEST_F(CodeInputViewTest, WithoutAKeypadTheSystemKeyboardStaysAndKeepsFillingTheBoxes) {
    auto handler = std::make_shared<DoneHandler>();
    input_->setCustomNumericKeyboard(nullptr, handler);
    EXPECT_EQ(input_->textField()->inputView(), nullptr);
    // The handler is kept even though no keypad came with it, so the input can still pass on a
    // done key.
    EXPECT_EQ(input_->doneKeyHandler(), handler);

    ASSERT_TRUE(driver_.tap(*input_));
    ASSERT_TRUE(driver_.type("12"));
    EXPECT_EQ(shown(), boxes("12"));
    input_->doneKeyPressed();
    EXPECT_EQ(handler->presses, 1);
}

TEST_F(CodeInputViewTest, TakingTheKeypadAwayGivesTheBoxesBackToTheSystemKeyboard) {
    auto handler = std::make_shared<DoneHandler>();
    input_->setCustomNumericKeyboard(NumericKeyboard::create(), handler);
    // Removing the keypad must undo both halves of the installation: the field's input view and
    // its missing delegate. If only the first were undone, the system keyboard would appear but
    // its digits would go nowhere.
    input_->setCustomNumericKeyboard(nullptr, handler);
    EXPECT_EQ(input_->textField()->inputView(), nullptr);

    ASSERT_TRUE(driver_.tap(*input_));
    ASSERT_TRUE(driver_.type("34"));
    EXPECT_EQ(shown(), boxes("34"));
}

// A run of keys, on the system keyboard or on the kit's keypad: "<" is the delete key.
const std::string keys = "12<345<<67899<<<0";

TEST_F(CodeInputViewTest, ThroughTheKeypadTheInputEndsAsThroughTheSystemKeyboard) {
    // Each run gets its own screen, input, owner and keyboard, so nothing carries over from one
    // route to the other. It returns the drawn boxes, the text, the validity and the full log, so
    // the two routes must also agree on the order of reports.
    auto typed = [&](bool keypad) {
        auto screen = ViewController::create();
        Application::shared().setRootViewController(screen);
        auto input = CodeInputView::create(6);
        input->setValidator(std::make_shared<CodeValidator>());
        auto owner = std::make_shared<Owner>();
        input->setDelegate(owner);
        screen->view()->addSubview(input);
        auto keyboard = NumericKeyboard::create();
        if (keypad)
            input->setCustomNumericKeyboard(keyboard, {});
        EXPECT_TRUE(driver_.tap(*input));

        for (char c : keys) {
            if (!keypad)
                EXPECT_TRUE(c == '<' ? driver_.backspace() : driver_.type(std::string(1, c)));
            else
                EXPECT_TRUE(digittest::tapKey(driver_, c == '<'
                                                           ? KeyboardButtonType::backspace()
                                                           : KeyboardButtonType::value(c - '0')));
        }
        return std::tuple(dumpPart(driver_.dump(), "CodeInputView"), *input->text(), input->isValid(),
                          owner->log);
    };
    const auto bySystemKeyboard = typed(false);
    // Worked through: 12 less one is 1; 345 makes 1345; two deletions leave 13; 6789 fills the
    // boxes as 136789 and the second 9 is refused; three deletions leave 136, and 0 gives 1360.
    // Had the refused 9 been remembered, one deletion would have been spent on it.
    EXPECT_EQ(std::get<0>(bySystemKeyboard), boxes("1360"));
    EXPECT_EQ(typed(true), bySystemKeyboard);
}

TEST_F(CodeInputViewTest, AnInputWhoseOwnerHasGoneReportsNowhere) {
    input_->setValidator(std::make_shared<CodeValidator>());
    owner_.reset();
    // Validation does not depend on the owner: six digits are accepted, and after the deletion the
    // five that are left are not, with nobody there to be told.
    enter("123456");
    input_->deleteDigit();
    EXPECT_EQ(input_->text(), "12345");
    EXPECT_FALSE(input_->isValid());
}

} // namespace
} // namespace tessaline
