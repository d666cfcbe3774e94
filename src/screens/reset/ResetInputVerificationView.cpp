/*
 * Builds the one CPF field that both layouts put on screen, so that keyboard, mask and validation
 * cannot differ between them.
 */
#include "screens/reset/ResetInputVerificationView.hpp"

#include "ui/components/InputMaskEditor.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/validator/CPFValidator.hpp"

#include <tessaline/platform/UnicodeCharacterSet.hpp>

namespace tessaline {

InputViewPtr ResetInputVerificationView::createCPFInput() {
    auto input = InputView::create(std::nullopt, std::nullopt, /*allowsEmpty=*/false);
    input->setPlaceholder(Localization::profileCpfInputPlaceholder());
    const auto& field = input->textField();
    field->setKeyboardType(platform::ui::KeyboardType::decimalPad);
    field->setTextAlignment(platform::ui::TextAlignment::center);
    // The mask adds the punctuation as digits are typed: 12345678901 shows as 123.456.789-01, and
    // it is this shown text that the layouts later read and send.
    input->setMaskEditor(InputMaskEditor(Mask::cpf, platform::UnicodeCharacterSet::decimalDigits(),
                                         platform::UnicodeCharacterSet::characters("#")));
    // Validates the empty text too: the input starts invalid.
    input->setValidator(std::make_shared<CPFValidator>());
    return input;
}

} // namespace tessaline
