/*
 * Builds the client's transport and changes its default headers. On a flow's client, both edits
 * record the change among its own headers first and then pass it to the shared transport, so the
 * flow's later requests keep it even when another client changes that default.
 */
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
    // The aliasing pointer owns the client but points at its transport, so the transport's own
    // count does not rise; `client` must not be null.
    auto flow =
        std::make_shared<APIClient>(std::shared_ptr<HTTPClient>(client, client->httpClient_.get()));
    flow->keepsChanges_ = true;
    return flow;
}

void APIClient::add(const std::string& header, const std::string& value) {
    if (keepsChanges_)
        keep(header, value);
    // Still the transport's too: the next flow and the next widgets load start from it.
    httpClient_->add(header, value);
}

void APIClient::remove(const std::string& header) {
    if (keepsChanges_)
        keep(header, std::nullopt);
    httpClient_->remove(header);
}

} // namespace tessaline
