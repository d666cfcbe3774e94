#pragma once

// Strict JSON reading and writing: the one place where the platform coders' rules live.
//
// Reading a record:
//
//     static std::expected<Contact, ErrorPtr> decode(const Json& json) {
//         json::KeyedReader in(json);
//         Contact contact;
//         in.read("name", contact.name);    // required: missing or null is an error
//         in.read("email", contact.email);  // std::optional member: missing or null is none
//         return in.finish(std::move(contact));
//     }
//
// Writing one: a `to_json(Json&, const T&)` found by argument-dependent lookup, as nlohmann
// expects; dates and absent optionals are handled by `to_json(Json&, const Date&)` and
// `json::setIfPresent`.
//
// Internal to the kit, which carries it in its own library: nothing here is exported.

#include <tessaline/platform/Date.hpp>
#include <tessaline/platform/Error.hpp>

#include <nlohmann/json.hpp>

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace tessaline::platform {

/// The one JSON value type: keeps object keys in insertion order.
using Json = nlohmann::ordered_json;

/// A date is written as seconds since 2001-01-01 00:00:00 UTC, as the platform coders do.
void to_json(Json& json, const Date& date);

} // namespace tessaline::platform

namespace tessaline::platform::json {

/// One step of a coding path: an object key or an array index.
struct CodingKey {
    std::string name;
    std::optional<std::size_t> index;

    static CodingKey key(std::string_view name) { return {std::string(name), std::nullopt}; }
    static CodingKey at(std::size_t index) { return {{}, index}; }
    bool operator==(const CodingKey&) const = default;
};

using CodingPath = std::vector<CodingKey>;

/// "payload.items[2].name"; the empty text for the top level.
std::string toString(const CodingPath& path);

class DecodingError final : public Error {
public:
    enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };

    /// For `keyNotFound` the path ends with the missing key. No text holds any part of what
    /// was read: the error's description may reach a screen or a log.
    DecodingError(Kind kind, CodingPath codingPath, std::string debugDescription,
                  std::string context = {});

    static ErrorPtr make(Kind kind, CodingPath codingPath, std::string debugDescription);
    /// A decoding error told as the failure of what its reader was reading: its description
    /// starts with `context` ("The answer to GET /offer could not be read"). Any other error
    /// is answered unchanged.
    static ErrorPtr inContext(const ErrorPtr& error, std::string context);

    Kind kind() const { return kind_; }
    const CodingPath& codingPath() const { return codingPath_; }
    const std::string& debugDescription() const { return debugDescription_; }
    /// What was being read; empty unless given.
    const std::string& context() const { return context_; }

    /// "keyNotFound at payload.name: No value associated with key "name".", after
    /// "<context>: " when there is one.
    std::string description() const override;
    /// The short text the platform shows a user for this error.
    std::string localizedDescription() const;

private:
    Kind kind_;
    CodingPath codingPath_;
    std::string debugDescription_;
    std::string context_;
};

std::string_view toString(DecodingError::Kind kind);

class EncodingError final : public Error {
public:
    enum class Kind { invalidValue };

    EncodingError(Kind kind, CodingPath codingPath, std::string debugDescription);

    static ErrorPtr make(Kind kind, CodingPath codingPath, std::string debugDescription);

    Kind kind() const { return kind_; }
    const CodingPath& codingPath() const { return codingPath_; }
    const std::string& debugDescription() const { return debugDescription_; }

    std::string description() const override;
    std::string localizedDescription() const;

private:
    Kind kind_;
    CodingPath codingPath_;
    std::string debugDescription_;
};

/// Parses one JSON text (any value at the top level). Invalid text, including invalid UTF-8 and
/// nesting deeper than `maxNestingDepth`, is a `dataCorrupted` error.
std::expected<Json, ErrorPtr> parse(std::string_view text);
std::expected<Json, ErrorPtr> parse(std::span<const std::uint8_t> bytes);

inline constexpr int maxNestingDepth = 512;

