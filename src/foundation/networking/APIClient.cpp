#include "foundation/networking/APIClient.hpp"

#include "foundation/networking/URLSessionClient.hpp"
#include "foundation/settings/Version.hpp"

namespace tessaline {

APIClient::APIClient(platform::URL baseURL)
    : APIClient(std::move(baseURL), URLSessionClient::makeDefaultSession()) {}

APIClient::APIClient(platform::URL baseURL,
                     std::shared_ptr<platform::net::URLSessionProtocol> session)
    : httpClient_(URLSessionClient::create(
          std::move(baseURL), {{"Platform", "iOS"}, {"SDK-Version", detail::sdkVersion}},
          URLSessionClient::StatusRange{200, 400}, std::move(session), /*logFailures=*/true)) {}

APIClient::APIClient(std::shared_ptr<HTTPClient> httpClient) : httpClient_(std::move(httpClient)) {}

std::shared_ptr<APIClient> APIClient::sharingTransport(const std::shared_ptr<APIClient>& client) {
    return std::make_shared<APIClient>(
        std::shared_ptr<HTTPClient>(client, client->httpClient_.get()));
}

} // namespace tessaline
