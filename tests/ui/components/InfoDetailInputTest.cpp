/*
 * Checks a labelled input that offers an info icon while it is empty and a text bubble under that
 * icon when tapped. The fixture puts one input in the application's root view, and the tests then
 * act on it through the UI driver, the keypad keys or direct calls. After each action they compare
 * the icon, the bubble and the field's text, partly through the view objects and partly by
 * searching the driver's text dump of the screen. Some tests replace the input or add a second
 * one, so helpers and lambdas read the fixture's pointer at the moment they run.
 */
#include "InputTestSupport.hpp"
#include "KeypadTestSupport.hpp"
#include "platform/ui/UITestSupport.hpp"

#include "ui/components/InfoDetailInput.hpp"
#include "ui/components/InputMaskEditor.hpp"
#include "ui/components/KeyboardButton.hpp"
#include "ui/components/NumericKeyboard.hpp"
#include "ui/style/Palette.hpp"
#include "ui/validator/CPFValidator.hpp"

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
using platform::ui::Color;
using platform::ui::LayoutAttribute;
using platform::ui::Point;
using platform::ui::StackView;
using platform::ui::View;
using platform::ui::ViewController;
using testing::UIDriver;

constexpr const char* detail = "O CPF identifica quem compra.";

// A CPF field on screen.
class InfoDetailInputTest : public uitest::UITest {
protected:
    // The input must hang under the view of the application's root controller before a test
    // starts, since the driver taps and dumps what the application shows.
    void SetUp() override {
        Application::shared().setRootViewController(root_);
        root_->view()->addSubview(input_);
    }

    // These two helpers ask for visibility, not for the view's own hidden flag. A view under a
    // hidden parent is not visible although its own flag is unset, which is how the bubble can
    // vanish together with the icon.
    bool iconShown() const { return input_->detailsView()->isVisible(); }
    bool bubbleShown() const { return input_->detailsView()->messageView()->isVisible(); }
    std::string iconImage() const { return input_->detailsView()->imageView()->image()->name(); }

    /// Taps the keypad's digit keys in the keyboard window.
    void pressKeys(const std::vector<int>& digits) {
        // A failed assertion leaves only this helper, not the calling test, so the test carries on
        // and its later checks show the missing digits as well.
        for (int digit : digits)
            ASSERT_TRUE(keypadtest::tapKey(driver_, KeyboardButtonType::value(digit))) << digit;
    }
    void pressBackspace() {
        ASSERT_TRUE(keypadtest::tapKey(driver_, KeyboardButtonType::backspace()));
    }

    std::shared_ptr<ViewController> root_ = ViewController::create();
    InfoDetailInputPtr input_ = InfoDetailInput::create("CPF", detail);
    UIDriver driver_;
};

