/*
 * Reads the code screen's arguments from a step's context and works out how the phone is shown,
 * with the mode deciding between the server's text and a masked one.
 */
#include "screens/phone_and_code/InputCodeArguments.hpp"

#include "foundation/step/StepContextualizable.hpp"
#include "ui/components/InputMaskEditor.hpp"
#include "ui/formatter/PhoneFormatter.hpp"

#include <tessaline/platform/UnicodeCharacterSet.hpp>

namespace tessaline {

std::optional<InputCodeArguments> InputCodeArguments::fromStepContext(const StepContext& context) {
    // The namespace qualifier is needed: unqualified, the name would find this static member and
    // hide the free template.
    auto phone = tessaline::fromStepContext<std::string>(context, "phone");
    if (!phone)
        return std::nullopt;
    return InputCodeArguments{.privatePhone = std::move(*phone),
                              .mode = inputCodeModeFromStepContext(context, "mode")};
}

std::string InputCodeArguments::phoneDisplayText() const {
    if (mode == InputCodeMode::welcome || mode == InputCodeMode::reset)
        return privatePhone;
    const InputMaskEditor editor(Mask::phone, platform::UnicodeCharacterSet::decimalDigits(),
                                 platform::UnicodeCharacterSet::characters("#"));
    // When the editor yields no text, the phone falls back to what the server sent.
    auto masked =
        editor.apply(PhoneFormatter::formatForExibition(privatePhone), std::nullopt, std::nullopt);
    return masked.value_or(privatePhone);
}

// The arrow calls the member of the same name, so this does not recurse.
std::string phoneDisplayText(const std::optional<InputCodeArguments>& arguments) {
    return arguments ? arguments->phoneDisplayText() : std::string();
}

} // namespace tessaline
