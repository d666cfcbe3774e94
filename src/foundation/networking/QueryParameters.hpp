#pragma once

#include "foundation/networking/Parameters.hpp"

#include <tessaline/platform/URL.hpp>

#include <map>
#include <optional>
#include <string>

namespace tessaline {

/// `url` with one query item per entry added after its own items (nothing merged, nothing
/// de-duplicated), names and values percent-encoded as URL components encode query items. Empty
/// parameters, or an address that does not parse into components, give `url` unchanged; none
/// when the components form no URL.
std::optional<platform::URL> appendQueryParams(const platform::URL& url,
                                               const Parameters& parameters);
std::optional<platform::URL>
appendQueryParams(const platform::URL& url, const std::map<std::string, std::string>& parameters);

/// A parameter value as a query value: a text as itself, an integer in decimal, a Bool as "true"
/// or "false", a floating-point number in its shortest form ("2.5", "1.0"); a value of any other
/// kind as its compact JSON text.
std::string queryText(const AnyCodable& value);

} // namespace tessaline
