#include "flow/auth/Authenticator.hpp"

#include "foundation/identifiers/Auth.hpp"
#include "foundation/identifiers/UsageStatus.hpp"
#include "foundation/logger/Log.hpp"

#include <tessaline/platform/net/HTTPHeaderFields.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace tessaline::detail {

namespace {
// Far above any token a server means to send; a bigger one would go out with every request.
constexpr std::size_t maxTokenLength = 4096;

// Why a token cannot be sent: one that cannot travel as a header would fail every later
// request, and one of any length would weigh on every one. None when it can.
std::optional<std::string> whyUnsendable(const std::string& token) {
    if (token.size() > maxTokenLength)
        return "it is longer than " + std::to_string(maxTokenLength) + " bytes";
    if (!platform::net::isValidHeaderValue(token))
        return "it holds a control character";
    return std::nullopt;
}

// A token that cannot be sent counts as none, with a line that never shows it.
bool usableToken(const std::string& token) {
    const auto why = whyUnsendable(token);
    if (why)
        kitLog().warning("The server token was not kept: " + *why);
    return !why;
}

// The stored record when it is the user's; both absent counts as the same user.
std::optional<Auth> storedAuth(const Persistence& persistence,
                               const std::optional<std::string>& externalUserId) {
    auto stored = persistence.get<Auth>(Persistence::authentication);
    if (!stored || stored->userIdentifier != externalUserId)
        return std::nullopt;
    return stored;
}
} // namespace

void updateAuthentication(APIClient& client, const Persistence& persistence,
                          const std::optional<std::string>& externalUserId,
                          const std::optional<std::string>& authToken) {
    const std::string header(APIClient::authorization);
    if (!authToken || !usableToken(*authToken)) {
        persistence.clear(Persistence::authentication);
        client.remove(header);
        return;
    }
    persistence.write(Auth{.userIdentifier = externalUserId, .authToken = *authToken},
                      Persistence::authentication, StorageExpiry::never());
    client.add(header, *authToken);
    UsageStatus::shared().recordToken();
}

void manageAuthentication(APIClient& client, const Persistence& persistence,
                          const std::optional<std::string>& externalUserId) {
    const std::string header(APIClient::authorization);
    // A stored token that could not be sent is dropped like another user's.
    if (auto stored = storedAuth(persistence, externalUserId);
        stored && usableToken(stored->authToken)) {
        client.add(header, stored->authToken);
        return;
    }
    persistence.clear(Persistence::authentication);
    client.remove(header);
}

std::optional<std::string> storedSession(const Persistence& persistence,
                                         const std::optional<std::string>& externalUserId) {
    auto stored = storedAuth(persistence, externalUserId);
    if (!stored || whyUnsendable(stored->authToken))
        return std::nullopt;
    return std::move(stored->authToken);
}

} // namespace tessaline::detail
