#include "ui/components/KeyboardButton.hpp"

#include "ui/generated/Asset.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/platform/ui/Font.hpp>

#include <string>

namespace tessaline {

using platform::ui::Color;
using platform::ui::ControlState;
using platform::ui::Font;

KeyboardButton::KeyboardButton(KeyboardButtonType type) : type_(type) {
    switch (type_.kind()) {
    case KeyboardButtonType::Kind::value:
        setTitle(std::to_string(type_.digit()), ControlState::normal);
        setTitleColor(Color::black(), ControlState::normal);
        titleLabel()->setFont(Font::systemFont(24));
        break;
    case KeyboardButtonType::Kind::backspace:
        setImage(Asset::iconKeyboardBack.image(), ControlState::normal);
        break;
    case KeyboardButtonType::Kind::done:
        setImage(Asset::icoKeyboardDone.image(), ControlState::normal);
        setImage(Asset::icoKeyboardDoneDisabled.image(), ControlState::disabled);
        break;
    }
    platform::ui::layout::activate({heightAnchor().equalToConstant(height)});
    setBackgroundColor(Color::white());
    // The button owns its actions, so they never outlive it: a raw `this` is safe here, and the
    // key needs no owner yet while it is being built.
    addTarget(this, &KeyboardButton::didPressButton);
}

void KeyboardButton::didPressButton() {
    if (auto delegate = delegate_.lock())
        delegate->pressed(type_);
}

void KeyboardButton::setHighlighted(bool highlighted) {
    platform::ui::Button::setHighlighted(highlighted);
    setBackgroundColor(highlighted ? Palette::whiteTwo() : Color::white());
}

} // namespace tessaline
