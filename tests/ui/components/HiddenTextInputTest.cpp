/*
 * Checks a text input whose content is masked until its show button is tapped. The field is masked
 * from creation, but isSecure() has no value and the button no title until the first layout pass,
 * which a driver dump triggers; later taps flip the state. The tests depend on that order and
 * often dump only to run the pass. They also cover which points focus the field, the order of the
 * row, typing by keypad and system keyboard, and the input's lifetime.
 */
#include "InputTestSupport.hpp"
#include "KeypadTestSupport.hpp"
#include "platform/ui/UITestSupport.hpp"

#include "ui/components/HiddenTextInput.hpp"
#include "ui/components/InputMaskEditor.hpp"
#include "ui/components/KeyboardButton.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/validator/DigitCountValidator.hpp"

#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/UnicodeCharacterSet.hpp>
#include <tessaline/platform/ui/StackView.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessaline {
namespace {

using platform::ui::Application;
using platform::ui::ControlState;
using platform::ui::Point;
using platform::ui::StackView;
using platform::ui::View;
using platform::ui::ViewController;
using testing::UIDriver;

// A security-code field on screen.
class HiddenTextInputTest : public uitest::UITest {
protected:
    // Puts the input on screen without dumping, so each test starts before the first layout pass.
    void SetUp() override {
        Application::shared().setRootViewController(root_);
        root_->view()->addSubview(input_);
    }

    std::string title() const {
        // The placeholder tells a button without a title from one whose title is empty.
        return input_->showButton()->title(ControlState::normal).value_or("(none)");
    }
    bool masked() const { return input_->textField()->isSecureTextEntry(); }

