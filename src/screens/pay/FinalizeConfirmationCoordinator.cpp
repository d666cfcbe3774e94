/*
 * Forwards the host's payment result to the confirmation screen.
 */
#include "screens/pay/FinalizeConfirmationCoordinator.hpp"

namespace tessaline {

void FinalizeConfirmationCoordinator::handle(const PaymentAuthorizationResult& authorizatinResult,
                                             std::optional<Step> /*next*/) {
    // With any other root controller, or none, the cast gives null and the result is dropped.
    if (auto controller =
            std::dynamic_pointer_cast<FinalizeConfirmationViewController>(rootViewController()))
        controller->handle(authorizatinResult, std::nullopt);
}

} // namespace tessaline
