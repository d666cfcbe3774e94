/*
 * Carries parameters in the query; when no URL can be formed, the request keeps its address and
 * goes without them.
 */
#include "foundation/networking/URLParameterEncoder.hpp"

#include "foundation/networking/QueryParameters.hpp"

namespace tessaline {

platform::net::URLRequest URLParameterEncoder::encode(platform::net::URLRequest request) const {
    if (auto url = appendQueryParams(request.url, parameters_))
        request.url = std::move(*url);
    return request;
}

} // namespace tessaline