/// The members of the object a JSON text holds, one at a time and without building them, for a
/// reader that needs only some of them:
///
///     auto members = json::MemberReader::open(text); // fails exactly as parse(text) would
///     if (members && members->isObject())
///         while (auto member = members->next())
///             if (member->key == "payload")
///                 payload = json::parse(member->value);
///
/// The reader looks at `text` and does not own it.
class MemberReader {
public:
    struct Member {
        /// Decoded; valid until the next call of `next()`.
        std::string_view key;
        /// The value's own text, which `parse` reads as `parse(text)` reads the member.
        std::string_view value;
    };

    /// Checks that the whole text is one value that `parse` reads, with the error it would give.
    static std::expected<MemberReader, ErrorPtr> open(std::string_view text);

    /// Whether the value is an object; a reader of any other value has no members.
    bool isObject() const { return isObject_; }

    /// The next member in text order; none after the last. A repeated key comes each time it
    /// appears: `parse` keeps the value of its last.
    std::optional<Member> next();

    /// The text a member's string value holds; none for a value of another type.
    static std::optional<std::string> stringValue(std::string_view value);

private:
    explicit MemberReader(std::string_view text);
    /// `member` with its key (still quoted) decoded.
    Member withKeyDecoded(Member member);

    std::string_view text_;
    std::size_t at_ = 0;
    bool isObject_ = false;
    // The first members, noted while the text was checked, keys still quoted; the others are found
    // by walking the text, from where the noting stopped.
    std::array<Member, 8> noted_{};
    std::size_t notedCount_ = 0;
    std::size_t served_ = 0;
    bool walkOn_ = true;
    std::string key_; // a key with escapes, decoded
};

/// Compact text. Integers stay integers; a double holding a whole number is written without a
/// fraction, other doubles in their shortest round-trip form; non-finite numbers as null; invalid
/// UTF-8 in texts is replaced.
std::string dump(const Json& value);

/// Appends `text` as a JSON string, exactly as `dump` writes it, to a text or to a byte buffer
/// such as a request's body.
void appendString(std::string& out, std::string_view text);
void appendString(std::vector<std::uint8_t>& out, std::string_view text);
/// Appends an integer, exactly as `dump` writes it.
void appendInteger(std::string& out, std::int64_t value);
void appendInteger(std::string& out, std::uint64_t value);
void appendInteger(std::vector<std::uint8_t>& out, std::int64_t value);
void appendInteger(std::vector<std::uint8_t>& out, std::uint64_t value);

/// A record of an error's coding path, rebuilt under `prefix` (other errors pass unchanged).
ErrorPtr prefixed(const ErrorPtr& error, const CodingPath& prefix);

/// Customization point: `static std::expected<T, ErrorPtr> decode(const Json&)`.
/// Provided for bool, integers, floating point, std::string, Date, Json, std::optional,
/// std::vector, maps keyed by std::string, and any type with such a static `decode` member.
/// Other types (enumerations, say) specialize it:
///
///     template <> struct platform::json::Decoding<CardBrand> {
///         static std::expected<CardBrand, ErrorPtr> decode(const Json& value) {
///             return decodeRawText<CardBrand>(value, cardBrandFromString);
///         }
///     };
template <class T> struct Decoding;

/// Strictly reads one value as T. Null is `valueNotFound` unless T takes null (Json,
/// std::optional), another JSON type `typeMismatch`, a number out of T's range `dataCorrupted`.
template <class T> std::expected<T, ErrorPtr> decode(const Json& value) {
    return Decoding<T>::decode(value);
}

/// A type read from JSON text without the tree of the whole: `Decoding<T>` has
/// `static std::expected<T, ErrorPtr> decodeText(std::string_view)`, answering exactly what
/// `decode<T>` answers for the text's parse (or the parse's failure). A record offers it as a
/// static `decodeText` of its own.
template <class T>
concept DecodesText = requires(std::string_view text) {
    { Decoding<T>::decodeText(text) } -> std::same_as<std::expected<T, ErrorPtr>>;
};

