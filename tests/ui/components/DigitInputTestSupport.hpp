#pragma once
// What the digit-input tests share: an owner that logs its reports and the part of a screen
// dump that shows one input.
#include "KeypadTestSupport.hpp"
#include "ui/components/BasicInput.hpp"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tessaline::digittest {

using keypadtest::DoneHandler;
using keypadtest::tapKey;

// Logs each report as "value 12" or "valid false".
class Owner : public InputDelegate {
public:
    void inputValueChanged(BasicInput& /*input*/, const std::string& value) override {
        log.push_back("value " + value);
    }
    void inputValidationStatusChanged(BasicInput& /*input*/, bool isValid) override {
        log.push_back(std::string("valid ") + (isValid ? "true" : "false"));
    }

    std::vector<std::string> take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
};

// The lines of the dump from the first view of the type through its subviews, unindented.
inline std::string part(const std::string& dump, const std::string& type) {
    std::istringstream lines(dump);
    std::string line, out;
    std::size_t indent = std::string::npos;
    while (std::getline(lines, line)) {
        const auto depth = line.find_first_not_of(' ');
        if (indent == std::string::npos) {
            if (line.compare(depth, type.size() + 1, type + " ") != 0 && line.substr(depth) != type)
                continue;
            indent = depth;
        } else if (depth <= indent) {
            break;
        }
        out += line.substr(indent) + "\n";
    }
    return out;
}

} // namespace tessaline::digittest
