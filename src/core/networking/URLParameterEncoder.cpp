/*
 * Returns a copy of the request with the parameters added to its URL, which stays as it was if
 * that fails.
 */
#include "core/networking/URLParameterEncoder.hpp"

#include "core/networking/QueryParameters.hpp"

namespace tessaline {

platform::net::URLRequest
URLParameterEncoder::encode(const platform::net::URLRequest& request) const {
    platform::net::URLRequest encoded = request;
    if (auto url = appendQueryParams(request.url, parameters_))
        encoded.url = std::move(*url);
    return encoded;
}

} // namespace tessaline
