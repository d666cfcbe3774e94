#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tessaline/platform/URL.hpp"
#include "tessaline/platform/URLComponents.hpp"

namespace tessaline::platform {

/// Names the private records of URL and URLComponents for the code that scans and composes them.
struct URIAccess {
    using Range = URL::Range;
    using Ranges = URL::Ranges;
    using Parts = URLComponents::Parts;
};

namespace detail {

using URIRange = URIAccess::Range;
using URIRanges = URIAccess::Ranges;
using URIParts = URIAccess::Parts;

/// Validates the text as an RFC 3986 URI reference and finds its raw components.
std::optional<URIRanges> scanURI(std::string_view text);

/// scanURI for the common shape only, scheme "://" host [":" port] path ["?" query]
/// ["#" fragment], with every character one RFC 3986 allows where it stands. None for anything
/// else (relative references, user info, IP literals, an empty host or port), valid or not.
std::optional<URIRanges> scanCommonURI(std::string_view text);

/// The length of the scheme the text starts with (a letter, then letters, digits, "+", "-" or
/// "."); 0 when it starts with none.
std::size_t schemeLength(std::string_view text);

/// scanURI for any text, through uriparser.
std::optional<URIRanges> scanAnyURI(std::string_view text);

/// Copies the components found by scanURI out of the text.
URIParts partsOf(std::string_view text, const URIRanges& ranges);

/// The port as a number; none when absent, empty or not a port number.
std::optional<int> portNumber(std::optional<std::string_view> port);

/// Writes the components back as text (RFC 3986 §5.3), without validating them.
std::string composeURI(const URIParts& parts);

} // namespace detail

} // namespace tessaline::platform
