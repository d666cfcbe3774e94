/*
 * Builds the two inputs both phone layouts share and holds the gate through which a number leaves
 * the view. A layout registers itself as the number input's delegate, hears from it whether the
 * text is valid, and calls confirm, which hands both texts on unless a send is running. The
 * controller calls setup once the layout is built, so a valid prefilled number takes the same path
 * as a typed one.
 */
#include "screens/phone_and_code/InputPhoneView.hpp"

#include "ui/formatter/PhoneFormatter.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/validator/RegexValidator.hpp"

#include <tessaline/platform/RegularExpression.hpp>
#include <tessaline/platform/UnicodeCharacterSet.hpp>
#include <tessaline/platform/ui/LayoutConstraint.hpp>

namespace tessaline {

namespace {
constexpr double kDDIWidth = 72;
constexpr double kInputSpacing = 8;
} // namespace

void InputPhoneView::setup(const std::optional<Contact>& contact) {
    if (!contact || !contact->phoneNumber)
        return;
    // Fewer than eleven digits fill the mask only partly: nothing is sent.
    phoneInput()->setText(PhoneFormatter::formatForExibition(*contact->phoneNumber));
}

InputViewPtr InputPhoneView::createDDIInput() {
    auto input = InputView::create(std::nullopt, std::nullopt, /*allowsEmpty=*/false);
    input->setText(Localization::inputPhoneDdiValue());
    input->textField()->setTextAlignment(platform::ui::TextAlignment::center);
    // Fixed, but still part of what is sent: confirm reads this text back and passes it on as the
    // ddi.
    input->setEditable(false);
    platform::ui::layout::activate({input->widthAnchor().equalToConstant(kDDIWidth)});
    return input;
}

InputViewPtr InputPhoneView::createPhoneInput() {
    auto input = InputView::create(std::nullopt, std::nullopt, /*allowsEmpty=*/false);
    input->setPlaceholder(Localization::inputPhonePlaceholder());
    // Each # takes one decimal digit, so 11912345678 shows as (11) 91234-5678.
    input->setMaskEditor(InputMaskEditor(Mask::phone,
                                         platform::UnicodeCharacterSet::decimalDigits(),
                                         platform::UnicodeCharacterSet::characters("#")));
    // Also validates the text the field starts with.
    input->setValidator(std::make_shared<RegexValidator>(
        platform::RegularExpression::compile(RegexPattern::mobilePhone)));
    input->textField()->setKeyboardType(platform::ui::KeyboardType::phonePad);
    input->textField()->setTextAlignment(platform::ui::TextAlignment::center);
    return input;
}

platform::ui::StackViewPtr InputPhoneView::createInputsStack(const InputViewPtr& ddi,
                                                             const InputViewPtr& phone) {
    auto stack = platform::ui::StackView::create({ddi, phone});
    stack->setAxis(platform::ui::LayoutAxis::horizontal);
    stack->setDistribution(platform::ui::StackView::Distribution::fillProportionally);
    stack->setSpacing(kInputSpacing);
    return stack;
}

void InputPhoneView::confirm(const std::shared_ptr<InputPhoneViewDelegate>& delegate) const {
    // Callers pass the result of locking their weak delegate, so null means it is gone.
    if (sending_ || !delegate)
        return;
    const auto ddi = ddiInput()->text();
    const auto phone = phoneInput()->text();
    if (!ddi || ddi->empty() || !phone || phone->empty())
        return;
    // The texts go out as the inputs hold them; the controller reduces them to digits.
    delegate->userDidInput(*ddi, *phone);
}

} // namespace tessaline
