/*
 * Forwards the host's payment result and the sheet's cover and leave events to the one-click
 * controller.
 */
#include "screens/pay/OneClickCoordinator.hpp"

namespace tessaline {

void OneClickCoordinator::handle(const PaymentAuthorizationResult& authorizatinResult,
                                 std::optional<Step> /*next*/) {
    // With any other root controller the result is dropped.
    if (auto controller = std::dynamic_pointer_cast<OneClickViewController>(rootViewController()))
        controller->handle(authorizatinResult, std::nullopt);
}

void OneClickCoordinator::coverDidChange() {
    viewController()->coverDidChange();
}

void OneClickCoordinator::buyerDidLeave() {
    viewController()->buyerDidLeave();
}

} // namespace tessaline
