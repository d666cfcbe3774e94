/*
 * Supplies the title from the localized strings, looked up on each call.
 */
#include "screens/pay/InstallmentsViewConfiguration.hpp"

#include "ui/generated/Localization.hpp"

namespace tessaline {

std::string InstallmentsViewConfiguration::title() const {
    return Localization::installmentListTitle();
}

} // namespace tessaline
