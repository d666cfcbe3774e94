/*
 * Gives keyboard and return key types their text names and uses both to describe a system keyboard
 * for debugging. A plain keyboard with a "done" key yields the two entries "default" and
 * "return=done".
 */
#include "tessaline/platform/ui/Keyboard.hpp"

namespace tessaline::platform::ui {

std::string toString(KeyboardType type) {
    switch (type) {
    // The enumerator can't be called default, a C++ keyword, but the text can.
    case KeyboardType::defaultType:
        return "default";
    case KeyboardType::asciiCapable:
        return "asciiCapable";
    case KeyboardType::numbersAndPunctuation:
        return "numbersAndPunctuation";
    case KeyboardType::URL:
        return "URL";
    case KeyboardType::numberPad:
        return "numberPad";
    case KeyboardType::phonePad:
        return "phonePad";
    case KeyboardType::namePhonePad:
        return "namePhonePad";
    case KeyboardType::emailAddress:
        return "emailAddress";
    case KeyboardType::decimalPad:
        return "decimalPad";
    }
    // Covers a value outside the enumerators, as does the end of the next function.
    return "default";
}

std::string toString(ReturnKeyType type) {
    switch (type) {
    case ReturnKeyType::defaultType:
        return "default";
    case ReturnKeyType::go:
        return "go";
    case ReturnKeyType::next:
        return "next";
    case ReturnKeyType::done:
        return "done";
    case ReturnKeyType::send:
        return "send";
    case ReturnKeyType::search:
        return "search";
    case ReturnKeyType::join:
        return "join";
    case ReturnKeyType::route:
        return "route";
    // Here too the enumerator avoids a keyword, while the text is plain "continue".
    case ReturnKeyType::continueType:
        return "continue";
    }
    return "default";
}

std::vector<std::string> SystemKeyboard::debugAttributes() const {
    return {toString(type_), "return=" + toString(returnKey_)};
}

} // namespace tessaline::platform::ui
