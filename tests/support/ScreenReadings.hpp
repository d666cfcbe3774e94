#pragma once
// Reading what a screen's buttons show, how its events report a step, and what the kit logs.

#include "foundation/step/Step.hpp"
#include "ui/components/Button.hpp"

#include <tessaline/LogDestination.hpp>

#include <tessaline/platform/Json.hpp>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace tessaline::testsupport {

/// "normal" or the button's status text, and whether it ignores touches.
inline std::string face(const Button& button) {
    const auto& status = *button.statusView();
    std::string text = status.isHidden() ? "normal" : "\"" + status.messageLabel()->text() + "\"";
    return text + (button.isUserInteractionEnabled() ? "" : ", touches off");
}

/// The step's text as an answer writes it under "next".
inline std::string stepText(const Step& step) {
    platform::Json object = platform::Json::object();
    EXPECT_TRUE(step.encode(object));
    return object["next"].get<std::string>();
}

/// A step as the events report it: its text, upper case.
inline std::string reported(const Step& step) {
    auto text = stepText(step);
    for (auto& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "String " + platform::json::dump(platform::Json(text));
}

/// The kit's log lines, in order.
class RecordedLog : public LogDestination {
public:
    void log(const std::string& message, LogLevel, LogLevel) override { lines.push_back(message); }
    std::vector<std::string> lines;
};

} // namespace tessaline::testsupport
