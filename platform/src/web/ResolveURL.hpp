#pragma once

#include <tessaline/platform/URL.hpp>

#include <optional>
#include <string_view>

namespace tessaline::platform::web::detail {

/// The reference resolved against the base (RFC 3986, section 5); none when either is unusable.
std::optional<URL> resolveURL(const URL& base, std::string_view reference);

} // namespace tessaline::platform::web::detail
