/*
 * Assembles the provider's upload path: settings give the address and key, these make an HTTP
 * client, and the client is handed to the event buffer.
 */
#include "analytics/ProxyProvider.hpp"

#include "foundation/networking/URLSessionClient.hpp"
#include "foundation/settings/Settings.hpp"
#include "foundation/settings/Version.hpp"

#include <tessaline/platform/Process.hpp>
#include <tessaline/platform/URL.hpp>

namespace tessaline {

// The client is built by a static method because it is needed before any member exists.
ProxyProvider::ProxyProvider(const Configuration& configuration)
    : buffer_(AnalyticsEventBuffer::create(makeCollectorClient(configuration), fileName)) {}

std::shared_ptr<HTTPClient> ProxyProvider::makeCollectorClient(const Configuration& configuration) {
    const Settings settings = Settings::current();
    auto baseURL = platform::URL::parse(settings.collectorURL);
    // A failed parse ends in a fatal error, so the dereference below is reached only with a URL.
    if (!baseURL) // the settings only hold absolute addresses
        platform::fatal("The analytics collector's address is not a URL");
    URLSessionClient::Headers headers{
        {"X-Client-Version", std::string(clientVersionPrefix) + detail::sdkVersion},
        {"Api-Key", settings.collectorKey(configuration.environment.kind())},
    };
    // The range is half open: 399 is accepted, 400 is not.
    return URLSessionClient::create(*baseURL, std::move(headers),
                                    URLSessionClient::StatusRange{200, 400},
                                    URLSessionClient::makeDefaultSession());
}

} // namespace tessaline
