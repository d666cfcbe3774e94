/*
 * Sets up the six-box SMS code input in one place, adding the validator and then adjusting the
 * keyboard and alignment on the input's own text field.
 */
#include "screens/phone_and_code/InputCodeView.hpp"

#include "ui/validator/DigitCountValidator.hpp"

namespace tessaline::detail {

CodeInputViewPtr makeSmsCodeInput() {
    auto input = CodeInputView::create(6);
    input->setValidator(std::make_shared<CodeValidator>());
    auto& field = *input->textField();
    field.setKeyboardType(platform::ui::KeyboardType::numberPad);
    field.setTextAlignment(platform::ui::TextAlignment::center);
    return input;
}

} // namespace tessaline::detail
