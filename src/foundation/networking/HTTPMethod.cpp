/*
 * Maps request methods to their wire texts and back, the reverse search reusing toString() so that
 * both directions agree.
 */
#include "foundation/networking/HTTPMethod.hpp"

namespace tessaline {

std::string_view toString(HTTPMethod method) {
    switch (method) {
    case HTTPMethod::get:
        return "GET";
    case HTTPMethod::post:
        return "POST";
    case HTTPMethod::Delete:
        return "DELETE";
    case HTTPMethod::put:
        return "PUT";
    }
    return "";
}

std::optional<HTTPMethod> httpMethodFromString(std::string_view text) {
    // A new method must join this list too, or its text is not recognised.
    for (auto method : {HTTPMethod::get, HTTPMethod::post, HTTPMethod::Delete, HTTPMethod::put})
        if (toString(method) == text)
            return method;
    return std::nullopt;
}

} // namespace tessaline
