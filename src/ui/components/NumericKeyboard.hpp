#pragma once

#include "ui/components/KeyboardButton.hpp"

#include <tessaline/platform/ui/StackView.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

/// Takes the keypad's done key: the inputs pass it on, the screen that owns the keypad acts.
class NumericKeyboardDoneKeyHandler {
public:
    virtual ~NumericKeyboardDoneKeyHandler() = default;
    virtual void doneKeyPressed() = 0;
};

/// Takes every key of the keypad: the input it is installed on.
class NumericKeyboardDelegate : public NumericKeyboardDoneKeyHandler {
public:
    virtual void numericKeyPressed(int value) = 0;
    virtual void backspaceKeyPressed() = 0;
};

/// The kit's 180-point white keypad in place of the system keyboard: rows 1 2 3, 4 5 6, 7 8 9,
/// backspace 0 done. Each key reaches the delegate (held weakly) once; without one a key does
/// nothing. The owner enables the done key from its input's validity. Main thread only.
class NumericKeyboard : public platform::ui::View, public KeyboardButtonDelegate {
public:
    static constexpr double height = 180;

    /// Builds the keypad; its keys report to it.
    static std::shared_ptr<NumericKeyboard> create();

    std::shared_ptr<NumericKeyboardDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NumericKeyboardDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    /// The done key. It is enabled from creation until the flag is first assigned, although
    /// the flag reads false.
    const KeyboardButtonPtr& doneButton() const { return doneButton_; }
    bool isDoneEnabled() const { return isDoneEnabled_; }
    void setDoneEnabled(bool enabled);

    const platform::ui::StackViewPtr& verticalStack() const { return verticalStack_; }

    void pressed(KeyboardButtonType type) override;

    NumericKeyboard();

private:
    void setup();

    std::weak_ptr<NumericKeyboardDelegate> delegate_;
    KeyboardButtonPtr doneButton_;
    bool isDoneEnabled_ = false;
    platform::ui::StackViewPtr verticalStack_;
};

using NumericKeyboardPtr = std::shared_ptr<NumericKeyboard>;

} // namespace tessaline
