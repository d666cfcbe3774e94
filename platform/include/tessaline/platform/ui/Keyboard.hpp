#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/ui/View.hpp>

#include <memory>
#include <string>

namespace tessaline::platform::ui {

/// Which system keyboard a text field asks for.
enum class KeyboardType {
    defaultType,
    asciiCapable,
    numbersAndPunctuation,
    URL,
    numberPad,
    phonePad,
    namePhonePad,
    emailAddress,
    decimalPad,
};

/// The title of the system keyboard's return key.
enum class ReturnKeyType { defaultType, go, next, done, send, search, join, route, continueType };

enum class TextAutocapitalizationType { none, words, sentences, allCharacters };

enum class TextAutocorrectionType { defaultType, no, yes };

TESSALINE_PLATFORM_EXPORT std::string toString(KeyboardType type);
TESSALINE_PLATFORM_EXPORT std::string toString(ReturnKeyType type);

/// The system keyboard shown for a text field without an input view of its own: a blank panel
/// as wide as the screen and `Application::systemKeyboardHeight()` high, that says which
/// keyboard and return key it stands for. Typing reaches the field through the UI driver.
class TESSALINE_PLATFORM_EXPORT SystemKeyboard : public View {
public:
    SystemKeyboard(KeyboardType type, ReturnKeyType returnKey)
        : type_(type), returnKey_(returnKey) {}

    KeyboardType keyboardType() const { return type_; }
    ReturnKeyType returnKeyType() const { return returnKey_; }

    /// "numberPad", "return=done".
    std::vector<std::string> debugAttributes() const override;

private:
    KeyboardType type_;
    ReturnKeyType returnKey_;
};

} // namespace tessaline::platform::ui
