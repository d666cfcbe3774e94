/*
 * Turns AnyCodable values into JSON and back, and compares them. Writing has two ways:
 * encodeValue() builds a JSON tree by recursion and tells where a value failed, while
 * writePlainDictionary() appends the text of flat, simple entries directly and declines the rest,
 * so that a caller can turn to the first way. Reading goes through decodeValue(), which yields
 * fewer kinds than writing accepts: integers of all widths come back as Int or UInt, and dates and
 * URLs as plain numbers and texts. Equality sees collections through codableEntries() and
 * codableElements(), which let only collections of records through.
 */
#include "foundation/helpers/AnyCodable.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tessaline {

namespace {

using platform::Json;
using platform::json::CodingKey;
using platform::json::CodingPath;
using platform::json::DecodingError;
using platform::json::EncodingError;

// The one failure for all kinds without a JSON form; `path` tells which entry it was.
ErrorPtr cannotEncode(const CodingPath& path) {
    return EncodingError::make(EncodingError::Kind::invalidValue, path,
                               "AnyCodable value cannot be encoded");
}

// JSON has no form for NaN or the infinities.
std::expected<Json, ErrorPtr> finiteNumber(double value, std::string_view type,
                                           const CodingPath& path) {
    if (std::isfinite(value))
        return Json(value);
    // The message names the value as a constant of its type: a Float of minus infinity gives
    // "Unable to encode -Float.infinity directly in JSON." A NaN is named without a sign.
    std::string name = std::isnan(value) ? "nan" : "infinity";
    std::string sign = std::isinf(value) && value < 0 ? "-" : "";
    return std::unexpected(EncodingError::make(EncodingError::Kind::invalidValue, path,
                                               "Unable to encode " + sign + std::string(type) +
                                                   "." + name + " directly in JSON."));
}

// The double nearest the float's shortest text, so that 0.1f is written "0.1".
double widened(float value) {
    // Goes through text because a plain conversion keeps the float's rounding error: 0.1f would
    // become 0.10000000149011612. The shortest text that still reads back as the same float is far
    // below 32 characters.
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    double result = value;
    std::from_chars(buffer, end, result);
    return result;
}

// Recurses into collections with one shared `path`: a key is pushed before an entry is encoded and
// popped after it, so a failure sees the keys from the outermost collection down to itself. The
// first entry that fails ends the whole encoding, and no partial JSON is returned.
std::expected<Json, ErrorPtr> encodeValue(const AnyCodable& value, CodingPath& path) {
    using Kind = AnyCodable::Kind;
    switch (value.kind()) {
    case Kind::Absent:
        return Json(nullptr);
    case Kind::Bool:
        return Json(*value.boolValue());
    case Kind::Int:
    case Kind::Int8:
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Int64:
        // All signed widths are stored as a 64-bit integer, so one read serves the five kinds; the
        // unsigned ones below work the same way.
        return Json(*value.intValue());
    case Kind::UInt:
    case Kind::UInt8:
    case Kind::UInt16:
    case Kind::UInt32:
    case Kind::UInt64:
        return Json(*value.uintValue());
    case Kind::Float: {
        double number = *value.doubleValue();
        // The stored value was a float, so narrowing it back loses nothing. NaN and the infinities
        // skip the detour through text and go straight to the refusal in finiteNumber().
        return finiteNumber(std::isfinite(number) ? widened(static_cast<float>(number)) : number,
                            "Float", path);
    }
    case Kind::Double:
        return finiteNumber(*value.doubleValue(), "Double", path);
    case Kind::String:
    case Kind::URL:
        return Json(*value.stringValue());
    case Kind::Date:
        // A date is written as a bare number, its interval since the reference date, so decoding
        // gives a number and not a Date.
        return finiteNumber(value.dateValue()->timeIntervalSinceReferenceDate(), "Double", path);
    case Kind::Array: {
        Json array = Json::array();
        const auto& elements = *value.elements();
        for (std::size_t i = 0; i < elements.size(); ++i) {
            path.push_back(CodingKey::at(i));
            auto element = encodeValue(elements[i], path);
            path.pop_back();
            if (!element)
                return element;
            array.push_back(std::move(*element));
        }
        return array;
    }
    case Kind::Dictionary: {
        Json object = Json::object();
        for (const auto& [key, entry] : *value.entries()) {
            path.push_back(CodingKey::key(key));
            auto encoded = encodeValue(entry, path);
            path.pop_back();
            if (!encoded)
                return encoded;
            object[key] = std::move(*encoded);
        }
        return object;
    }
    // Each entry is wrapped in turn, so a record entry becomes a record inside a record.
    case Kind::CodableArray:
        // It is the entries that cannot be encoded, so an empty collection still gives `[]`.
        // Otherwise the first entry is the one reported.
        if (value.elements()->empty())
            return Json::array();
        // This key is not popped: the error ends the encoding at each level above, and the path is
        // not read again.
        path.push_back(CodingKey::at(0));
        return std::unexpected(cannotEncode(path));
    case Kind::CodableDictionary:
        if (value.entries()->empty())
            return Json::object();
        path.push_back(CodingKey::key(value.entries()->begin()->first));
        return std::unexpected(cannotEncode(path));
    case Kind::Nested:
    case Kind::AbsentOptional:
    case Kind::Opaque:
        return std::unexpected(cannotEncode(path));
    }
    return std::unexpected(cannotEncode(path));
}

// The outputs of the direct writer: a text, or a request body's bytes.
void put(std::string& out, std::string_view text) {
    out += text;
}
void put(std::string& out, char c) {
    out += c;
}
void put(std::vector<std::uint8_t>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}
void put(std::vector<std::uint8_t>& out, char c) {
    out.push_back(static_cast<std::uint8_t>(c));
}

// Room for the text of a value `writePlain` writes (a text with characters to escape may need
// more); none for the others.
std::optional<std::size_t> plainSize(const AnyCodable& value) {
    using Kind = AnyCodable::Kind;
    constexpr std::size_t longestInteger = 20; // "-9223372036854775808", "18446744073709551615"
    switch (value.kind()) {
    case Kind::Absent:
        return 4;
    case Kind::Bool:
        // The length of "false"; "true" leaves one character unused.
        return 5;
    case Kind::Int:
    case Kind::Int8:
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Int64:
    case Kind::UInt:
    case Kind::UInt8:
    case Kind::UInt16:
    case Kind::UInt32:
    case Kind::UInt64:
        return longestInteger;
    case Kind::String:
    case Kind::URL:
        return value.stringValue()->size() + 2;
    default:
        // Floats, dates and collections are left to encodeValue(), though many of them have a JSON
        // form. The kinds accepted here and in writePlain() must stay the same, or the writer
        // finds out halfway and has to take its text back.
        return std::nullopt;
    }
}

// Writes the values whose text is what encoding then dumping them gives; false for the others.
template <class Out> bool writePlain(Out& out, const AnyCodable& value) {
    using Kind = AnyCodable::Kind;
    switch (value.kind()) {
    case Kind::Absent:
        put(out, "null");
        return true;
    case Kind::Bool:
        put(out, *value.boolValue() ? "true" : "false");
        return true;
    case Kind::Int:
    case Kind::Int8:
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Int64:
        platform::json::appendInteger(out, *value.intValue());
        return true;
    case Kind::UInt:
    case Kind::UInt8:
    case Kind::UInt16:
    case Kind::UInt32:
    case Kind::UInt64:
        platform::json::appendInteger(out, *value.uintValue());
        return true;
    case Kind::String:
    case Kind::URL:
        platform::json::appendString(out, *value.stringValue());
        return true;
    default:
        return false;
    }
}

// Appends the entries as a JSON object behind whatever `out` already holds, in the dictionary's
// own order. Collections as values are declined, so there is no recursion.
template <class Out> bool writePlainDictionary(Out& out, const AnyCodable::Dictionary& entries) {
    // One pass sizes the text and finds a value that is not plain before anything is written.
    std::size_t size = 2;
    for (const auto& [key, value] : entries) {
        const auto valueSize = plainSize(value);
        if (!valueSize)
            return false;
        // The 4 stands for two quotes, a colon and a comma. For {"a": 1} the sum is 2 + 1 + 4 + 20
        // = 27, while the text takes 7 characters: the size is only a reservation, and `out` still
        // grows if escapes need more.
        size += key.size() + 4 + *valueSize; // quotes, colon, comma
    }
    // Offsets count from here and not from zero, since `out` may not be empty.
    const auto start = out.size();
    out.reserve(start + size);
    put(out, '{');
    for (const auto& [key, value] : entries) {
        // Only the brace has been written when the length is `start + 1`, so the first entry gets
        // no comma and each later one does.
        if (out.size() > start + 1)
            put(out, ',');
        platform::json::appendString(out, key);
        put(out, ':');
        if (!writePlain(out, value)) {
            // Cuts the text back to what the caller had, which keeps the promise that a false
            // result leaves the content of `out` unchanged.
            out.resize(start);
            return false;
        }
    }
    put(out, '}');
    return true;
}

// Mirrors encodeValue(): same use of `path`, and the first failure ends the reading. Arrays and
// objects become the plain collection kinds, so a decoded value that is a collection does not
// equal even a copy of itself.
std::expected<AnyCodable, ErrorPtr> decodeValue(const Json& json, CodingPath& path) {
    namespace detail = platform::json::detail;
    switch (json.type()) {
    case Json::value_t::null:
        return AnyCodable();
    case Json::value_t::boolean:
        return AnyCodable(json.get<bool>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: {
        // The strict readers decide: 3.0 is an Int, 2^63 a UInt, 2.5 a Double.
        using Limits = std::numeric_limits<std::int64_t>;
        // The order decides the kind: signed first, then unsigned, and Double for what neither
        // takes. So a Double 3.0 that is written and read back is an Int and no longer equal to
        // the original.
        if (auto number = detail::decodeSigned(json, Limits::min(), Limits::max(), "Int"))
            return AnyCodable(*number);
        if (auto number =
                detail::decodeUnsigned(json, std::numeric_limits<std::uint64_t>::max(), "UInt"))
            return AnyCodable(*number);
        return AnyCodable(json.get<double>());
    }
    case Json::value_t::string:
        return AnyCodable(json.get<std::string>());
    case Json::value_t::array: {
        AnyCodable::Array elements;
        elements.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            path.push_back(CodingKey::at(i));
            auto element = decodeValue(json[i], path);
            path.pop_back();
            if (!element)
                return element;
            elements.push_back(std::move(*element));
        }
        return AnyCodable::array(std::move(elements));
    }
    case Json::value_t::object: {
        AnyCodable::Dictionary entries;
        for (auto it = json.begin(); it != json.end(); ++it) {
            path.push_back(CodingKey::key(it.key()));
            auto entry = decodeValue(it.value(), path);
            path.pop_back();
            if (!entry)
                return entry;
            entries.emplace(it.key(), std::move(*entry));
        }
        return AnyCodable::dictionary(std::move(entries));
    }
    // Left for the JSON library's types that have no counterpart in JSON text, such as binary
    // data.
    default:
        break;
    }
    return std::unexpected(DecodingError::make(DecodingError::Kind::dataCorrupted, path,
                                               "AnyCodable value cannot be decoded"));
}

// The entries of a value seen as a collection of AnyCodable records: a codable collection's own
// entries, or a plain one's when every entry is a record held as a value. Plain values are none.
std::optional<std::vector<const AnyCodable*>> codableElements(const AnyCodable& value) {
    // The result points into `value` and copies no entry, so it must not outlive it.
    const auto* elements = value.elements();
    if (!elements)
        return std::nullopt;
    std::vector<const AnyCodable*> result;
    for (const auto& element : *elements) {
        // A codable array's entry is itself the record, while a plain array's must be Nested and
        // is unwrapped. So codableArray({1}) and array({nested(1)}) give the same view and compare
        // equal. One entry of another kind rules out the whole plain array.
        if (value.kind() == AnyCodable::Kind::CodableArray)
            result.push_back(&element);
        else if (const auto* inner = element.nestedValue())
            result.push_back(inner);
        else
            return std::nullopt;
    }
    // An empty plain array holds no record that would show it to be a collection of records, so it
    // counts as plain. An empty CodableArray passes, which makes two of them equal.
    if (result.empty() && value.kind() != AnyCodable::Kind::CodableArray)
        return std::nullopt;
    return result;
}

// The same view for dictionaries: codable entries as they are, plain ones only if all are Nested.
// Keys and pointers refer into `value`, which must outlive the result.
std::optional<std::vector<std::pair<std::string_view, const AnyCodable*>>>
codableEntries(const AnyCodable& value) {
    const auto* entries = value.entries();
    if (!entries)
        return std::nullopt;
    std::vector<std::pair<std::string_view, const AnyCodable*>> result;
    for (const auto& [key, entry] : *entries) {
        if (value.kind() == AnyCodable::Kind::CodableDictionary)
            result.emplace_back(key, &entry);
        else if (const auto* inner = entry.nestedValue())
            result.emplace_back(key, inner);
        else
            return std::nullopt;
    }
    // As for arrays, an empty plain dictionary is no collection of records, but an empty codable
    // one is.
    if (result.empty() && value.kind() != AnyCodable::Kind::CodableDictionary)
        return std::nullopt;
    return result;
}

} // namespace

