/*
 * Types on the numeric keypad of masked and unmasked inputs and checks the text, the owner's log
 * and the done key. A test shows an input, gives it a keypad and focuses it; each press then finds
 * a button in the keypad's rows and taps it through the driver, and the input reports to its
 * owner. The log is emptied before the part under test, because showing and focusing an input can
 * add lines of their own. The last test links an owner, a keypad and an input to each other and
 * checks that all three are freed.
 */
#include "InputTestSupport.hpp"
#include "KeypadTestSupport.hpp"

#include "ui/components/NumericKeyboard.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tessaline::inputtest {
namespace {

using Log = std::vector<std::string>;

// Walks the keypad row by row and returns the first button of the wanted type. Views in a row that
// are not buttons are skipped, but each row itself must be a stack view, as its cast is unchecked.
KeyboardButtonPtr key(const NumericKeyboard& keypad, KeyboardButtonType type) {
    for (const auto& row : keypad.verticalStack()->arrangedSubviews())
        for (const auto& view :
             static_cast<const platform::ui::StackView&>(*row).arrangedSubviews())
            if (auto button = std::dynamic_pointer_cast<KeyboardButton>(view);
                button && button->type() == type)
                return button;
    // No button has this type. `press` turns this into a test failure before it would use the
    // pointer.
    return nullptr;
}

class InputViewKeypadTest : public InputScreenTest {
protected:
    /// Shows the input with a keypad of its own making and focuses it.
    InputViewPtr showWithKeypad(InputViewPtr input) {
        // `show` has to come first, as it makes `owner_` the delegate. The null keypad asks the
        // input to create one itself.
        show(input)->setCustomNumericKeyboard(nullptr, handler_);
        EXPECT_TRUE(input->becomeFirstResponder());
        // Drops the "begin" line that focusing has logged, so the tests can compare the log with
        // the key presses alone.
        owner_->take();
        return input;
    }
    // Call this only after `setCustomNumericKeyboard`. The field's input view is dereferenced and
    // cast without a check.
    NumericKeyboard& keypad(const InputView& input) {
        return static_cast<NumericKeyboard&>(*input.textField()->inputView());
    }
    /// Taps the key on the keypad as it shows above the screen.
    void press(const InputView& input, KeyboardButtonType type) {
        // The button is looked up anew for each press, so a test may change the keypad between two
        // presses.
        auto button = key(keypad(input), type);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(driver_.tap(*button));
    }
    // Subtracting '0' turns a character into its number, so '7' presses the key for 7. The string
    // may hold only the characters 0 to 9, without any mask literals.
    void digits(const InputView& input, const std::string& digits) {
        for (char digit : digits)
            press(input, KeyboardButtonType::value(digit - '0'));
    }

