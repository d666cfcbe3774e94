/*
 * Puts parameters into an address's query. Both appendQueryParams() overloads turn their entries
 * into query items, the typed one through queryText(), and hand them to appendQueryItems(), which
 * parses the address, adds them after its own items and builds the URL again. Floating-point
 * values get their text from numberText().
 */
#include "foundation/networking/QueryParameters.hpp"

#include <tessaline/platform/Json.hpp>
#include <tessaline/platform/URLComponents.hpp>

#include <charconv>
#include <cmath>
#include <vector>

namespace tessaline {

namespace {

std::optional<platform::URL> appendQueryItems(const platform::URL& url,
                                              std::vector<platform::URLQueryItem> added) {
    // With nothing to add, the address is returned before it is parsed and rebuilt.
    if (added.empty())
        return url;
    auto components = platform::URLComponents::parse(url.absoluteString());
    if (!components)
        return url;
    auto items = components->queryItems().value_or(std::vector<platform::URLQueryItem>{});
    items.insert(items.end(), std::make_move_iterator(added.begin()),
                 std::make_move_iterator(added.end()));
    components->setQueryItems(std::move(items));
    return components->url();
}

template <class Number> std::string numberText(Number value) {
    // The shortest text of a double takes at most 24 characters, so the conversion's error code is
    // not checked.
    char buffer[64];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::string text(buffer, end);
    // A whole number keeps a fraction, so it does not read back as an integer.
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos)
        text += ".0";
    // For example, 1.0 prints as "1" and becomes "1.0"; 100000.0 prints as "1e+05" and stays so,
    // as do infinities and NaN.
    return text;
}

} // namespace

std::string queryText(const AnyCodable& value) {
    using Kind = AnyCodable::Kind;
    switch (value.kind()) {
    case Kind::String:
    case Kind::URL:
        return *value.stringValue();
    case Kind::Bool:
        return *value.boolValue() ? "true" : "false";
    case Kind::Int:
    case Kind::Int8:
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Int64:
        return std::to_string(*value.intValue());
    case Kind::UInt:
    case Kind::UInt8:
    case Kind::UInt16:
    case Kind::UInt32:
    case Kind::UInt64:
        return std::to_string(*value.uintValue());
    case Kind::Float:
        // Narrowed to float first, because the shortest text depends on the type: 0.1f gives
        // "0.1", but the same value as a double gives "0.10000000149011612".
        return numberText(static_cast<float>(*value.doubleValue()));
    case Kind::Double:
        return numberText(*value.doubleValue());
    default:
        break;
    }
    // A value that cannot be encoded becomes an empty text, so its item is still added under its
    // name.
    auto json = value.encode();
    return json ? platform::json::dump(*json) : "";
}

std::optional<platform::URL> appendQueryParams(const platform::URL& url,
                                               const Parameters& parameters) {
    std::vector<platform::URLQueryItem> items;
    items.reserve(parameters.size());
    for (const auto& [name, value] : parameters)
        items.push_back({name, queryText(value)});
    return appendQueryItems(url, std::move(items));
}

std::optional<platform::URL>
appendQueryParams(const platform::URL& url, const std::map<std::string, std::string>& parameters) {
    std::vector<platform::URLQueryItem> items;
    items.reserve(parameters.size());
    for (const auto& [name, value] : parameters)
        items.push_back({name, value});
    return appendQueryItems(url, std::move(items));
}

} // namespace tessaline
