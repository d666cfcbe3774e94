#pragma once

#include <tessaline/platform/ui/Button.hpp>

#include <memory>
#include <vector>

namespace tessaline {

/// A key of the kit's numeric keypad: a digit with its value, done or backspace.
class KeyboardButtonType {
public:
    enum class Kind { value, done, backspace };

    static KeyboardButtonType value(int digit) { return {Kind::value, digit}; }
    static KeyboardButtonType done() { return {Kind::done, 0}; }
    static KeyboardButtonType backspace() { return {Kind::backspace, 0}; }

    Kind kind() const { return kind_; }
    /// The digit of a value key; 0 for the others.
    int digit() const { return digit_; }

    bool operator==(const KeyboardButtonType&) const = default;

private:
    KeyboardButtonType(Kind kind, int digit) : kind_(kind), digit_(digit) {}

    Kind kind_;
    int digit_;
};

/// Told of each key press; the keypad.
class KeyboardButtonDelegate {
public:
    virtual ~KeyboardButtonDelegate() = default;
    virtual void pressed(KeyboardButtonType type) = 0;
};

/// One key, 45 points high on white: a digit's title, or the backspace or done image. While
/// the finger is down it turns whiteTwo. A touch-up-inside tells the delegate (held weakly)
/// its type, once.
class KeyboardButton : public platform::ui::Button {
public:
    static constexpr double height = 45;

    explicit KeyboardButton(KeyboardButtonType type);
    static std::shared_ptr<KeyboardButton> create(KeyboardButtonType type) {
        return std::make_shared<KeyboardButton>(type);
    }

    KeyboardButtonType type() const { return type_; }
    std::shared_ptr<KeyboardButtonDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KeyboardButtonDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    /// The touch-up-inside action.
    void didPressButton();
    void setHighlighted(bool highlighted) override;

private:
    KeyboardButtonType type_;
    std::weak_ptr<KeyboardButtonDelegate> delegate_;
};

using KeyboardButtonPtr = std::shared_ptr<KeyboardButton>;

} // namespace tessaline
