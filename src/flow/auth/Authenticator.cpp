#include "flow/auth/Authenticator.hpp"

#include "foundation/identifiers/Auth.hpp"
#include "foundation/identifiers/UsageStatus.hpp"

#include <tessaline/platform/net/HTTPHeaderFields.hpp>

#include <string>

namespace tessaline::detail {

void updateAuthentication(APIClient& client, const Persistence& persistence,
                          const std::optional<std::string>& externalUserId,
                          const std::optional<std::string>& authToken) {
    const std::string header(APIClient::authorization);
    // A token that cannot travel as a header would fail every later request: it counts as none.
    if (!authToken || !platform::net::isValidHeaderValue(*authToken)) {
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
    // A stored token that cannot travel as a header is dropped like another user's.
    if (stored && stored->userIdentifier == externalUserId &&
        platform::net::isValidHeaderValue(stored->authToken)) {
        client.httpClient().add(header, stored->authToken);
        return;
    }
    persistence.clear(Persistence::authentication);
    client.httpClient().remove(header);
}

} // namespace tessaline::detail
