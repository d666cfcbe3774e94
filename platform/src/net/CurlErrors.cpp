/*
 * Translates a libcurl result code into the smaller set of URL error codes, consulting the system
 * errno only when a connection could not be made.
 */
#include "CurlErrors.hpp"

#include <cerrno>

#include <curl/curl.h>

namespace tessaline::platform::net::detail {

URLError::Code urlErrorCode(int curlCode, long osErrno) {
    using Code = URLError::Code;
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OPERATION_TIMEDOUT:
        return Code::timedOut;
    case CURLE_COULDNT_CONNECT:
        // No route to the server means the machine is offline; anything else (refused, reset)
        // means the server is not there.
        if (osErrno == ENETUNREACH || osErrno == EHOSTUNREACH || osErrno == ENETDOWN)
            return Code::notConnectedToInternet;
        return Code::cannotConnectToHost;
    // These cover a connection that broke in use, a server that closed without replying, and a
    // body shorter than announced.
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return Code::networkConnectionLost;
    case CURLE_COULDNT_RESOLVE_HOST:
    // A proxy name that fails to resolve is reported like a host name, so callers cannot tell the
    // two apart.
    case CURLE_COULDNT_RESOLVE_PROXY:
        return Code::cannotFindHost;
    case CURLE_FILESIZE_EXCEEDED:
        return Code::dataLengthExceedsMaximum;
    case CURLE_URL_MALFORMAT:
        return Code::badURL;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return Code::unsupportedURL;
    // Handshake failures, rejected certificates and local TLS setup problems all share one code.
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_USE_SSL_FAILED:
        return Code::secureConnectionFailed;
    // CURLE_OK would land here too, so the result means something only for a transfer that failed.
    default:
        return Code::unknown;
    }
}

} // namespace tessaline::platform::net::detail
