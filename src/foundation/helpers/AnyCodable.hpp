#pragma once

#include <tessaline/Error.hpp>

#include <tessaline/platform/Date.hpp>
#include <tessaline/platform/Json.hpp>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tessaline {

/// One value of any kind with JSON coding, for request bodies and stored analytics parameters.
///
/// Plain collections (`array`, `dictionary`: what literals and decoding make) encode but never
/// compare equal; collections of records (`codableArray`, `codableDictionary`) compare entry by
/// entry but cannot be encoded, since each entry would be a record held inside a record.
class AnyCodable {
public:
    /// The kind of the held value. The integer kinds are distinct: an `Int` 1 and an `Int64` 1
    /// are not equal.
    enum class Kind {
        Absent,
        Bool,
        Int,
        Int8,
        Int16,
        Int32,
        Int64,
        UInt,
        UInt8,
        UInt16,
        UInt32,
        UInt64,
        Float,
        Double,
        String,
        Date,
        URL,
        Array,             // plain values
        Dictionary,        // text keys, plain values
        CodableArray,      // AnyCodable records
        CodableDictionary, // text keys, AnyCodable records
        Nested,            // an AnyCodable held as the value
        AbsentOptional,    // an optional without a value, held as the value
        Opaque,            // a value with no JSON form (a record, a dictionary with other keys...)
    };

    using Array = std::vector<AnyCodable>;
    using Dictionary = nlohmann::ordered_map<std::string, AnyCodable>;

    /// The absent value (JSON null).
    AnyCodable() = default;
    AnyCodable(std::nullptr_t) {}
    AnyCodable(std::nullopt_t) {}
    AnyCodable(bool value) : kind_(Kind::Bool), value_(value) {}
    /// Any signed integer is an `Int`; any unsigned one a `UInt`. Other widths: `int8(...)` etc.
    template <std::signed_integral T>
    requires(!std::same_as<T, char>) AnyCodable(T value)
        : kind_(Kind::Int), value_(static_cast<std::int64_t>(value)) {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
             !std::same_as<T, char16_t> && !std::same_as<T, char32_t>) AnyCodable(T value)
        : kind_(Kind::UInt), value_(static_cast<std::uint64_t>(value)) {}
    AnyCodable(float value) : kind_(Kind::Float), value_(value) {}
    AnyCodable(double value) : kind_(Kind::Double), value_(value) {}
    AnyCodable(const char* value) : kind_(Kind::String), value_(std::string(value)) {}
    AnyCodable(std::string_view value) : kind_(Kind::String), value_(std::string(value)) {}
    AnyCodable(std::string value) : kind_(Kind::String), value_(std::move(value)) {}
    AnyCodable(platform::Date value) : kind_(Kind::Date), value_(value) {}
    /// A present optional is its value. An absent one is held as a value of its own, which
    /// cannot be encoded: only the record's own absent value (`AnyCodable()`, `nullptr`,
    /// `std::nullopt`) writes null.
    template <class T>
    requires std::constructible_from<AnyCodable, const T&> AnyCodable(const std::optional<T>& value)
        : kind_(Kind::AbsentOptional) {
        if (value)
            *this = AnyCodable(*value);
    }

