/*
 * Pairs an error code with a text to show for it. The constructor keeps the caller's description
 * if there is one and otherwise takes the standard text for the code.
 */
#include "tessaline/platform/net/URLError.hpp"

namespace tessaline::platform::net {

// Only a missing description is replaced: an empty string that was passed in is kept as it is.
URLError::URLError(Code code, std::optional<std::string> description)
    : code_(code), description_(description ? std::move(*description) : standardDescription(code)) {
}

std::string URLError::standardDescription(Code code) {
    switch (code) {
    case Code::cancelled:
        return "cancelled";
    case Code::badURL:
        return "bad URL";
    case Code::timedOut:
        return "The request timed out.";
    case Code::unsupportedURL:
        return "unsupported URL";
    case Code::cannotFindHost:
        return "A server with the specified hostname could not be found.";
    case Code::cannotConnectToHost:
        return "Could not connect to the server.";
    case Code::networkConnectionLost:
        return "The network connection was lost.";
    case Code::httpTooManyRedirects:
        return "too many HTTP redirects";
    case Code::notConnectedToInternet:
        return "The Internet connection appears to be offline.";
    case Code::dataLengthExceedsMaximum:
        return "resource exceeds maximum size";
    case Code::secureConnectionFailed:
        return "An SSL error has occurred and a secure connection to the server cannot be made.";
    case Code::unknown:
        break;
    }
    // Reached for unknown and for a value that matches no case. Without a default label, compilers
    // can warn when a new code has no text here.
    return "unknown error";
}

} // namespace tessaline::platform::net
