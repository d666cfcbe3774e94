/*
 * Turns platform loading errors into the kit's own transport errors and names their kinds. from()
 * picks a kind by the error's code and builds it through make(); description() gets its text from
 * toString().
 */
#include "foundation/networking/HTTPError.hpp"

#include <tessaline/platform/net/URLError.hpp>

#include <memory>

namespace tessaline {

ErrorPtr HTTPError::make(Kind kind) {
    return std::make_shared<HTTPError>(kind);
}

ErrorPtr HTTPError::from(const platform::net::URLError& error) {
    using Code = platform::net::URLError::Code;
    switch (error.code()) {
    case Code::timedOut:
        return timeout();
    case Code::notConnectedToInternet:
        return noInternetConnection();
    case Code::networkConnectionLost:
        return networkConnectionLost();
    // Given null here, URLSessionClient falls back to the platform's own error, so a cancelled
    // send still ends as a failure.
    case Code::cancelled:
        return nullptr;
    default:
        return generic();
    }
}

std::string HTTPError::description() const {
    return std::string(toString(kind_));
}

std::string_view toString(HTTPError::Kind kind) {
    switch (kind) {
    case HTTPError::Kind::timeout:
        return "timeout";
    case HTTPError::Kind::noInternetConnection:
        return "noInternetConnection";
    case HTTPError::Kind::networkConnectionLost:
        return "networkConnectionLost";
    case HTTPError::Kind::generic:
        return "generic";
    }
    return "unknown";
}

} // namespace tessaline
