/*
 * Assembles the resend dialog's wording and picture from localized strings, an asset and the
 * stored arguments. The body and the secondary title are the two parts that depend on those
 * arguments.
 */
#include "screens/phone_and_code/ResendCodeMessageConfiguration.hpp"

#include "ui/generated/Asset.hpp"
#include "ui/generated/Localization.hpp"

#include <tessaline/platform/ui/Font.hpp>

namespace tessaline {

using platform::ui::AttributedString;

std::string ResendCodeMessageConfiguration::title() const {
    return Localization::codeResendCodeTitle();
}

// The three pieces are joined with no separator, so any spacing around the number has to be in the
// pieces themselves. The middle one alone is given a font here.
AttributedString ResendCodeMessageConfiguration::body() const {
    AttributedString body(Localization::codeResendCodeBodyInit());
    body.append(AttributedString(phoneDisplayText(arguments),
                                 {.font = platform::ui::Font::boldSystemFont(22)}));
    body.append(AttributedString(Localization::codeResendCodeBodyFinish()));
    return body;
}

std::string ResendCodeMessageConfiguration::primaryButtonTitle() const {
    return Localization::codeResendPrimaryButtonTitle();
}

std::string ResendCodeMessageConfiguration::secondaryButtonTitle() const {
    // The mode is read only once arguments are known to be present; without them the ordinary
    // title is used.
    if (arguments && arguments->mode == InputCodeMode::reset)
        return "";
    return Localization::codeResendSecondaryButtonTitle();
}

std::shared_ptr<platform::ui::Image> ResendCodeMessageConfiguration::image() const {
    return Asset::icoNaoRecebiCodigo.image();
}

} // namespace tessaline