    // The fixture owns the handler, because an input does not keep its handler alive. A temporary
    // passed in its place would be gone before the done key is pressed.
    std::shared_ptr<keypadtest::DoneHandler> handler_ = std::make_shared<keypadtest::DoneHandler>();
};

TEST_F(InputViewKeypadTest, AnInputGivenNoKeypadMakesItsOwn) {
    auto input = show(phoneInput());
    input->setCustomNumericKeyboard(nullptr, handler_);

    auto made = std::dynamic_pointer_cast<NumericKeyboard>(input->textField()->inputView());
    ASSERT_NE(made, nullptr);
    // The input is cast to the delegate interface before the comparison, since a base class can
    // lie at a different address than the whole object.
    EXPECT_EQ(made->delegate().get(), static_cast<NumericKeyboardDelegate*>(input.get()));
    EXPECT_EQ(made->frame().size.height, NumericKeyboard::height);
    EXPECT_EQ(input->doneKeyHandler(), handler_);

    auto given = NumericKeyboard::create();
    auto other = std::make_shared<keypadtest::DoneHandler>();
    // A second call replaces both the keypad and the handler, and the keypad passed in gets the
    // input as its delegate just as the self-made one did.
    input->setCustomNumericKeyboard(given, other);
    EXPECT_EQ(input->textField()->inputView(), given);
    EXPECT_EQ(given->delegate().get(), static_cast<NumericKeyboardDelegate*>(input.get()));
    EXPECT_EQ(input->doneKeyHandler(), other);

    ASSERT_TRUE(driver_.tap(*input));
    EXPECT_EQ(platform::ui::Application::shared().keyboardView(), given)
        << "the keypad stands in for the system keyboard";
}

TEST_F(InputViewKeypadTest, DigitsFillTheMaskAndBackspaceTakesTheLastOneOff) {
    auto input = showWithKeypad(phoneInput());

    // Each key gives a value line and a validity line. The bracket and the space after the area
    // code appear only with the third digit, hence "(11" and then "(11) 9".
    digits(*input, "119");
    EXPECT_EQ(input->text(), "(11) 9");
    EXPECT_EQ(owner_->take(), (Log{"value \"(1\"", "invalid", "value \"(11\"", "invalid",
                                   "value \"(11) 9\"", "invalid"}));

    press(*input, KeyboardButtonType::backspace());
    EXPECT_EQ(input->text(), "(11") << "the literals left at the end go";
    EXPECT_EQ(owner_->take(), (Log{"value \"(11\"", "invalid"}));
}

TEST_F(InputViewKeypadTest, BackspaceOnAnEmptyFieldReportsNothing) {
    auto input = showWithKeypad(phoneInput());
    // The key does reach the input, but there is nothing to remove, so neither a value nor a
    // validity is logged.
    press(*input, KeyboardButtonType::backspace());
    EXPECT_EQ(input->text(), "");
    EXPECT_EQ(owner_->take(), Log{});
}

TEST_F(InputViewKeypadTest, AnUnmaskedInputTakesEachDigitAndBackspaceTakesOneCharacter) {
    auto input = showWithKeypad(InputView::create("Senha", std::nullopt, false));
    input->setText("açaí");
    owner_->take();

    digits(*input, "0");
    EXPECT_EQ(input->text(), "açaí0") << "0 arrives as the digit 0";
    // The first backspace takes the 0 and the second takes the "í", which is two bytes long in
    // UTF-8. Removing single bytes would leave a broken character behind.
    press(*input, KeyboardButtonType::backspace());
    press(*input, KeyboardButtonType::backspace());
    EXPECT_EQ(input->text(), "aça") << "a whole character, not a byte";
    EXPECT_EQ(owner_->take(), (Log{"value \"açaí0\"", "valid", "value \"açaí\"", "valid",
                                   "value \"aça\"", "valid"}));
}

TEST_F(InputViewKeypadTest, ADigitMoreOnACompleteNumberKeepsTheTextAndIsStillReported) {
    struct Case {
        const char* name;
        // A plain function pointer cannot carry a default argument, so `phoneInput` is wrapped in
        // a lambda while `cpfInput` can be named directly.
        InputViewPtr (*make)();
        std::string complete;
    };
    for (const auto& c : std::vector<Case>{
             {"CPF", cpfInput, "529.982.247-25"},
             {"phone", [] { return phoneInput(); }, "(11) 98765-4321"},
         }) {
        SCOPED_TRACE(c.name);
        auto input = showWithKeypad(c.make());
        input->setText(c.complete);
        owner_->take();

        // The two masks get to the same result differently: the CPF text would be too long and is
        // refused as a whole, while the phone text passes the length test and loses just the extra
        // digit.
        digits(*input, "7");
        EXPECT_EQ(input->text(), c.complete);
        EXPECT_EQ(owner_->take(), (Log{"value \"" + c.complete + "\"", "valid"}));
        input->removeFromSuperview();
    }
}

TEST_F(InputViewKeypadTest, TheDoneKeyReachesALivingHandlerOnce) {
    auto input = showWithKeypad(phoneInput());
    press(*input, KeyboardButtonType::done());
    press(*input, KeyboardButtonType::done());
    EXPECT_EQ(handler_->presses, 2);

    // This releases the last owning reference to the handler. The next press therefore has nobody
    // to reach, and it must pass without a crash.
    handler_.reset();
    press(*input, KeyboardButtonType::done());
    EXPECT_EQ(input->doneKeyHandler(), nullptr) << "the handler is not kept alive";

    auto plain = InputView::create("Celular", std::nullopt, false);
    plain->doneKeyPressed(); // no handler: nothing happens
    EXPECT_EQ(owner_->take(), Log{}) << "the done key changes no text";
}

TEST_F(InputViewKeypadTest, TheScreenShowsTheFocusedFieldAndTheKeypadWithItsImages) {
    auto input = showWithKeypad(phoneInput());
    digits(*input, "11");
    const auto dump = driver_.dump();
    EXPECT_NE(dump.find("\"(11\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("first responder"), std::string::npos) << dump;
    EXPECT_NE(dump.find("NumericKeyboard"), std::string::npos) << dump;
    EXPECT_NE(dump.find("image=icon_keyboard_back"), std::string::npos) << dump;
    EXPECT_NE(dump.find("image=ico_keyboard_done"), std::string::npos) << dump;
}

// A reduced step view: it owns its keypad and its input, and takes the done key.
class StepOwner : public platform::ui::View,
                  public NumericKeyboardDoneKeyHandler,
                  public InputDelegate {
public:
    // The wiring happens here and not in a constructor, because `shared_from_this` works only once
    // a shared pointer owns the object.
    static std::shared_ptr<StepOwner> create() {
        auto owner = std::make_shared<StepOwner>();
        owner->addSubview(owner->input);
        owner->input->setDelegate(std::static_pointer_cast<StepOwner>(owner->shared_from_this()));
        owner->input->setCustomNumericKeyboard(
            owner->keypad, std::static_pointer_cast<StepOwner>(owner->shared_from_this()));
        return owner;
    }
    void doneKeyPressed() override { ++done; }
    // Couples the two children: the validity reported by the input decides whether the keypad's
    // done key is enabled.
    void inputValidationStatusChanged(BasicInput& /*input*/, bool isValid) override {
        keypad->setDoneEnabled(isValid);
    }

    // The owner holds its keypad and input strongly. Their links back to the owner must stay weak,
    // as strong ones would form a cycle that never frees the three.
    NumericKeyboardPtr keypad = NumericKeyboard::create();
    InputViewPtr input = phoneInput();
    int done = 0;
};

TEST_F(InputViewKeypadTest, AnOwnerOfKeypadAndInputFreesAllThreeOnceReleased) {
    auto owner = StepOwner::create();
    owner->setFrame({0, 0, 375, 300});
    root_->view()->addSubview(owner);
    std::weak_ptr<StepOwner> weakOwner = owner;
    std::weak_ptr<NumericKeyboard> weakKeypad = owner->keypad;
    std::weak_ptr<InputView> weakInput = owner->input;

    ASSERT_TRUE(owner->input->becomeFirstResponder());
    // Eleven digits make a valid mobile number, so the last report enables the done key before it
    // is pressed.
    digits(*owner->input, "11987654321");
    EXPECT_TRUE(owner->keypad->isDoneEnabled());
    press(*owner->input, KeyboardButtonType::done());
    EXPECT_EQ(owner->done, 1);

    // The root view holds the owner as well as the local pointer does. Both references have to go
    // before the weak pointers can expire.
    owner->removeFromSuperview();
    owner.reset();
    time_.advance(0.5); // the end-of-editing report holds the input until it has run
    EXPECT_TRUE(weakOwner.expired());
    EXPECT_TRUE(weakKeypad.expired());
    EXPECT_TRUE(weakInput.expired());
}

} // namespace
} // namespace tessaline::inputtest
