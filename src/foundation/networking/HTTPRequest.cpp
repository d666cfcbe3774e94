/*
 * Chooses the encoder for requests that do not override parameterEncoder().
 */
#include "foundation/networking/HTTPRequest.hpp"

#include "foundation/networking/JSONParameterEncoder.hpp"
#include "foundation/networking/URLParameterEncoder.hpp"

namespace tessaline {

std::shared_ptr<const ParameterEnconder> HTTPRequest::parameterEncoder() const {
    if (method() == HTTPMethod::get)
        return std::make_shared<const URLParameterEncoder>(parameters());
    // DELETE comes here too, so its parameters travel in the body, not the address.
    return std::make_shared<const JSONParameterEncoder>(parameters());
}

} // namespace tessaline
