/*
 * Supplies the card list's texts from the localization, looked up at each call; the body is
 * wrapped only to fit the attributed type the base asks for.
 */
#include "screens/card/ListCardsViewConfiguration.hpp"

#include "ui/generated/Localization.hpp"

namespace tessaline {

std::string ListCardsViewConfiguration::title() const {
    return Localization::listCardsTitle();
}

platform::ui::AttributedString ListCardsViewConfiguration::body() const {
    return platform::ui::AttributedString(Localization::listCardsBody());
}

std::string ListCardsViewConfiguration::secondaryButtonTitle() const {
    return Localization::listCardsSecondaryButtonTitle();
}

} // namespace tessaline
