/*
 * Changes the case of UTF-8 text by decoding it to ICU's UTF-16 string, mapping that in place
 * under the root locale and encoding the result back to UTF-8.
 */
#include "foundation/helpers/TextCase.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdint>

namespace tessaline {

namespace {

// The result can differ in length from the input: uppercasing "ß" gives "SS".
template <class Mapping> std::string mapped(std::string_view text, Mapping mapping) {
    auto unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    mapping(unicode);
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

} // namespace

std::string uppercased(std::string_view text) {
    return mapped(text, [](icu::UnicodeString& s) { s.toUpper(icu::Locale::getRoot()); });
}

std::string lowercased(std::string_view text) {
    return mapped(text, [](icu::UnicodeString& s) { s.toLower(icu::Locale::getRoot()); });
}

} // namespace tessaline
