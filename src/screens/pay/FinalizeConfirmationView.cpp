/*
 * Reads the input's text at the moment of the call; without a living delegate it goes nowhere.
 */
#include "screens/pay/FinalizeConfirmationView.hpp"

namespace tessaline {

void FinalizeConfirmationView::didInputPassword() {
    if (paying_)
        return;
    auto password = passwordInput()->text();
    if (!password)
        return;
    if (auto receiver = delegate())
        receiver->didInputPassword(*password);
}

} // namespace tessaline
