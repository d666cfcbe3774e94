/*
 * Checks the numeric keypad from its view tree down to what it reports: layout, colours, key
 * presses, the done key's enabled state and who owns whom. The fixture puts one keypad in the
 * shared application window and gives it a delegate that logs presses as strings. Tests find a key
 * by row and column, let the driver tap, press or release it, then compare the log. The fixture
 * has to own the delegate, because the keypad does not keep it alive.
 */
#include "platform/ui/UITestSupport.hpp"

#include "ui/components/NumericKeyboard.hpp"
#include "ui/generated/Asset.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/Font.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tessaline {
namespace {

using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::LayoutAttribute;
using platform::ui::LayoutRelation;
using platform::ui::StackView;

// Logs digits and the two action keys in one list of strings, so a single comparison covers both
// what was pressed and in what order: 5 followed by done gives "5", "done".
class RecordingKeypadDelegate : public NumericKeyboardDelegate {
public:
    void numericKeyPressed(int value) override { presses.push_back(std::to_string(value)); }
    void backspaceKeyPressed() override { presses.push_back("backspace"); }
    void doneKeyPressed() override { presses.push_back("done"); }

    // Hands over the log and leaves it empty, so each check sees only the presses since the
    // previous take(). Reading presses directly leaves them in place.
    std::vector<std::string> take() { return std::exchange(presses, {}); }

    std::vector<std::string> presses;
};

// GoogleTest builds a fresh fixture for each test, so a changed done flag or a dropped delegate
// does not carry over to the next one.
class NumericKeyboardTest : public uitest::UITest {
protected:
    // Members are initialised before this body runs, so keyboard_ and delegate_ already exist here
    // although they are declared further down.
    NumericKeyboardTest() {
        platform::ui::Application::shared().window().addSubview(keyboard_);
        keyboard_->setDelegate(delegate_);
    }

    /// The key at a row and column, as the stacks hold it.
    KeyboardButton& key(std::size_t row, std::size_t column) const {
        // Rows and columns count from zero. In the first three rows the digit is row * 3 + column
        // + 1, so key(2, 0) is 7. Both casts are unchecked: they hold only while the outer stack
        // contains just stacks, and those just keys, which the dump test pins.
        auto& stack =
            static_cast<StackView&>(*keyboard_->verticalStack()->arrangedSubviews().at(row));
        return static_cast<KeyboardButton&>(*stack.arrangedSubviews().at(column));
    }