    std::shared_ptr<ViewController> root_ = ViewController::create();
    HiddenTextInputPtr input_ = HiddenTextInput::create("CVV", std::nullopt, false);
    UIDriver driver_;
};

TEST_F(HiddenTextInputTest, TheFieldIsMaskedFromCreationAndTheFirstLayoutPassTitlesTheButton) {
    input_->setText("123");
    EXPECT_TRUE(masked()) << "masked before any layout pass";
    EXPECT_EQ(input_->isSecure(), std::nullopt);
    EXPECT_EQ(title(), "(none)");

    // The dump lays the screen out before describing it, which is what sets isSecure() and the
    // title checked next.
    const std::string screen = driver_.dump();
    EXPECT_EQ(input_->isSecure(), true);
    EXPECT_TRUE(masked());
    EXPECT_EQ(title(), Localization::hiddenTextInputShow());
    // One bullet per character: three for "123".
    EXPECT_NE(screen.find("\"•••\""), std::string::npos) << screen;
    EXPECT_EQ(screen.find("123"), std::string::npos) << screen;
}

TEST_F(HiddenTextInputTest, EachTapOnTheButtonFlipsTheMaskInsideAThreeTenthsAnimation) {
    input_->setText("123");
    driver_.dump();

    ASSERT_TRUE(driver_.tap(*input_->showButton()));
    // The list accumulates: one entry after this tap, two after the next.
    ASSERT_EQ(View::startedAnimations().size(), 1u);
    EXPECT_EQ(View::startedAnimations()[0].duration, 0.3);
    EXPECT_EQ(input_->isSecure(), false);
    EXPECT_FALSE(masked());
    EXPECT_EQ(title(), Localization::hiddenTextInputHide());
    // Forces another layout pass. If each pass applied the initial masking again, the text just
    // revealed would be hidden.
    input_->setNeedsLayout();
    std::string screen = driver_.dump();
    EXPECT_NE(screen.find("\"123\""), std::string::npos) << screen;
    EXPECT_EQ(input_->isSecure(), false) << "a later layout pass leaves a shown text shown";

    ASSERT_TRUE(driver_.tap(*input_->showButton()));
    EXPECT_EQ(View::startedAnimations().size(), 2u);
    EXPECT_EQ(input_->isSecure(), true);
    EXPECT_TRUE(masked());
    EXPECT_EQ(title(), Localization::hiddenTextInputShow());
    screen = driver_.dump();
    EXPECT_EQ(screen.find("123"), std::string::npos) << screen;
}

TEST_F(HiddenTextInputTest, ATapBeforeTheFirstLayoutPassShowsTheText) {
    // Called directly instead of through the driver, so the state has no value yet when it is
    // flipped.
    input_->didTapShowButton();
    EXPECT_EQ(input_->isSecure(), false) << "no value yet counts as masked";
    EXPECT_FALSE(masked());
    driver_.dump();
    EXPECT_EQ(input_->isSecure(), false);
}

TEST_F(HiddenTextInputTest, TheShowButtonTakesItsOwnTouchAndAnyOtherPointFocusesTheField) {
    // No solver runs: the row is laid out by hand, 320 x 56 at y 100.
    input_->setFrame({0, 100, 320, 56});
    input_->mainStack()->setFrame({0, 0, 320, 56});
    input_->margin()->setFrame({0, 0, 320, 56});
    input_->background()->setFrame({1, 1, 318, 54});
    input_->stack()->setFrame({12, 9, 294, 36});
    auto column = input_->stack()->arrangedSubviews()[0];
    column->setFrame({0, 0, 230, 36});
    input_->inputName()->setFrame({0, 0, 230, 14});
    input_->textField()->setFrame({0, 18, 230, 18});
    input_->showButton()->setFrame({234, 0, 40, 36});
    input_->validationView()->setFrame({278, 10, 16, 16});
    input_->validationView()->setHidden(false);
    // Gives isSecure() its first value, which the loop below dereferences.
    driver_.dump();

    struct Case {
        const char* name;
        Point point; // in the input's space
        bool flips;
        bool focuses;
    };
    // Points add the stack's origin to a place inside the child. The show button's middle is x =
    // 12 + 234 + 20 = 266 and y = 9 + 18 = 27, half of its 40 x 36 size in from its corner.
    const std::vector<Case> cases = {
        {"the show button", {12 + 234 + 20, 9 + 18}, true, false},
        {"the name", {12 + 10, 9 + 7}, false, true},
        {"the typed text", {12 + 100, 9 + 27}, false, true},
        {"the validation icon", {12 + 278 + 8, 9 + 18}, false, true},
        {"the frame of the box", {0.5, 0.5}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool wasSecure = *input_->isSecure();
        EXPECT_TRUE(driver_.tap(input_->convertTo(c.point, nullptr)));
        EXPECT_EQ(*input_->isSecure() != wasSecure, c.flips);
        EXPECT_EQ(input_->textField()->isFirstResponder(), c.focuses);
        // Drops the focus, so each case starts unfocused and its focus check reflects its own tap.
        input_->resignFirstResponder();
    }

    const bool wasSecure = *input_->isSecure();
    // The input is 56 high, so y = 80 lies 24 below its lower edge.
    driver_.tap(input_->convertTo({100, 80}, nullptr)); // below the input
    EXPECT_EQ(*input_->isSecure(), wasSecure);
    EXPECT_FALSE(input_->textField()->isFirstResponder());
}

TEST_F(HiddenTextInputTest, TheRowReadsNameColumnThenShowButtonThenValidationIcon) {
    ASSERT_TRUE(driver_.tap(*input_->textField()));
    ASSERT_TRUE(driver_.type("123"));
    input_->resignFirstResponder(); // ending the edit shows the validation icon
    ASSERT_FALSE(input_->validationView()->isHidden());

    // Matches direct children of the row only; the name and the field sit one level deeper, inside
    // the column.
    auto row = driver_.findAll(
        [&](const View& view) { return view.superview() == input_->stack().get(); });
    ASSERT_EQ(row.size(), 3u);
    auto column = std::dynamic_pointer_cast<StackView>(row[0]);
    ASSERT_NE(column, nullptr);
    EXPECT_TRUE(input_->textField()->isDescendant(*column));
    EXPECT_EQ(row[1], input_->showButton());
    EXPECT_EQ(row[2], input_->validationView());

    const std::string screen = driver_.dump();
    const auto field = screen.find("TextField");
    const auto button = screen.find("Button \"" + Localization::hiddenTextInputShow() + "\"");
    const auto icon = screen.find("InputValidationView");
    ASSERT_NE(icon, std::string::npos) << screen;
    // A text that is not found gives npos, the largest value, so these two comparisons also fail
    // if the field or the button is missing.
    EXPECT_LT(field, button) << screen;
    EXPECT_LT(button, icon) << screen;
}

TEST_F(HiddenTextInputTest, TheKeypadLeavesTheSameStateAsTheSystemKeyboard) {
    auto configure = [](HiddenTextInput& input) {
        input.setMaskEditor(inputtest::digitMask(Mask::securityCode));
        input.setValidator(std::make_shared<CvvValidator>());
    };
    // Both inputs get the same mask and validator, so any difference at the end comes from the way
    // of typing.
    configure(*input_);
    auto keyed = HiddenTextInput::create("CVV", std::nullopt, false);
    configure(*keyed);
    root_->view()->addSubview(keyed);
    auto done = std::make_shared<keypadtest::DoneHandler>();
    keyed->setCustomNumericKeyboard(nullptr, done);

    ASSERT_TRUE(driver_.tap(*input_->textField()));
    // The mask holds four digits, so "12345" ends as "1234" here, and the five key taps below must
    // end the same way.
    ASSERT_TRUE(driver_.type("12345")); // the fifth digit does not fit the mask
    input_->resignFirstResponder();

    ASSERT_TRUE(driver_.tap(*keyed->textField()));
    for (int digit : {1, 2, 3, 4, 5})
        ASSERT_TRUE(keypadtest::tapKey(driver_, KeyboardButtonType::value(digit))) << digit;
    keyed->resignFirstResponder();
    // Runs the layout pass that gives both inputs their secure state and button title.
    driver_.dump();

    for (const auto& input : {input_, keyed}) {
        EXPECT_EQ(input->text(), "1234");
        EXPECT_TRUE(input->isValid());
        EXPECT_EQ(input->isSecure(), true);
        EXPECT_TRUE(input->textField()->isSecureTextEntry());
        EXPECT_EQ(input->showButton()->title(ControlState::normal),
                  Localization::hiddenTextInputShow());
    }
}

TEST_F(HiddenTextInputTest, TheButtonDoesNotKeepTheInputAlive) {
    std::weak_ptr<HiddenTextInput> weak = input_;
    auto button = input_->showButton();
    // The superview owns the input as well, so it has to let go before the reset can free it.
    input_->removeFromSuperview();
    input_.reset();
    EXPECT_TRUE(weak.expired());
    // The button outlives its input here; its action must find the input gone and start no
    // animation.
    button->sendActions(platform::ui::ControlEvent::touchUpInside);
    EXPECT_TRUE(View::startedAnimations().empty());
}

} // namespace
} // namespace tessaline