TEST_F(InfoDetailInputTest, TheIconShowsExactlyWhileTheFieldIsEmpty) {
    // One way to fill and empty the field. `enterDigit` has to leave the text "1" and `empty` has
    // to leave no text, because the loop checks exactly these two results for each case.
    struct Case {
        const char* name;
        bool masked;
        std::function<void()> enterDigit;
        std::function<void()> empty;
    };
    // The lambda captures `this`, not the input, so it finds the input the loop has just created
    // instead of the one that existed when the table was built.
    auto type = [this] {
        ASSERT_TRUE(driver_.tap(*input_->textField()));
        ASSERT_TRUE(driver_.type("1"));
    };
    auto backspace = [this] { ASSERT_TRUE(driver_.backspace()); };
    const std::vector<Case> cases = {
        {"typed", false, type, backspace},
        {"typed through the mask", true, type, backspace},
        {"assigned", true, [this] { input_->setText("1"); }, [this] { input_->setText(""); }},
        {"from the keypad", true,
         [this] {
             // The keypad is attached inside the step because each round works on a new input. It
             // has to be in place before the tap, which focuses the field and brings the keypad up
             // for `pressKeys`.
             input_->setCustomNumericKeyboard(nullptr, std::make_shared<keypadtest::DoneHandler>());
             ASSERT_TRUE(driver_.tap(*input_->textField()));
             pressKeys({1});
         },
         [this] { pressBackspace(); }},
        {"emptied by the error icon", false, [this] { input_->setText("1"); },
         [this] { input_->didTapValidationError(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The root view still holds the previous round's input. Left on screen, its icon would put
        // "InfoDetailView" in the dump and spoil the check that the name is absent.
        input_->removeFromSuperview();
        input_ = InfoDetailInput::create("CPF", detail);
        if (c.masked)
            input_->setMaskEditor(inputtest::digitMask(Mask::cpf));
        root_->view()->addSubview(input_);
        EXPECT_TRUE(iconShown());

        c.enterDigit();
        // The text is "1" with and without the mask, because the CPF mask writes its first literal
        // only with the fourth digit: "1234567" becomes "123.456.7".
        EXPECT_EQ(input_->text(), "1");
        EXPECT_FALSE(iconShown());
        // The dump confirms from the screen's side what `iconShown` reads from the view: a hidden
        // icon leaves no entry there.
        EXPECT_EQ(driver_.dump().find("InfoDetailView"), std::string::npos);

        c.empty();
        EXPECT_EQ(input_->textField()->text(), "");
        EXPECT_TRUE(iconShown());
        EXPECT_NE(driver_.dump().find("InfoDetailView"), std::string::npos);
        // Editing ends here so that the next round does not take a focused field off the screen.
        // Cases that never focused the field pass through this call too.
        input_->resignFirstResponder();
    }
}

TEST_F(InfoDetailInputTest, TwoTapsOpenAndCloseTheBubbleAndSwapTheIcon) {
    // The closed state is checked first, so that the changes after the first tap can be put down
    // to that tap.
    EXPECT_FALSE(input_->detailsView()->selected());
    EXPECT_EQ(iconImage(), "icoInfo");
    EXPECT_FALSE(bubbleShown());

    ASSERT_TRUE(driver_.tap(*input_->detailsView()));
    EXPECT_TRUE(input_->detailsView()->selected());
    EXPECT_EQ(iconImage(), "icoInfoActivated");
    EXPECT_TRUE(bubbleShown());
    const std::string screen = driver_.dump();
    // The dump writes a label as its kind followed by the quoted text, so this match shows that
    // the whole detail text is on screen in a label.
    EXPECT_NE(screen.find(std::string("Label \"") + detail + "\""), std::string::npos) << screen;

    ASSERT_TRUE(driver_.tap(*input_->detailsView()));
    EXPECT_FALSE(input_->detailsView()->selected());
    EXPECT_EQ(iconImage(), "icoInfo");
    EXPECT_FALSE(bubbleShown());
    EXPECT_EQ(driver_.dump().find(detail), std::string::npos);
}

TEST_F(InfoDetailInputTest, HidingTheIconLeavesAnOpenBubbleOpen) {
    // The bubble is opened while the field is empty, the only state in which its icon can be
    // tapped. The text set next then hides the icon over an open bubble.
    ASSERT_TRUE(driver_.tap(*input_->detailsView()));
    input_->setText("1");
    EXPECT_FALSE(bubbleShown()) << "it hides with the icon";
    // The open state survives: the icon stays selected and the bubble's own hidden flag stays
    // unset. Only the hidden icon above it keeps the bubble off the screen.
    EXPECT_TRUE(input_->detailsView()->selected());
    EXPECT_FALSE(input_->detailsView()->messageView()->isHidden());

    // Emptying the field needs no second tap to bring the bubble back, since the selection was
    // kept all along.
    input_->setText("");
    EXPECT_TRUE(bubbleShown());
    EXPECT_EQ(iconImage(), "icoInfoActivated");
}

TEST_F(InfoDetailInputTest, TheBubbleHangsFromTheInputsLeftEdgeInWhiteOnGreyishBrown) {
    auto bubble = input_->detailsView()->messageView();
    // The search accepts just one form of the constraint: the bubble's left edge as first item,
    // the input's left edge as second and an offset of 0. The same alignment written with the
    // items swapped would not count.
    bool tied = false;
    for (const auto& constraint : bubble->constraintsInvolving())
        tied = tied || (constraint->firstItem() == bubble.get() &&
                        constraint->firstAttribute() == LayoutAttribute::left &&
                        constraint->secondItem() == input_.get() &&
                        constraint->secondAttribute() == LayoutAttribute::left &&
                        constraint->constant() == 0);
    EXPECT_TRUE(tied);
    // The bubble belongs to the icon in the view tree although it is aligned with the input.
    // Moving it elsewhere in the tree would break its hiding together with the icon.
    EXPECT_TRUE(bubble->isDescendant(*input_->detailsView()));
    EXPECT_EQ(bubble->backgroundColor(), Palette::greyishBrown());
    EXPECT_EQ(bubble->message()->text(), detail);
    EXPECT_EQ(bubble->message()->textColor(), Color::white());
    EXPECT_EQ(bubble->message()->numberOfLines(), 0);

    ASSERT_TRUE(driver_.tap(*input_->detailsView()));
    driver_.dump();
    EXPECT_EQ(bubble->layer().cornerRadius(), 5);
}

TEST_F(InfoDetailInputTest, TheIconTakesItsOwnTouchAndAnyOtherPointFocusesTheField) {
    // No solver runs: the row is laid out by hand, 320 x 56 at y 100.
    input_->setFrame({0, 100, 320, 56});
    input_->mainStack()->setFrame({0, 0, 320, 56});
    input_->margin()->setFrame({0, 0, 320, 56});
    input_->background()->setFrame({1, 1, 318, 54});
    // The row and its parts are framed in their parents' coordinates. The icon covers x 254 to 270
    // of a row 294 wide, which leaves an empty strip at the right end for the third case to hit.
    input_->stack()->setFrame({12, 9, 294, 36});
    input_->stack()->arrangedSubviews()[0]->setFrame({0, 0, 250, 36});
    input_->inputName()->setFrame({0, 0, 250, 14});
    input_->textField()->setFrame({0, 18, 250, 18});
    input_->detailsView()->setFrame({254, 10, 16, 16});
    input_->detailsView()->imageView()->setFrame({0, 0, 16, 16});
    driver_.dump();

    struct Case {
        const char* name;
        Point point; // in the input's space
        bool opens;
        bool focuses;
    };
    // The icon's point is (274, 27), inside its 16 x 16 square whether or not the box's 1-point
    // border is added to the row's offset. The last point, (0.5, 0.5), lies on that border,
    // outside the background that starts at (1, 1).
    const std::vector<Case> cases = {
        {"the info icon", {12 + 254 + 8, 9 + 18}, true, false},
        {"the name", {12 + 10, 9 + 7}, false, true},
        {"the empty end of the row", {12 + 285, 9 + 18}, false, true},
        {"the frame of the box", {0.5, 0.5}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The bubble's state carries over from round to round: the first case opens it and the
        // later ones must leave it open. Comparing with the state before the tap tests the toggle
        // itself.
        const bool wasOpen = input_->detailsView()->selected();
        EXPECT_TRUE(driver_.tap(input_->convertTo(c.point, nullptr)));
        EXPECT_EQ(input_->detailsView()->selected() != wasOpen, c.opens);
        EXPECT_EQ(input_->textField()->isFirstResponder(), c.focuses);
        // Without this, a field focused in one round would still be first responder in the next
        // and hide a tap that failed to focus it.
        input_->resignFirstResponder();
    }
}

TEST_F(InfoDetailInputTest, TheRowReadsNameColumnThenInfoIconThenValidationIcon) {
    input_->updateValidationView(); // the validation icon shows next to the info icon
    ASSERT_TRUE(iconShown());

    // The filter keeps just the direct children of the row, so the labels and fields nested inside
    // the name column do not disturb the count of three or the positions below.
    auto row = driver_.findAll(
        [&](const View& view) { return view.superview() == input_->stack().get(); });
    ASSERT_EQ(row.size(), 3u);
    auto column = std::dynamic_pointer_cast<StackView>(row[0]);
    ASSERT_NE(column, nullptr);
    EXPECT_TRUE(input_->textField()->isDescendant(*column));
    EXPECT_EQ(row[1], input_->detailsView());
    EXPECT_EQ(row[2], input_->validationView());

    const std::string screen = driver_.dump();
    const auto field = screen.find("TextField");
    const auto info = screen.find("InfoDetailView");
    const auto icon = screen.find("InputValidationView");
    // Checking the last position is enough. A failed search yields the largest possible value, so
    // a missing field or info icon would fail one of the two comparisons that follow.
    ASSERT_NE(icon, std::string::npos) << screen;
    EXPECT_LT(field, info) << screen;
    EXPECT_LT(info, icon) << screen;
}

TEST_F(InfoDetailInputTest, TheKeypadLeavesTheSameStateAsTheSystemKeyboard) {
    // The second input differs from the fixture's in its keypad alone. Both get the same mask and
    // validator in the loop, so a difference at the end can come only from the way the digits
    // arrived.
    auto keyed = InfoDetailInput::create("CPF", detail);
    root_->view()->addSubview(keyed);
    keyed->setCustomNumericKeyboard(nullptr, std::make_shared<keypadtest::DoneHandler>());
    for (const auto& input : {input_, keyed}) {
        input->setMaskEditor(inputtest::digitMask(Mask::cpf));
        input->setValidator(std::make_shared<CPFValidator>());
    }

    // Twelve digits, the last of which the mask drops, then one taken back and typed again.
    ASSERT_TRUE(driver_.tap(*input_->textField()));
    // Eleven digits complete "529.982.247-25" and the twelfth changes nothing. The backspace then
    // leaves "529.982.247-2", and typing 5 completes the number again. Had the extra digit been
    // stored, the backspace would have removed that one instead.
    ASSERT_TRUE(driver_.type("529982247255"));
    ASSERT_TRUE(driver_.backspace());
    ASSERT_TRUE(driver_.type("5"));
    input_->resignFirstResponder();

    ASSERT_TRUE(driver_.tap(*keyed->textField()));
    pressKeys({5, 2, 9, 9, 8, 2, 2, 4, 7, 2, 5, 5});
    pressBackspace();
    pressKeys({5});
    keyed->resignFirstResponder();

    for (const auto& input : {input_, keyed}) {
        EXPECT_EQ(input->text(), "529.982.247-25");
        EXPECT_TRUE(input->isValid());
        EXPECT_FALSE(input->detailsView()->isVisible());
    }
}

} // namespace
} // namespace tessaline
