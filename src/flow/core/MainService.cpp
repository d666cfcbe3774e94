/*
 * Keeps what a successful checkout answer carries: the token goes to the store and then to the
 * client, followed by the user identifier and the trusted flag.
 */
#include "flow/core/MainService.hpp"

#include "foundation/identifiers/UserIdentifier.hpp"

namespace tessaline {

void MainService::keepCheckout(const std::weak_ptr<MainService>& weakSelf,
                               const std::string& checkoutToken,
                               const std::optional<std::string>& userId,
                               const std::optional<bool>& deviceTrusted) {
    // Each step looks the service up again: what belongs to a released service is skipped.
    if (auto self = weakSelf.lock())
        self->persistence().write(checkoutToken, Persistence::checkoutToken,
                                  StorageExpiry::never());
    if (auto self = weakSelf.lock())
        self->client()->add(std::string(APIClient::checkoutToken), checkoutToken);
    // Needs no service, as the store is reached through the shared identifier object.
    UserIdentifier::shared().persistence().write(userId, Persistence::userIdentifier,
                                                 StorageExpiry::never());
    // The comparison turns a missing flag into false, so none and false are both stored as false.
    if (auto self = weakSelf.lock())
        self->persistence().write(deviceTrusted == true, Persistence::deviceTrusted,
                                  StorageExpiry::never());
}

} // namespace tessaline