    std::shared_ptr<RecordingKeypadDelegate> delegate_ =
        std::make_shared<RecordingKeypadDelegate>();
    NumericKeyboardPtr keyboard_ = NumericKeyboard::create();
    testing::UIDriver driver_;
};

// The whole tree is compared as text, so an added view, a reordered key or a new title fails here.
// The dump starts at the window and expects the keypad to be alone in it. Other tests pick keys by
// position and depend on this order.
TEST_F(NumericKeyboardTest, TheKeysReadOneToNineThenBackspaceZeroDoneInFourRows) {
    EXPECT_EQ(driver_.dump(), "Window\n"
                              "  NumericKeyboard\n"
                              "    StackView\n"
                              "      StackView\n"
                              "        KeyboardButton \"1\"\n"
                              "        KeyboardButton \"2\"\n"
                              "        KeyboardButton \"3\"\n"
                              "      StackView\n"
                              "        KeyboardButton \"4\"\n"
                              "        KeyboardButton \"5\"\n"
                              "        KeyboardButton \"6\"\n"
                              "      StackView\n"
                              "        KeyboardButton \"7\"\n"
                              "        KeyboardButton \"8\"\n"
                              "        KeyboardButton \"9\"\n"
                              "      StackView\n"
                              "        KeyboardButton [image=icon_keyboard_back]\n"
                              "        KeyboardButton \"0\"\n"
                              "        KeyboardButton [image=ico_keyboard_done]\n");
}

// Four rows of 45-point keys fill the 180 points exactly, which leaves no room for gaps between
// the rows.
TEST_F(NumericKeyboardTest, TheKeypadIsA180PointWhitePanelOfFourEqualRowsInset24) {
    EXPECT_EQ(keyboard_->frame().size.height, 180);
    EXPECT_EQ(keyboard_->backgroundColor(), Color::white());

    const auto& stack = *keyboard_->verticalStack();
    EXPECT_EQ(stack.axis(), platform::ui::LayoutAxis::vertical);
    EXPECT_EQ(stack.distribution(), StackView::Distribution::fill);
    std::vector<std::string> pins;
    for (const auto& constraint : stack.constraints())
        if (constraint->secondItem() == keyboard_.get())
            pins.push_back(constraint->description());
    // The lookups below only prove that the four expected pins exist; the count rules out a fifth.
    EXPECT_EQ(pins.size(), 4u);
    // Each constant is an offset from the same edge of the keypad, with x growing to the right, so
    // an inset of 24 reads 24 on the left but -24 on the right.
    for (const auto& [attribute, constant] :
         std::vector<std::pair<LayoutAttribute, double>>{{LayoutAttribute::top, 0},
                                                         {LayoutAttribute::bottom, 0},
                                                         {LayoutAttribute::left, 24},
                                                         {LayoutAttribute::right, -24}}) {
        SCOPED_TRACE(platform::ui::toString(attribute));
        auto found = std::ranges::find_if(stack.constraints(), [&](const auto& c) {
            return c->firstAttribute() == attribute && c->secondItem() == keyboard_.get() &&
                   c->secondAttribute() == attribute && c->relation() == LayoutRelation::equal;
        });
        // This has to stop the test on failure, since the next line dereferences the iterator and
        // must not do so at end().
        ASSERT_NE(found, stack.constraints().end());
        EXPECT_EQ((*found)->constant(), constant);
    }
    for (const auto& row : stack.arrangedSubviews())
        EXPECT_EQ(static_cast<StackView&>(*row).distribution(),
                  StackView::Distribution::fillEqually);
}

// The two width rules meet at 109: a keypad 375 wide leaves 375 - 48 = 327 for the stack, and a
// third of that is exactly 109. On a wider one they conflict: 423 - 48 = 375 asks for 125, and the
// cap's priority of 750 outranks the minimum's 250.
TEST_F(NumericKeyboardTest, EveryKeyIs45HighOnWhiteAndBetweenAThirdOfTheStackAnd109Wide) {
    const auto* stack = keyboard_->verticalStack().get();
    for (std::size_t row = 0; row < 4; ++row)
        for (std::size_t column = 0; column < 3; ++column) {
            SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
            const auto& k = key(row, column);
            EXPECT_EQ(k.backgroundColor(), Color::white());
            std::vector<std::string> constraints;
            for (const auto& c : k.constraints())
                constraints.push_back(c->description());
            // The checks below index the constraints by position, so the count must hold first,
            // and the keypad must create them in the order height, minimum width, maximum width.
            ASSERT_EQ(k.constraints().size(), 3u) << ::testing::PrintToString(constraints);
            const auto& height = *k.constraints()[0];
            EXPECT_EQ(height.firstAttribute(), LayoutAttribute::height);
            EXPECT_EQ(height.secondItem(), nullptr);
            EXPECT_EQ(height.constant(), 45);
            const auto& atLeast = *k.constraints()[1];
            EXPECT_EQ(atLeast.firstAttribute(), LayoutAttribute::width);
            EXPECT_EQ(atLeast.relation(), LayoutRelation::greaterThanOrEqual);
            EXPECT_EQ(atLeast.secondItem(), stack);
            EXPECT_EQ(atLeast.secondAttribute(), LayoutAttribute::width);
            // A third has no exact binary value, so this comparison allows a few units in the last
            // place.
            EXPECT_DOUBLE_EQ(atLeast.multiplier(), 1.0 / 3);
            EXPECT_EQ(atLeast.priority(), 250);
            const auto& atMost = *k.constraints()[2];
            EXPECT_EQ(atMost.firstAttribute(), LayoutAttribute::width);
            EXPECT_EQ(atMost.relation(), LayoutRelation::lessThanOrEqual);
            EXPECT_EQ(atMost.secondItem(), nullptr);
            EXPECT_EQ(atMost.constant(), 109);
            EXPECT_EQ(atMost.priority(), 750);
        }
}

TEST_F(NumericKeyboardTest, ADigitKeyShowsItsDigitInBlackSystemFont24) {
    const auto& seven = key(2, 0);
    EXPECT_EQ(seven.title(ControlState::normal), "7");
    EXPECT_EQ(seven.titleColor(ControlState::normal), Color::black());
    EXPECT_EQ(seven.titleLabel()->font(), platform::ui::Font::systemFont(24));
    EXPECT_EQ(seven.image(ControlState::normal), nullptr);
}

TEST_F(NumericKeyboardTest, EachKeyReachesTheDelegateOnceWithItsValue) {
    struct Case {
        std::size_t row, column;
        std::string reported;
    };
    for (const auto& c : std::vector<Case>{
             {0, 0, "1"},
             {0, 1, "2"},
             {0, 2, "3"},
             {1, 0, "4"},
             {1, 1, "5"},
             {1, 2, "6"},
             {2, 0, "7"},
             {2, 1, "8"},
             {2, 2, "9"},
             {3, 0, "backspace"},
             {3, 1, "0"},
             {3, 2, "done"},
         }) {
        SCOPED_TRACE(c.reported);
        EXPECT_TRUE(driver_.tap(key(c.row, c.column)));
        // Emptying the log after every tap is what proves "once": a key reporting twice would give
        // two entries here, not one.
        EXPECT_EQ(delegate_->take(), std::vector<std::string>{c.reported});
    }
}

TEST_F(NumericKeyboardTest, WithoutADelegateAKeyDoesNothing) {
    // The keypad still has this delegate set when the fixture lets go of it. That delegate() reads
    // null at the end shows the keypad holds it weakly.
    delegate_.reset();
    for (std::size_t row = 0; row < 4; ++row)
        for (std::size_t column = 0; column < 3; ++column)
            EXPECT_TRUE(driver_.tap(key(row, column)));
    EXPECT_EQ(keyboard_->delegate(), nullptr);
}

TEST_F(NumericKeyboardTest, AKeyIsWhiteTwoOnlyWhileTheFingerIsDown) {
    // One key of each kind: the digit 5, backspace and done.
    for (auto [row, column] :
         std::vector<std::pair<std::size_t, std::size_t>>{{1, 1}, {3, 0}, {3, 2}}) {
        auto& k = key(row, column);
        SCOPED_TRACE(k.debugText().value_or("image key"));
        ASSERT_TRUE(driver_.press(k));
        EXPECT_TRUE(k.isHighlighted());
        EXPECT_EQ(k.backgroundColor(), Palette::whiteTwo());
        EXPECT_TRUE(delegate_->presses.empty()) << "nothing is reported before the release";

        ASSERT_TRUE(driver_.release(k));
        EXPECT_FALSE(k.isHighlighted());
        EXPECT_EQ(k.backgroundColor(), Color::white());
        EXPECT_EQ(delegate_->take().size(), 1u);
    }
}

TEST_F(NumericKeyboardTest, TheDoneKeyIsEnabledUntilTheFlagIsFirstAssigned) {
    const auto& done = *keyboard_->doneButton();
    EXPECT_EQ(&done, &key(3, 2));
    EXPECT_FALSE(keyboard_->isDoneEnabled());
    EXPECT_TRUE(done.isEnabled()) << "enabled at creation although the flag reads false";
    EXPECT_EQ(done.currentImage(), Asset::icoKeyboardDone.image());
    driver_.tap(*keyboard_->doneButton());
    EXPECT_EQ(delegate_->take(), std::vector<std::string>{"done"});

    // The flag already reads false, so its value does not change here, yet the button must become
    // disabled. A setter that returned early on an equal value would leave the key enabled.
    keyboard_->setDoneEnabled(false);
    EXPECT_FALSE(keyboard_->isDoneEnabled());
    EXPECT_FALSE(done.isEnabled());
    EXPECT_EQ(done.currentImage(), Asset::icoKeyboardDoneDisabled.image());
    driver_.tap(*keyboard_->doneButton());
    EXPECT_TRUE(delegate_->take().empty()) << "a disabled done key reports nothing";

    keyboard_->setDoneEnabled(true);
    EXPECT_TRUE(keyboard_->isDoneEnabled());
    EXPECT_TRUE(done.isEnabled());
    EXPECT_EQ(done.currentImage(), Asset::icoKeyboardDone.image());
    driver_.tap(*keyboard_->doneButton());
    EXPECT_EQ(delegate_->take(), std::vector<std::string>{"done"});
}

// The key is held beyond the life of its keypad, so its action must not own the keypad, and firing
// it afterwards must be harmless.
TEST_F(NumericKeyboardTest, AKeyDoesNotKeepItsKeypadAlive) {
    auto keyboard = NumericKeyboard::create();
    keyboard->setDelegate(delegate_);
    KeyboardButtonPtr done = keyboard->doneButton();
    std::weak_ptr<NumericKeyboard> weak = keyboard;
    keyboard.reset();
    ASSERT_TRUE(weak.expired());

    // Sent straight to the key, which sits in no window for the driver to tap. The delegate is
    // still alive, so an empty log means the press stopped at the missing keypad and not at a
    // missing delegate.
    done->sendActions(ControlEvent::touchUpInside);
    EXPECT_TRUE(delegate_->presses.empty());
}

} // namespace
} // namespace tessaline