AnyCodable
AnyCodable::dictionary(std::initializer_list<std::pair<std::string, AnyCodable>> entries) {
    Dictionary result;
    // An initializer list gives only const access to its elements, so each value is copied. With
    // "a" given as 1 and then as 2, the second emplace changes nothing and "a" stays 1.
    for (const auto& [key, value] : entries)
        result.emplace(key, AnyCodable(value)); // keeps the first value of a repeated key
    return dictionary(std::move(result));
}

std::expected<AnyCodable, ErrorPtr> AnyCodable::decode(const platform::Json& json) {
    CodingPath path;
    return decodeValue(json, path);
}

std::expected<platform::Json, ErrorPtr> AnyCodable::encode() const {
    CodingPath path;
    return encodeValue(*this, path);
}

std::expected<platform::Json, ErrorPtr> AnyCodable::encodeDictionary(const Dictionary& entries) {
    Json object = Json::object();
    for (const auto& [key, value] : entries) {
        // The key joins the path only when the value fails, as most never do.
        CodingPath path;
        auto encoded = encodeValue(value, path);
        // The value was encoded with an empty path of its own, so the error knows only the place
        // inside it. For a failure at index 2 of the array under "items", the path holds 2 until
        // "items" is put in front here.
        if (!encoded)
            return std::unexpected(
                platform::json::prefixed(encoded.error(), {CodingKey::key(key)}));
        object[key] = std::move(*encoded);
    }
    return object;
}

