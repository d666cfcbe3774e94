/*
 * Keeps header fields in one vector sorted by name, ignoring ASCII case, so lookups are binary
 * searches and each helper relies on that order. lowerBound finds the place for a name; find, at,
 * erase and setHeaderValue build on it, and insertAt puts a field at a place found that way.
 * Inserting anywhere else would break later searches. isValidHeaderValue stands apart and checks a
 * value's bytes without touching the container.
 */
#include "tessaline/platform/net/HTTPHeaderFields.hpp"

#include <algorithm>

namespace tessaline::platform::net {

namespace {
// Folds only A to Z, whatever the locale: 'A' (0x41) becomes 0x61. The unsigned result keeps bytes
// from 0x80 up sorting after ASCII.
unsigned char lower(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
}
} // namespace

bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
    // A name that is a prefix of another sorts first, so "Accept" comes before "accept-encoding".
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return lower(x) < lower(y); });
}

HTTPHeaderFields::HTTPHeaderFields(std::initializer_list<value_type> fields) {
    for (const auto& [name, value] : fields)
        emplace(name, value);
}

HTTPHeaderFields::iterator HTTPHeaderFields::lowerBound(std::string_view name) {
    // Names usually come in order: the end is then the place, without a search.
    if (fields_.empty() || less(fields_.back().first, name))
        return fields_.end();
    return std::lower_bound(
        fields_.begin(), fields_.end(), name,
        [](const value_type& field, std::string_view key) { return less(field.first, key); });
}

HTTPHeaderFields::iterator HTTPHeaderFields::insertAt(iterator position, std::string name,
                                                      std::string value) {
    // The first insertion allocates, which invalidates the iterator passed in. The vector is empty
    // then, so its end is the right place again.
    if (fields_.capacity() == 0) {
        fields_.reserve(initialCapacity);
        position = fields_.end();
    }
    return fields_.emplace(position, std::move(name), std::move(value));
}

HTTPHeaderFields::iterator HTTPHeaderFields::find(std::string_view name) {
    const auto position = lowerBound(name);
    // lowerBound gives the first name not less than the key, so the names match exactly when the
    // key is not less than it either.
    return position != fields_.end() && !less(name, position->first) ? position : fields_.end();
}

HTTPHeaderFields::const_iterator HTTPHeaderFields::find(std::string_view name) const {
    // The cast is sound because the non-const find only searches and changes nothing.
    return const_cast<HTTPHeaderFields&>(*this).find(name);
}

std::string& HTTPHeaderFields::at(std::string_view name) {
    const auto found = find(name);
    if (found == fields_.end())
        throw std::out_of_range("HTTPHeaderFields::at: no field " + std::string(name));
    return found->second;
}

const std::string& HTTPHeaderFields::at(std::string_view name) const {
    return const_cast<HTTPHeaderFields&>(*this).at(name);
}

HTTPHeaderFields::size_type HTTPHeaderFields::erase(std::string_view name) {
    const auto found = find(name);
    if (found == fields_.end())
        return 0;
    fields_.erase(found);
    return 1;
}

std::optional<std::string> headerValue(const HTTPHeaderFields& fields, std::string_view name) {
    const auto found = fields.find(name);
    if (found == fields.end())
        return std::nullopt;
    // Returns a copy, so later changes to the fields do not affect it. A present but empty value
    // stays distinct from nullopt.
    return found->second;
}

void setHeaderValue(HTTPHeaderFields& fields, std::optional<std::string> value,
                    std::string_view name) {
    // One search serves removal, replacement and insertion; nothing changes the vector before the
    // position is used.
    const auto position = fields.lowerBound(name);
    const bool present = position != fields.fields_.end() && !fields.less(name, position->first);
    if (!value) {
        if (present)
            fields.fields_.erase(position);
    } else if (present) {
        position->first = name; // same place in the order: only the case differs
        position->second = std::move(*value);
    } else {
        fields.insertAt(position, std::string(name), std::move(*value));
    }
}

bool isValidHeaderValue(std::string_view value) {
    return std::none_of(value.begin(), value.end(), [](char c) {
        // Without the cast, a byte such as 0xE9 would be negative where char is signed and count
        // as a control character.
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7f;
    });
}

} // namespace tessaline::platform::net
