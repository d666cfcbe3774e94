#include "flow/auth/Authenticator.hpp"

#include "foundation/identifiers/Auth.hpp"
#include "foundation/identifiers/UsageStatus.hpp"
#include "foundation/logger/Log.hpp"

#include <tessaline/platform/net/HTTPHeaderFields.hpp>

#include <cstddef>
#include <string>

namespace tessaline::detail {

namespace {
// Far above any token a server means to send; a bigger one would go out with every request.
constexpr std::size_t maxTokenLength = 4096;

// A token that cannot travel as a header would fail every later request, and one of any
// length would weigh on every one: either counts as none, with a line that never shows it.
bool usableToken(const std::string& token) {
    std::string why;
    if (token.size() > maxTokenLength)
        why = "it is longer than " + std::to_string(maxTokenLength) + " bytes";
    else if (!platform::net::isValidHeaderValue(token))
        why = "it holds a control character";
    if (why.empty())
        return true;
    kitLog().warning("The server token was not kept: " + why);
    return false;
}
} // namespace

void updateAuthentication(APIClient& client, const Persistence& persistence,
                          const std::optional<std::string>& externalUserId,
                          const std::optional<std::string>& authToken) {
    const std::string header(APIClient::authorization);
    if (!authToken || !usableToken(*authToken)) {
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
    // A stored token that could not be sent is dropped like another user's.
    if (stored && stored->userIdentifier == externalUserId && usableToken(stored->authToken)) {
        client.httpClient().add(header, stored->authToken);
        return;
    }
    persistence.clear(Persistence::authentication);
    client.httpClient().remove(header);
}

} // namespace tessaline::detail
