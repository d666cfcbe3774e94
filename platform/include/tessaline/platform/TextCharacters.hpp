#pragma once

#include <tessaline/platform/Export.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::platform {

/// A range of UTF-16 code units of a text, as a text field reports an edit: a scalar outside
/// the basic plane counts two units.
struct TESSALINE_PLATFORM_EXPORT UTF16Range {
    std::size_t location = 0;
    std::size_t length = 0;
    bool operator==(const UTF16Range&) const = default;
};

/// The number of UTF-16 code units of UTF-8 text (invalid bytes count one each).
TESSALINE_PLATFORM_EXPORT std::size_t utf16Length(std::string_view text);

/// The user-perceived characters (extended grapheme clusters) of UTF-8 text, in order; joined
/// they give the text back byte for byte. A digit with its combining marks, a scalar outside the
/// basic plane and a flag or family emoji are each one character. Safe from any thread.
TESSALINE_PLATFORM_EXPORT std::vector<std::string> characters(std::string_view text);

/// The number of user-perceived characters of UTF-8 text, as `characters(text).size()`.
TESSALINE_PLATFORM_EXPORT std::size_t characterCount(std::string_view text);

/// The text with the UTF-16 `range` replaced by `replacement`. A range that does not lie within
/// the text is clamped to it (a location past the end appends; a length past the end stops
/// there), and a bound that falls between the two units of one scalar moves to the scalar's
/// start, so no scalar is ever cut in two.
TESSALINE_PLATFORM_EXPORT std::string replacingCharacters(std::string_view text, UTF16Range range,
                                                          std::string_view replacement);

} // namespace tessaline::platform
