#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/URL.hpp"

namespace platform::detail {

/// Validates the text as an RFC 3986 URI reference and splits it into its raw components.
std::optional<URIParts> splitURI(std::string_view text);

/// The port as a number; none when absent, empty or not a port number.
std::optional<int> portNumber(const URIParts& parts);

/// Writes the components back as text (RFC 3986 §5.3), without validating them.
std::string composeURI(const URIParts& parts);

} // namespace platform::detail
