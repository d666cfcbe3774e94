/*
 * Supplies the add-card form's texts for a step that says "insertion" "false". Title and body
 * belong to this case, while the three button texts are the same ones
 * InsertionAddCardConfiguration returns, so changing those strings changes both forms.
 */
#include "screens/card/AddCardViewConfiguration.hpp"

#include "ui/generated/Localization.hpp"

namespace tessaline {

std::string AddCardViewConfiguration::title() const {
    return Localization::addCardTitle();
}
platform::ui::AttributedString AddCardViewConfiguration::body() const {
    return platform::ui::AttributedString(Localization::addCardBody());
}
std::string AddCardViewConfiguration::primaryButtonTitle() const {
    return Localization::addCardPrimaryButtonTitle();
}
std::string AddCardViewConfiguration::primaryButtonLoading() const {
    return Localization::addCardPrimaryButtonLoading();
}
std::string AddCardViewConfiguration::primaryButtonSuccess() const {
    return Localization::addCardPrimaryButtonSuccess();
}

} // namespace tessaline
