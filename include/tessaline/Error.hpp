#pragma once

#include <tessaline/platform/Error.hpp>

namespace tessaline {

using Error = platform::Error;
using ErrorPtr = platform::ErrorPtr;

} // namespace tessaline
