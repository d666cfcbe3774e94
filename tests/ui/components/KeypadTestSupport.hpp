#pragma once
// What the tests of inputs driven by the kit's keypad share: pressing a key of the keypad on
// screen, and a done-key handler that counts.
#include "ui/components/KeyboardButton.hpp"
#include "ui/components/NumericKeyboard.hpp"

#include <tessaline/testing/UIDriver.hpp>

namespace tessaline::keypadtest {

/// Taps the frontmost visible key of the type (the keypad shows in the keyboard's window);
/// false when none shows.
inline bool tapKey(testing::UIDriver& driver, KeyboardButtonType type) {
    KeyboardButtonPtr found;
    for (const auto& key : driver.findAll<KeyboardButton>())
        if (key->type() == type)
            found = key;
    return found && driver.tap(*found);
}

class DoneHandler : public NumericKeyboardDoneKeyHandler {
public:
    void doneKeyPressed() override { ++presses; }
    int presses = 0;
};

} // namespace tessaline::keypadtest
