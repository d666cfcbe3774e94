/*
 * Chooses where a request's parameters travel: a GET carries them in the URL's query, and every
 * other method in a JSON body.
 */
#include "core/networking/HTTPRequest.hpp"

#include "core/networking/JSONParameterEncoder.hpp"
#include "core/networking/URLParameterEncoder.hpp"

namespace tessaline {

std::shared_ptr<const ParameterEnconder> HTTPRequest::parameterEncoder() const {
    if (method() == HTTPMethod::get)
        return std::make_shared<const URLParameterEncoder>(parameters());
    return std::make_shared<const JSONParameterEncoder>(parameters());
}

} // namespace tessaline
