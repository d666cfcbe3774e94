#pragma once

#include <tessaline/Error.hpp>

#include <tessaline/platform/Date.hpp>
#include <tessaline/platform/Json.hpp>

#include "foundation/helpers/AnyCodable.hpp"

#include <concepts>
#include <cstdint>
#include <exception>
#include <expected>
#include <string>
#include <type_traits>
#include <vector>

namespace tessaline {

/// The bare values that the stored-value coder wraps in a one-element array.
template <class T>
concept Primitive = std::same_as<T, std::string> || std::same_as<T, bool> ||
    std::same_as<T, double> || std::same_as<T, float> || std::same_as<T, int> ||
    std::same_as<T, std::int64_t> || std::same_as<T, platform::Date>;

namespace detail {

/// An error for the first number in `json` that JSON cannot hold (NaN, an infinity).
ErrorPtr nonFiniteNumber(const platform::Json& json);

/// The value's JSON as the platform encoder writes it: a record through its `encode()` or its
/// `to_json`, a date as seconds since 2001, a float by its shortest text; a non-finite number
/// is an encoding error.
template <class T> std::expected<platform::Json, ErrorPtr> encodeJson(const T& value) {
    if constexpr (platform::json::detail::IsOptional<T>::value) {
        // An absent value is null.
        if (!value)
            return platform::Json(nullptr);
        return encodeJson(*value);
    } else if constexpr (requires {
                             {
                                 value.encode()
                                 } -> std::same_as<std::expected<platform::Json, ErrorPtr>>;
                         }) {
        return value.encode();
    } else if constexpr (std::same_as<T, float> || std::same_as<T, double> ||
                         std::same_as<T, platform::Date>) {
        return AnyCodable(value).encode();
    } else {
        try {
            platform::Json json = value;
            if (auto error = nonFiniteNumber(json))
                return std::unexpected(error);
            return json;
        } catch (const std::exception& error) {
            return std::unexpected(platform::json::EncodingError::make(
                platform::json::EncodingError::Kind::invalidValue, {}, error.what()));
        }
    }
}

} // namespace detail

/// The keychain store's JSON encoder: a primitive value is written as the only element of an
/// array, anything else as its plain JSON. Compact output.
class ZembrioPayEncoder {
public:
    template <class T>
    std::expected<std::vector<std::uint8_t>, ErrorPtr> encode(const T& value) const {
        auto json = detail::encodeJson(value);
        if (!json)
            return std::unexpected(json.error());
        if constexpr (Primitive<T>)
            *json = platform::Json::array({std::move(*json)});
        std::string text = platform::json::dump(*json);
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }
};

} // namespace tessaline
