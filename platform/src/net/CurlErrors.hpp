#pragma once

#include "tessaline/platform/net/URLError.hpp"

namespace tessaline::platform::net::detail {

/// The URL error code for a failed curl transfer: its CURLcode and the system errno curl saw
/// (CURLINFO_OS_ERRNO, 0 when none).
URLError::Code urlErrorCode(int curlCode, long osErrno);

} // namespace tessaline::platform::net::detail
