/*
 * Checks what a button shows and reports in different control states. Each test builds a button of
 * its own, sets titles, colours or an attributed title for a state, and reads the outcome back
 * through the title label, currentTitle() or debugText().
 */
#include <gtest/gtest.h>

#include <tessaline/platform/ui/Button.hpp>

namespace {

using namespace tessaline::platform::ui;

TEST(ButtonTest, StateValuesFallBackToNormal) {
    auto button = Button::create();
    button->setTitle("Continuar", ControlState::normal);
    button->setTitleColor(Color::black(), ControlState::normal);
    button->setTitleColor(Color::white(), ControlState::disabled);
    EXPECT_EQ(button->titleLabel()->text(), "Continuar");

    // Disabling updates the label at once. The title was set for normal alone and falls back,
    // while the colour has an entry for disabled and uses it.
    button->setEnabled(false);
    EXPECT_EQ(button->state(), ControlState::disabled);
    EXPECT_EQ(button->currentTitle(), "Continuar");
    EXPECT_EQ(button->titleLabel()->textColor(), Color::white());

    AttributedString underlined("Termos", {.underlineStyle = UnderlineStyle::single});
    // The button is still disabled here, so this too arrives by fallback from normal, and it takes
    // the place of the plain "Continuar".
    button->setAttributedTitle(underlined, ControlState::normal);
    EXPECT_EQ(button->titleLabel()->attributedText(), underlined);
    EXPECT_EQ(button->debugText(), "Termos");
}

TEST(ButtonTest, EnabledSetterIsOverridable) {
    struct Styled : Button {
        void setEnabled(bool enabled) override {
            Button::setEnabled(enabled);
            setBackgroundColor(isEnabled() ? Color(1, 0, 0, 1) : Color(0.9, 0.9, 0.9, 1));
        }
    };
    auto button = std::make_shared<Styled>();
    Button& plain = *button;
    // The call goes through the base type, so the grey shows that the override was reached. It
    // reads isEnabled() after the base has stored the new value.
    plain.setEnabled(false);
    EXPECT_EQ(button->backgroundColor(), Color(0.9, 0.9, 0.9, 1));
}

TEST(ButtonTest, AnAttachedImageStandsInTheTitleAfterTheTextAndShowsByName) {
    auto logo = Image::make("zembrioButton", {80, 24});
    AttributedString title("Pagar com ", {.foregroundColor = Color::white()});
    title.append(AttributedString::attachment({.image = logo, .bounds = {{0, -5}, {80, 24}}}));

    // The attachment is one character of its own, without the text's attributes.
    EXPECT_EQ(title.length(), 11u);
    // "Pagar com " fills indexes 0 to 9, so the attachment sits at 10 and brings the length to 11.
    EXPECT_EQ(title.attributesAt(10),
              (TextAttributes{.attachment =
                                  TextAttachment{.image = logo, .bounds = {{0, -5}, {80, 24}}}}));
    EXPECT_EQ(title.attributesAt(0).foregroundColor, Color::white());

    auto button = Button::create();
    button->setAttributedTitle(title, ControlState::normal);
    EXPECT_EQ(button->debugText(), "Pagar com [image=zembrioButton]");
    EXPECT_EQ(button->titleLabel()->debugText(), "Pagar com [image=zembrioButton]");
}

} // namespace
