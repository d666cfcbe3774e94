#pragma once

// What the host prints of the screen. A secure field already reads as bullets in the driver's
// dump, but the SMS code's boxes and the card number show what was typed: those are masked
// before anything is printed.

#include <tessaline/testing/UIDriver.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace host {

/// The dump with every digit typed into a secret hidden: the digits shown inside a digit-entry
/// view (the code's boxes, a password's), the digits of a text field whose four digits or more
/// begin one of `secrets`, and any whole secret of six digits or more wherever it shows.
std::string maskTypedSecrets(const std::string& dump, const std::vector<std::string>& secrets);

/// Prints the screen the driver sees, masked, each time it differs from the one printed last.
class ScreenPrinter {
public:
    explicit ScreenPrinter(std::vector<std::string> secrets) : secrets_(std::move(secrets)) {}

    /// Answers whether the screen had changed (and was printed).
    bool show();

private:
    tessaline::testing::UIDriver driver_;
    std::vector<std::string> secrets_;
    std::string shown_;
};

} // namespace host