bool AnyCodable::writeDictionary(std::string& out, const Dictionary& entries) {
    return writePlainDictionary(out, entries);
}

bool AnyCodable::writeDictionary(std::vector<std::uint8_t>& out, const Dictionary& entries) {
    return writePlainDictionary(out, entries);
}

std::optional<bool> AnyCodable::boolValue() const {
    if (kind_ != Kind::Bool)
        return std::nullopt;
    return std::get<bool>(value_);
}

std::optional<std::int64_t> AnyCodable::intValue() const {
    // Asks for the stored type and not the kind, which is how all signed widths are served.
    // Nothing is converted between signs: a UInt 5 has no intValue().
    if (const auto* number = std::get_if<std::int64_t>(&value_))
        return *number;
    return std::nullopt;
}

std::optional<std::uint64_t> AnyCodable::uintValue() const {
    if (const auto* number = std::get_if<std::uint64_t>(&value_))
        return *number;
    return std::nullopt;
}

std::optional<double> AnyCodable::doubleValue() const {
    if (const auto* number = std::get_if<double>(&value_))
        return *number;
    // The float is converted as it is, so 0.1f reads as 0.10000000149011612; encodeValue() narrows
    // it again before it writes the short form.
    if (const auto* number = std::get_if<float>(&value_))
        return *number;
    return std::nullopt;
}

