/*
 * Keeps the authorization header of the API client in step with the credentials in persistent
 * storage. updateAuthentication() stores or drops a token, and manageAuthentication() later puts
 * the stored one back for the same user.
 */
#include "application/auth/Authenticator.hpp"

#include "core/identifiers/Auth.hpp"
#include "sdk/UsageStatus.hpp"

#include <string>

namespace tessaline::detail {

void updateAuthentication(APIClient& client, const Persistence& persistence,
                          const std::optional<std::string>& externalUserId,
                          const std::optional<std::string>& authToken) {
    const std::string header(APIClient::authorization);
    // Without a token both copies go, so a later manageAuthentication() finds nothing to restore.
    if (!authToken) {
        persistence.clear(Persistence::authentication);
        client.httpClient().remove(header);
        return;
    }
    persistence.write(Auth{.userIdentifier = externalUserId, .authToken = *authToken},
                      Persistence::authentication, StorageExpiry::never());
    client.httpClient().add(header, *authToken);
    UsageStatus::shared().recordToken();
}

void manageAuthentication(APIClient& client, const Persistence& persistence,
                          const std::optional<std::string>& externalUserId) {
    const std::string header(APIClient::authorization);
    auto stored = persistence.get<Auth>(Persistence::authentication);
    // Two absent identifiers also compare equal, so a token stored without a user is restored when
    // none is given. A token of another user is erased below.
    if (stored && stored->userIdentifier == externalUserId) {
        client.httpClient().add(header, stored->authToken);
        return;
    }
    persistence.clear(Persistence::authentication);
    client.httpClient().remove(header);
}

} // namespace tessaline::detail
