#pragma once

namespace tessaline::detail {

/// The kit's version as the servers know it; a wire value, whatever machine the kit runs on.
inline constexpr const char* sdkVersion = "2.0.0";

} // namespace tessaline::detail
