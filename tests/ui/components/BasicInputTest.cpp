/*
 * Checks the defaults of BasicInput and what it does on its own, through a minimal subclass and a
 * bare text field. The fixture builds the field and hands the same pointer to the input, so a test
 * can look at both sides of the pair. Owners, keypads and handlers are created inside the tests,
 * because their lifetimes are what is checked.
 */
#include "platform/ui/UITestSupport.hpp"

#include "ui/components/BasicInput.hpp"
#include "ui/components/NumericKeyboard.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline {
namespace {

using platform::ui::TextField;

/// The least an input can be: the base with a field, recording what reaches its text setter.
class PlainInput : public BasicInput {
public:
    explicit PlainInput(platform::ui::TextFieldPtr field) : BasicInput(std::move(field)) {}

    // The value is copied into the record before it is moved on to the base, as a moved-from text
    // can no longer be relied on.
    void setText(std::optional<std::string> text) override {
        assigned.push_back(text);
        BasicInput::setText(std::move(text));
    }

    std::vector<std::optional<std::string>> assigned;
};

// Ignores its reports; the tests need only its identity and its lifetime.
class Owner : public InputDelegate {
public:
    void inputValidationStatusChanged(BasicInput& /*input*/, bool /*isValid*/) override {}
};

class DoneHandler : public NumericKeyboardDoneKeyHandler {
public:
    void doneKeyPressed() override {}
};

class BasicInputTest : public uitest::UITest {
protected:
    // Declared before input_, whose initialiser reads it; members are built in declaration order.
    platform::ui::TextFieldPtr field_ = TextField::create();
    std::shared_ptr<PlainInput> input_ = std::make_shared<PlainInput>(field_);
};

TEST_F(BasicInputTest, AFreshInputIsNotValidAndIsEditable) {
    EXPECT_FALSE(input_->isValid());
    EXPECT_TRUE(input_->isEditable());
    EXPECT_EQ(input_->validator(), nullptr);
    EXPECT_EQ(input_->delegate(), nullptr);
    EXPECT_EQ(input_->text(), std::nullopt);
    EXPECT_EQ(input_->textField(), field_);
}

TEST_F(BasicInputTest, TheOwnerIsHeldWeakly) {
    auto owner = std::make_shared<Owner>();
    input_->setDelegate(owner);
    EXPECT_EQ(input_->delegate(), owner);
    std::weak_ptr<Owner> weak = owner;
    owner.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(input_->delegate(), nullptr);
}

TEST_F(BasicInputTest, ACustomKeypadIsNeitherInstalledNorKept) {
    auto keyboard = NumericKeyboard::create();
    auto handler = std::make_shared<DoneHandler>();
    std::weak_ptr<NumericKeyboard> weakKeyboard = keyboard;
    std::weak_ptr<DoneHandler> weakHandler = handler;

    input_->setCustomNumericKeyboard(keyboard, handler);
    EXPECT_EQ(field_->inputView(), nullptr) << "the system keyboard stays";
    EXPECT_EQ(keyboard->delegate(), nullptr);

    keyboard.reset();
    handler.reset();
    EXPECT_TRUE(weakKeyboard.expired());
    EXPECT_TRUE(weakHandler.expired());
}

TEST_F(BasicInputTest, ClearAssignsNoTextThroughTheOverridableSetter) {
    input_->setText("abc");
    input_->clear();
    // Two assignments and no more: clear passes through the virtual setter once, so an overriding
    // class sees the absent text as well.
    EXPECT_EQ(input_->assigned, (std::vector<std::optional<std::string>>{"abc", std::nullopt}));
    EXPECT_EQ(input_->text(), std::nullopt);
}

TEST_F(BasicInputTest, BecomingFirstResponderAsksTheInputItselfNotItsField) {
    auto& window = platform::ui::Application::shared().window();
    window.addSubview(input_);
    // The field joins the view tree too, so its not being focused cannot be put down to its
    // missing from the window.
    input_->addSubview(field_);

    EXPECT_FALSE(input_->becomeFirstResponder()) << "a plain view cannot take typing";
    EXPECT_FALSE(field_->isFirstResponder());
    EXPECT_EQ(platform::ui::Application::shared().firstResponder(), nullptr);
}

} // namespace
} // namespace tessaline
