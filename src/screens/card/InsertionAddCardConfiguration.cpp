/*
 * Supplies the add-card form's texts for a card needed to pay, and is also what loadView falls
 * back to without arguments. Only title and body differ from AddCardViewConfiguration; the button
 * texts come from the same strings.
 */
#include "screens/card/InsertionAddCardConfiguration.hpp"

#include "ui/generated/Localization.hpp"

namespace tessaline {

std::string InsertionAddCardConfiguration::title() const {
    return Localization::insertionAddCardTitle();
}
platform::ui::AttributedString InsertionAddCardConfiguration::body() const {
    return platform::ui::AttributedString(Localization::insertionAddCardBody());
}
std::string InsertionAddCardConfiguration::primaryButtonTitle() const {
    return Localization::addCardPrimaryButtonTitle();
}
std::string InsertionAddCardConfiguration::primaryButtonLoading() const {
    return Localization::addCardPrimaryButtonLoading();
}
std::string InsertionAddCardConfiguration::primaryButtonSuccess() const {
    return Localization::addCardPrimaryButtonSuccess();
}

} // namespace tessaline
