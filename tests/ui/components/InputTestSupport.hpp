#pragma once

// What the labelled-input tests share: a recording owner, inputs configured as the screens do,
// and the input on screen in the application's window.

#include "platform/ui/UITestSupport.hpp"

#include "ui/components/InputMaskEditor.hpp"
#include "ui/components/InputView.hpp"
#include "ui/validator/CPFValidator.hpp"
#include "ui/validator/RegexValidator.hpp"

#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/UnicodeCharacterSet.hpp>
#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::inputtest {

/// An owner that logs every callback as a short line: `value "(11"`, `valid`, `invalid`,
/// `begin`, `end`.
class RecordingOwner : public InputDelegate {
public:
    void inputValueChanged(BasicInput& /*input*/, const std::string& value) override {
        log.push_back("value \"" + value + "\"");
    }
    void inputValidationStatusChanged(BasicInput& /*input*/, bool isValid) override {
        log.push_back(isValid ? "valid" : "invalid");
    }
    void inputDidBeginEditing(BasicInput& /*input*/) override { log.push_back("begin"); }
    void inputDidEndEditing(BasicInput& /*input*/) override { log.push_back("end"); }

    /// The lines logged since the last take.
    std::vector<std::string> take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
};

/// An owner as the step views are: it implements the validity callback only.
class ValidityOnlyOwner : public InputDelegate {
public:
    void inputValidationStatusChanged(BasicInput& /*input*/, bool isValid) override {
        results.push_back(isValid);
    }
    std::vector<bool> results;
};

inline InputMaskEditor digitMask(const char* mask) {
    return InputMaskEditor(mask, platform::UnicodeCharacterSet::decimalDigits(),
                           platform::UnicodeCharacterSet::characters("#"));
}

/// A mobile number input as the phone screen builds it.
inline InputViewPtr phoneInput(std::optional<std::string> hint = std::nullopt) {
    auto input = InputView::create("Celular", std::move(hint), false);
    input->setMaskEditor(digitMask(Mask::phone));
    input->setValidator(std::make_shared<RegexValidator>(
        platform::RegularExpression::compile(RegexPattern::mobilePhone)));
    return input;
}

inline InputViewPtr cpfInput() {
    auto input = InputView::create("CPF", std::nullopt, false);
    input->setMaskEditor(digitMask(Mask::cpf));
    input->setValidator(std::make_shared<CPFValidator>());
    return input;
}

/// A fresh application whose root view holds the inputs a test shows; each input gets a
/// recording owner.
class InputScreenTest : public uitest::UITest {
protected:
    InputScreenTest() {
        platform::ui::Application::shared().setRootViewController(root_);
        root_->view()->setFrame({0, 0, 375, 667});
    }

    /// Puts the input on screen at the frame and makes `owner_` its delegate.
    InputViewPtr show(InputViewPtr input, platform::ui::Rect frame = {20, 100, 335, 56}) {
        input->setFrame(frame);
        root_->view()->addSubview(input);
        input->setDelegate(owner_);
        return input;
    }

    std::shared_ptr<platform::ui::ViewController> root_ = platform::ui::ViewController::create();
    std::shared_ptr<RecordingOwner> owner_ = std::make_shared<RecordingOwner>();
    testing::UIDriver driver_;
};

} // namespace tessaline::inputtest
