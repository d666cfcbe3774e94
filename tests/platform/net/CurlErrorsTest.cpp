/*
 * Pins down how a libcurl result, taken together with an OS errno, becomes a platform error code,
 * and which number and text the resulting error reports. The first test runs a table through
 * urlErrorCode; the second builds URLError objects directly. No transfer takes place in either.
 */
#include "net/CurlErrors.hpp"

#include <gtest/gtest.h>

#include <cerrno>

#include <curl/curl.h>

namespace {

using tessaline::platform::net::URLError;
using tessaline::platform::net::detail::urlErrorCode;

TEST(CurlErrorsTest, CurlFailuresMapToThePlatformCodes) {
    struct Case {
        const char* name;
        CURLcode curl;
        // Needed beside the curl code because CURLE_COULDNT_CONNECT alone is ambiguous:
        // ENETUNREACH and EHOSTUNREACH give notConnectedToInternet, while ECONNREFUSED, or 0 for
        // no errno, gives cannotConnectToHost.
        long osErrno;
        URLError::Code code;
    };
    const Case cases[] = {
        {"CURLE_OPERATION_TIMEDOUT", CURLE_OPERATION_TIMEDOUT, 0, URLError::Code::timedOut},
        {"CURLE_COULDNT_CONNECT", CURLE_COULDNT_CONNECT, ENETUNREACH,
         URLError::Code::notConnectedToInternet},
        {"CURLE_COULDNT_CONNECT", CURLE_COULDNT_CONNECT, EHOSTUNREACH,
         URLError::Code::notConnectedToInternet},
        {"CURLE_COULDNT_CONNECT", CURLE_COULDNT_CONNECT, ECONNREFUSED,
         URLError::Code::cannotConnectToHost},
        {"CURLE_COULDNT_CONNECT", CURLE_COULDNT_CONNECT, 0, URLError::Code::cannotConnectToHost},
        {"CURLE_SEND_ERROR", CURLE_SEND_ERROR, EPIPE, URLError::Code::networkConnectionLost},
        {"CURLE_RECV_ERROR", CURLE_RECV_ERROR, ECONNRESET, URLError::Code::networkConnectionLost},
        {"CURLE_GOT_NOTHING", CURLE_GOT_NOTHING, 0, URLError::Code::networkConnectionLost},
        {"CURLE_PARTIAL_FILE", CURLE_PARTIAL_FILE, 0, URLError::Code::networkConnectionLost},
        {"CURLE_COULDNT_RESOLVE_HOST", CURLE_COULDNT_RESOLVE_HOST, 0,
         URLError::Code::cannotFindHost},
        {"CURLE_PEER_FAILED_VERIFICATION", CURLE_PEER_FAILED_VERIFICATION, 0,
         URLError::Code::secureConnectionFailed},
        {"CURLE_SSL_CONNECT_ERROR", CURLE_SSL_CONNECT_ERROR, 0,
         URLError::Code::secureConnectionFailed},
        {"CURLE_URL_MALFORMAT", CURLE_URL_MALFORMAT, 0, URLError::Code::badURL},
        {"CURLE_UNSUPPORTED_PROTOCOL", CURLE_UNSUPPORTED_PROTOCOL, 0,
         URLError::Code::unsupportedURL},
        {"CURLE_FILESIZE_EXCEEDED", CURLE_FILESIZE_EXCEEDED, 0,
         URLError::Code::dataLengthExceedsMaximum},
        {"CURLE_OUT_OF_MEMORY", CURLE_OUT_OF_MEMORY, 0, URLError::Code::unknown},
    };
    for (const auto& c : cases) {
        // Puts the row's name into a failure message, which would otherwise show just the two
        // differing codes.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(urlErrorCode(c.curl, c.osErrno), c.code);
    }
}

TEST(CurlErrorsTest, ErrorsCarryThePlatformNumbersAndADescription) {
    const URLError timedOut(URLError::Code::timedOut);
    // The numbers are written out instead of being taken from the enum, so renumbering an
    // enumerator fails here.
    EXPECT_EQ(timedOut.errorCode(), -1001);
    EXPECT_EQ(timedOut.description(), "The request timed out.");
    EXPECT_EQ(URLError(URLError::Code::cancelled).errorCode(), -999);
    EXPECT_EQ(URLError(URLError::Code::notConnectedToInternet).errorCode(), -1009);
    // A text given at construction takes precedence over the description derived from the code.
    EXPECT_EQ(URLError(URLError::Code::unknown, "custom").description(), "custom");
}

} // namespace
