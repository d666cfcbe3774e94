#pragma once
// What the digit-input tests share: an owner that logs its reports and the part of a screen
// dump that shows one input.
#include "KeypadTestSupport.hpp"
#include "support/DumpPart.hpp"
#include "ui/components/BasicInput.hpp"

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

using testsupport::dumpPart;

} // namespace tessaline::digittest