    static AnyCodable int8(std::int8_t value) { return {Kind::Int8, std::int64_t{value}}; }
    static AnyCodable int16(std::int16_t value) { return {Kind::Int16, std::int64_t{value}}; }
    static AnyCodable int32(std::int32_t value) { return {Kind::Int32, std::int64_t{value}}; }
    static AnyCodable int64(std::int64_t value) { return {Kind::Int64, value}; }
    static AnyCodable uint8(std::uint8_t value) { return {Kind::UInt8, std::uint64_t{value}}; }
    static AnyCodable uint16(std::uint16_t value) { return {Kind::UInt16, std::uint64_t{value}}; }
    static AnyCodable uint32(std::uint32_t value) { return {Kind::UInt32, std::uint64_t{value}}; }
    static AnyCodable uint64(std::uint64_t value) { return {Kind::UInt64, value}; }
    /// A URL, held as its absolute text and written as that text.
    static AnyCodable url(std::string absoluteText) { return {Kind::URL, std::move(absoluteText)}; }
    /// An array of plain values, as an array literal makes it: `array({1, "a", nullptr})`.
    static AnyCodable array(Array elements) { return {Kind::Array, std::move(elements)}; }
    /// A dictionary of plain values, as a dictionary literal makes it; for a key given twice the
    /// first value wins.
    static AnyCodable dictionary(std::initializer_list<std::pair<std::string, AnyCodable>> entries);
    static AnyCodable dictionary(Dictionary entries) {
        return {Kind::Dictionary, std::move(entries)};
    }
    /// A collection whose entries are AnyCodable records.
    static AnyCodable codableArray(Array elements) {
        return {Kind::CodableArray, std::move(elements)};
    }
    static AnyCodable codableDictionary(Dictionary entries) {
        return {Kind::CodableDictionary, std::move(entries)};
    }
    /// `value` held as a record inside this one, not unwrapped; it cannot be encoded.
    static AnyCodable nested(AnyCodable value) {
        return {Kind::Nested, std::make_shared<const AnyCodable>(std::move(value))};
    }
    /// A value of a kind that has no JSON form, named for messages; it cannot be encoded.
    static AnyCodable opaque(std::string typeName) { return {Kind::Opaque, std::move(typeName)}; }

    /// Reads one JSON value, trying in turn null, Bool, Int, UInt, Double, String, an array and a
    /// dictionary; collections hold plain values.
    static std::expected<AnyCodable, ErrorPtr> decode(const platform::Json& json);
    /// The JSON form, or an encoding error "AnyCodable value cannot be encoded" for a value with
    /// none.
    std::expected<platform::Json, ErrorPtr> encode() const;
    /// A dictionary of records as a JSON object, each value encoding itself (how a record's
    /// `[String: AnyCodable]` member is written).
    static std::expected<platform::Json, ErrorPtr> encodeDictionary(const Dictionary& entries);
    /// Appends the same text `encodeDictionary` gives when every value is absent, a Bool, an
    /// integer, a String or a URL, without making the JSON value. False, with `out` unchanged,
    /// for any other value.
    static bool writeDictionary(std::string& out, const Dictionary& entries);
    /// The same text as bytes, such as a request's body, with room for it reserved first.
    static bool writeDictionary(std::vector<std::uint8_t>& out, const Dictionary& entries);

    Kind kind() const { return kind_; }
    bool isAbsent() const { return kind_ == Kind::Absent; }
    std::optional<bool> boolValue() const;
    /// Any signed integer kind.
    std::optional<std::int64_t> intValue() const;
    /// Any unsigned integer kind.
    std::optional<std::uint64_t> uintValue() const;
    /// A `Float` or a `Double`.
    std::optional<double> doubleValue() const;
    /// A `String`, or the text of a `URL`.
    const std::string* stringValue() const;
    std::optional<platform::Date> dateValue() const;
    /// An `Array` or a `CodableArray`.
    const Array* elements() const;
    /// A `Dictionary` or a `CodableDictionary`.
    const Dictionary* entries() const;
    const AnyCodable* nestedValue() const;

    /// Absent values are never equal, not even to each other; values of different kinds are not
    /// equal; plain collections never are.
    friend bool operator==(const AnyCodable& lhs, const AnyCodable& rhs);

private:
    using Storage =
        std::variant<std::monostate, bool, std::int64_t, std::uint64_t, float, double, std::string,
                     platform::Date, Array, Dictionary, std::shared_ptr<const AnyCodable>>;

    AnyCodable(Kind kind, Storage value) : kind_(kind), value_(std::move(value)) {}

    Kind kind_ = Kind::Absent;
    Storage value_;
};

} // namespace tessaline