/// Parses `text`, then reads it as T; a type that reads text itself does so.
template <class T> std::expected<T, ErrorPtr> decodeFrom(std::string_view text) {
    if constexpr (DecodesText<T>) {
        return Decoding<T>::decodeText(text);
    } else {
        auto value = parse(text);
        if (!value)
            return std::unexpected(value.error());
        return decode<T>(*value);
    }
}
template <class T> std::expected<T, ErrorPtr> decodeFrom(std::span<const std::uint8_t> bytes) {
    return decodeFrom<T>(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

namespace detail {

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

std::string_view describeType(const Json& value);
/// `typeMismatch`, or `valueNotFound` when `found` is null.
ErrorPtr typeMismatch(std::string_view expected, const Json& found, CodingPath path = {});
ErrorPtr notAnObject(const Json& found);
ErrorPtr keyNotFound(std::string_view key);

std::expected<bool, ErrorPtr> decodeBool(const Json& value);
std::expected<std::string, ErrorPtr> decodeString(const Json& value);
std::expected<double, ErrorPtr> decodeDouble(const Json& value);
std::expected<float, ErrorPtr> decodeFloat(const Json& value);
std::expected<std::int64_t, ErrorPtr> decodeSigned(const Json& value, std::int64_t min,
                                                   std::int64_t max, std::string_view typeName);
std::expected<std::uint64_t, ErrorPtr> decodeUnsigned(const Json& value, std::uint64_t max,
                                                      std::string_view typeName);

template <class T> constexpr std::string_view integerName() {
    if constexpr (std::is_signed_v<T>) {
        switch (sizeof(T)) {
        case 1:
            return "Int8";
        case 2:
            return "Int16";
        case 4:
            return "Int32";
        default:
            return "Int";
        }
    } else {
        switch (sizeof(T)) {
        case 1:
            return "UInt8";
        case 2:
            return "UInt16";
        case 4:
            return "UInt32";
        default:
            return "UInt";
        }
    }
}

/// One member or element, found at `key`: a failure gets `key` in front of its path.
template <class T> std::expected<T, ErrorPtr> decodeMember(const Json& value, CodingKey key) {
    auto result = decode<T>(value);
    if (!result)
        return std::unexpected(prefixed(result.error(), {std::move(key)}));
    return result;
}

/// The value under `key` of `object` (an object), read as T; missing is `keyNotFound`.
template <class T>
std::expected<T, ErrorPtr> readRequired(const Json& object, std::string_view key) {
    auto it = object.find(key);
    if (it == object.end())
        return std::unexpected(keyNotFound(key));
    return decodeMember<T>(*it, CodingKey::key(key));
}

/// Missing or null is none; any other value must read as T.
template <class T>
std::expected<std::optional<T>, ErrorPtr> readOptional(const Json& object, std::string_view key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::optional<T>();
    auto result = decode<T>(*it);
    if (!result)
        return std::unexpected(prefixed(result.error(), {CodingKey::key(key)}));
    return std::optional<T>(std::move(*result));
}

} // namespace detail

/// The value under `key` of the object `object`: missing is `keyNotFound`, null `valueNotFound`
/// (unless T takes null: Json, std::optional).
template <class T> std::expected<T, ErrorPtr> require(const Json& object, std::string_view key) {
    if (!object.is_object())
        return std::unexpected(detail::notAnObject(object));
    return detail::readRequired<T>(object, key);
}

/// The value under `key` of the object `object`, none when missing or null.
template <class T>
std::expected<std::optional<T>, ErrorPtr> optional(const Json& object, std::string_view key) {
    if (!object.is_object())
        return std::unexpected(detail::notAnObject(object));
    return detail::readOptional<T>(object, key);
}

/// The value under `key`, none when missing, null, of another type or not readable: for fields
/// that must never fail the object that holds them.
template <class T> std::optional<T> lenient(const Json& object, std::string_view key) {
    return optional<T>(object, key).value_or(std::nullopt);
}

/// Reads the members of one JSON object, keeping the first failure: once a read has failed, later
/// reads do nothing, and `finish` answers that failure with the key's path.
class KeyedReader {
public:
    /// A value that is not an object fails at once (`typeMismatch`; `valueNotFound` for null).
    explicit KeyedReader(const Json& value)
        : object_(value.is_object() ? &value : nullptr),
          error_(value.is_object() ? nullptr : detail::notAnObject(value)) {}

    /// Reads `key` into `out`. Into a std::optional: missing or null gives none. Otherwise the key
    /// is required. `out` is left alone on failure. Answers whether the read succeeded.
    template <class T> bool read(std::string_view key, T& out) {
        if (error_)
            return false;
        if constexpr (detail::IsOptional<T>::value) {
            auto result = detail::readOptional<typename T::value_type>(*object_, key);
            return store(std::move(result), out);
        } else {
            return store(detail::readRequired<T>(*object_, key), out);
        }
    }

    /// Whether `key` is present (even when null). False after a failure.
    bool contains(std::string_view key) const {
        return object_ && object_->find(key) != object_->end();
    }

    /// Records a failure of the caller's own checks on the value under `key`.
    void fail(std::string_view key, DecodingError::Kind kind, std::string debugDescription) {
        if (!error_)
            error_ = DecodingError::make(kind, {CodingKey::key(key)}, std::move(debugDescription));
    }

    bool ok() const { return !error_; }
    const ErrorPtr& error() const { return error_; }

    /// `value` when every read succeeded, else the first failure.
    template <class T> std::expected<std::remove_cvref_t<T>, ErrorPtr> finish(T&& value) const {
        if (error_)
            return std::unexpected(error_);
        return std::forward<T>(value);
    }

private:
    template <class R, class T> bool store(std::expected<R, ErrorPtr>&& result, T& out) {
        if (!result) {
            error_ = std::move(result.error());
            return false;
        }
        out = std::move(*result);
        return true;
    }

    const Json* object_;
    ErrorPtr error_;
};

/// Reads a JSON text and maps it through `fromString` (text -> std::optional<E>), for enumerations
/// with raw texts: another JSON type is `typeMismatch`, an unknown text `dataCorrupted`.
template <class E, class FromString>
std::expected<E, ErrorPtr> decodeRawText(const Json& value, FromString&& fromString) {
    auto text = detail::decodeString(value);
    if (!text)
        return std::unexpected(text.error());
    std::optional<E> result = fromString(std::string_view(*text));
    // The text itself is left out: an error's text may reach a screen or a log.
    if (!result)
        return std::unexpected(DecodingError::make(DecodingError::Kind::dataCorrupted, {},
                                                   "Cannot initialize from an unknown String "
                                                   "value."));
    return std::move(*result);
}

/// Writes `value` under `key` when present; an absent value leaves the key out (never null).
template <class T>
void setIfPresent(Json& object, std::string_view key, const std::optional<T>& value) {
    if (value)
        object[std::string(key)] = *value;
}

namespace detail {
/// A map of texts read from the text's members; through the tree only where they are not all
/// texts, or the text is no object, so that the outcome is the tree's.
std::expected<std::map<std::string, std::string>, ErrorPtr> decodeTextMap(std::string_view text);
} // namespace detail

// ---- Decoding specializations -------------------------------------------------------------

template <class T>
concept HasStaticDecode = requires(const Json& json) {
    { T::decode(json) } -> std::same_as<std::expected<T, ErrorPtr>>;
};

template <HasStaticDecode T> struct Decoding<T> {
    static std::expected<T, ErrorPtr> decode(const Json& value) { return T::decode(value); }
    static std::expected<T, ErrorPtr> decodeText(std::string_view text) requires
        requires(std::string_view t) {
        { T::decodeText(t) } -> std::same_as<std::expected<T, ErrorPtr>>;
    }
    { return T::decodeText(text); }
};

template <> struct Decoding<bool> {
    static std::expected<bool, ErrorPtr> decode(const Json& value) {
        return detail::decodeBool(value);
    }
};

template <> struct Decoding<std::string> {
    static std::expected<std::string, ErrorPtr> decode(const Json& value) {
        return detail::decodeString(value);
    }
};

template <> struct Decoding<double> {
    static std::expected<double, ErrorPtr> decode(const Json& value) {
        return detail::decodeDouble(value);
    }
};

template <> struct Decoding<float> {
    static std::expected<float, ErrorPtr> decode(const Json& value) {
        return detail::decodeFloat(value);
    }
};

template <std::integral T>
requires(!std::same_as<T, bool>) struct Decoding<T> {
    static std::expected<T, ErrorPtr> decode(const Json& value) {
        constexpr auto name = detail::integerName<T>();
        if constexpr (std::is_signed_v<T>) {
            auto number = detail::decodeSigned(value, std::numeric_limits<T>::min(),
                                               std::numeric_limits<T>::max(), name);
            if (!number)
                return std::unexpected(number.error());
            return static_cast<T>(*number);
        } else {
            auto number = detail::decodeUnsigned(value, std::numeric_limits<T>::max(), name);
            if (!number)
                return std::unexpected(number.error());
            return static_cast<T>(*number);
        }
    }
};

/// A date is a number of seconds since 2001-01-01 00:00:00 UTC.
template <> struct Decoding<Date> {
    static std::expected<Date, ErrorPtr> decode(const Json& value) {
        auto seconds = detail::decodeDouble(value);
        if (!seconds)
            return std::unexpected(seconds.error());
        return Date::fromReferenceDate(*seconds);
    }
};

/// Any JSON value, null included.
template <> struct Decoding<Json> {
    static std::expected<Json, ErrorPtr> decode(const Json& value) { return value; }
};

template <class T> struct Decoding<std::optional<T>> {
    static std::expected<std::optional<T>, ErrorPtr> decode(const Json& value) {
        if (value.is_null())
            return std::optional<T>();
        auto decoded = json::decode<T>(value);
        if (!decoded)
            return std::unexpected(decoded.error());
        return std::optional<T>(std::move(*decoded));
    }
};

template <class T> struct Decoding<std::vector<T>> {
    static std::expected<std::vector<T>, ErrorPtr> decode(const Json& value) {
        if (!value.is_array())
            return std::unexpected(detail::typeMismatch("Array<Any>", value));
        std::vector<T> result;
        result.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            auto element = detail::decodeMember<T>(value[i], CodingKey::at(i));
            if (!element)
                return std::unexpected(element.error());
            result.push_back(std::move(*element));
        }
        return result;
    }
};

/// Maps keyed by text: std::map, std::unordered_map, nlohmann's ordered_map.
template <class M>
requires std::same_as<typename M::key_type, std::string> && requires(M map) {
    typename M::mapped_type;
    map.emplace(std::string(), std::declval<typename M::mapped_type>());
}
struct Decoding<M> {
    using T = typename M::mapped_type;
    static std::expected<M, ErrorPtr> decode(const Json& value) {
        if (!value.is_object())
            return std::unexpected(detail::notAnObject(value));
        M result;
        for (auto it = value.begin(); it != value.end(); ++it) {
            auto decoded = detail::decodeMember<T>(it.value(), CodingKey::key(it.key()));
            if (!decoded)
                return std::unexpected(decoded.error());
            result.emplace(it.key(), std::move(*decoded));
        }
        return result;
    }
    /// A map of texts, a common answer, is read from the text's members without a tree.
    static std::expected<M, ErrorPtr>
    decodeText(std::string_view text) requires std::same_as<M, std::map<std::string, std::string>> {
        return detail::decodeTextMap(text);
    }
};

} // namespace tessaline::platform::json
