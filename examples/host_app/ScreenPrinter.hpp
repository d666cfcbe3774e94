#pragma once

// What the host prints of the screen. A secure field already reads as bullets in the driver's
// dump, but the SMS code's boxes, the card number and the CPF show what was typed: those are
// masked before anything is printed.

#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/Window.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace host {

/// The dump with every digit typed into a secret hidden: the digits shown inside a digit-entry
/// view (the code's boxes, a password's), the digits of a text field whose four digits or more
/// begin one of `secrets` (or whose text does), and any whole secret of six digits or more
/// wherever it shows.
std::string maskTypedSecrets(const std::string& dump, const std::vector<std::string>& secrets);

/// The screen in front as a person reads it, one line each: the navigation bar's title beside
/// "screen:", then the texts, the fields with what they show, the buttons with titles, the
/// table rows and the digit entries' boxes, in the order they are on screen; an alert in front
/// follows the screen under it, in a block of its own. What an opaque view in front covers whole
/// is not read, nor is a presentation being dismissed. Masked as the dump is.
std::string readScreen(tessaline::platform::ui::Window& window,
                       const std::vector<std::string>& secrets);

/// Prints the screen the driver sees, masked, each time it differs from the one printed last:
/// as a person reads it, or as the driver's whole dump.
class ScreenPrinter {
public:
    enum class Form { read, dump };

    ScreenPrinter(std::vector<std::string> secrets, Form form)
        : secrets_(std::move(secrets)), form_(form) {}

    /// Answers whether anything on the screen had changed, printed or not.
    bool show();

private:
    tessaline::testing::UIDriver driver_;
    std::vector<std::string> secrets_;
    Form form_;
    std::string dumped_;
    std::string printed_;
};

} // namespace host
