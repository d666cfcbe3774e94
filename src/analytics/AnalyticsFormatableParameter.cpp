/*
 * Converts a parameter to the value that is sent, choosing the form by the type the variant holds.
 * Lists are handled by mutual recursion: formattedParameter passes each element to formatElement,
 * which wraps a supported kind as a parameter again and formats that. The capitalizing function
 * stands apart from this path and works on plain text through ICU.
 */
#include "analytics/AnalyticsFormatableParameter.hpp"

#include "foundation/helpers/TextCase.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace tessaline {

namespace {

std::string toUTF8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// What a list element is formatted as: only the five parameter kinds are; any other value
// (another integer width, a date, an address, a dictionary, a record) is sent as it is.
AnyCodable formatElement(const AnyCodable& element) {
    // Each accessor is dereferenced only under its own kind, so the optional result is known to be
    // there.
    switch (element.kind()) {
    case AnyCodable::Kind::Int:
        return AnalyticsFormatableParameter(*element.intValue()).formattedParameter();
    case AnyCodable::Kind::Double:
        return AnalyticsFormatableParameter(*element.doubleValue()).formattedParameter();
    case AnyCodable::Kind::Bool:
        return AnalyticsFormatableParameter(*element.boolValue()).formattedParameter();
    case AnyCodable::Kind::String:
        return AnalyticsFormatableParameter(*element.stringValue()).formattedParameter();
    // Recursion for a nested list; its depth follows the nesting of the value.
    case AnyCodable::Kind::Array:
        return AnalyticsFormatableParameter(*element.elements()).formattedParameter();
    default:
        return element;
    }
}

} // namespace

namespace detail {

std::string capitalized(std::string_view text) {
    // Malformed UTF-8 does not fail here: ICU puts the replacement character in its place.
    auto unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    icu::UnicodeString result;
    std::int32_t index = 0;
    const std::int32_t length = unicode.length();
    while (index < length) {
        const UChar32 c = unicode.char32At(index);
        // White space is copied as it stands, so leading, trailing and repeated spaces survive.
        if (u_isUWhiteSpace(c)) {
            result.append(c);
            index = unicode.moveIndex32(index, 1);
            continue;
        }
        std::int32_t end = index;
        // Steps by code point, so a surrogate pair is never split. The character at index is not
        // white space, so end moves past it and the outer loop advances.
        while (end < length && !u_isUWhiteSpace(unicode.char32At(end)))
            end = unicode.moveIndex32(end, 1);
        icu::UnicodeString word(unicode, index, end - index);
        // The whole word is one title unit: its first letter titled, every other letter lowered.
        word.toTitle(nullptr, icu::Locale::getRoot(), U_TITLECASE_WHOLE_STRING);
        result.append(word);
        index = end;
    }
    return toUTF8(result);
}

} // namespace detail

AnyCodable AnalyticsFormatableParameter::formattedParameter() const {
    return std::visit(
        [](const auto& value) -> AnyCodable {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, bool>) {
                return AnyCodable(value ? "TRUE" : "FALSE");
            } else if constexpr (std::is_same_v<T, std::string>) {
                return AnyCodable(uppercased(value));
            } else if constexpr (std::is_same_v<T, List>) {
                // The list [true, "abc", 3] becomes ["TRUE", "ABC", 3], in the same order and with
                // the same length.
                AnyCodable::Array formatted;
                formatted.reserve(value.size());
                for (const auto& element : value)
                    formatted.push_back(formatElement(element));
                return AnyCodable::array(std::move(formatted));
            } else {
                return AnyCodable(value);
            }
        },
        value_);
}

// Unlike formattedParameter, this leaves list elements untouched, and a Bool stays a Bool.
AnyCodable AnalyticsFormatableParameter::value() const {
    return std::visit(
        [](const auto& value) -> AnyCodable {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, List>)
                return AnyCodable::array(value);
            else
                return AnyCodable(value);
        },
        value_);
}

} // namespace tessaline