const std::string* AnyCodable::stringValue() const {
    // The kind has to be checked first because an Opaque value keeps its type name in the same
    // string storage, and that name must not pass for a text.
    if (kind_ != Kind::String && kind_ != Kind::URL)
        return nullptr;
    return std::get_if<std::string>(&value_);
}

std::optional<platform::Date> AnyCodable::dateValue() const {
    if (const auto* date = std::get_if<platform::Date>(&value_))
        return *date;
    return std::nullopt;
}

const AnyCodable::Array* AnyCodable::elements() const {
    // Serves both array kinds, as they share one storage type. Callers that treat records
    // differently have to look at kind() too.
    return std::get_if<Array>(&value_);
}

const AnyCodable::Dictionary* AnyCodable::entries() const {
    return std::get_if<Dictionary>(&value_);
}

const AnyCodable* AnyCodable::nestedValue() const {
    // The nested value is immutable and shared between copies of its holder; the pointer stays
    // valid while one of those holders keeps it.
    const auto* nested = std::get_if<std::shared_ptr<const AnyCodable>>(&value_);
    return nested ? nested->get() : nullptr;
}

// Tries the cases in order: absent values, scalars of one kind, dictionaries of records, arrays of
// records. Whatever fits none of them is unequal, so this is no full equivalence: some values do
// not equal themselves.
bool operator==(const AnyCodable& lhs, const AnyCodable& rhs) {
    using Kind = AnyCodable::Kind;
    // This holds inside collections as well: a codable array with an absent entry is not equal to
    // its own copy.
    if (lhs.isAbsent() || rhs.isAbsent())
        return false;
    if (lhs.kind_ == rhs.kind_) {
        switch (lhs.kind_) {
        case Kind::Bool:
        case Kind::Int:
        case Kind::Int8:
        case Kind::Int16:
        case Kind::Int32:
        case Kind::Int64:
        case Kind::UInt:
        case Kind::UInt8:
        case Kind::UInt16:
        case Kind::UInt32:
        case Kind::UInt64:
        case Kind::Float:
        case Kind::Double:
        case Kind::String:
            // With equal kinds both sides hold the same storage type, so this compares the
            // contents; a NaN stays unequal to itself.
            return lhs.value_ == rhs.value_;
        // The collections go on to the views below. Date, URL, Nested, AbsentOptional and Opaque
        // have no entries to view and end at the final false.
        default:
            break;
        }
    }
    if (auto left = codableEntries(lhs)) {
        auto right = codableEntries(rhs);
        // A right side that is no dictionary of records has no view and is unequal.
        if (!right || right->size() != left->size())
            return false;
        for (const auto& [key, value] : *left) {
            // Looks each key up by name, so order does not matter: {"a", "b"} matches {"b", "a"}
            // if the values do. Keys are unique and the sizes are equal, so finding all left keys
            // on the right proves that the right has no others. The search is linear, so the cost
            // grows with the square of the size.
            auto match = std::find_if(right->begin(), right->end(),
                                      [&](const auto& entry) { return entry.first == key; });
            if (match == right->end() || !(*value == *match->second))
                return false;
        }
        return true;
    }
    if (auto left = codableElements(lhs)) {
        auto right = codableElements(rhs);
        if (!right || right->size() != left->size())
            return false;
        // Arrays are compared position by position, so here order counts.
        for (std::size_t i = 0; i < left->size(); ++i)
            if (!(*(*left)[i] == *(*right)[i]))
                return false;
        return true;
    }
    return false;
}

} // namespace tessaline
