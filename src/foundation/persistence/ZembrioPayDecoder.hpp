#pragma once

#include <tessaline/Error.hpp>

#include <tessaline/platform/Json.hpp>

#include "foundation/persistence/ZembrioPayEncoder.hpp"

#include <cstdint>
#include <expected>
#include <span>
#include <vector>

namespace tessaline {

/// The keychain store's JSON decoder: a primitive type is read as the first element of an array
/// of that type, anything else from its plain JSON. Failures are the platform decoder's errors;
/// an empty array is a `valueNotFound` error.
class ZembrioPayDecoder {
public:
    template <class T> std::expected<T, ErrorPtr> decode(std::span<const std::uint8_t> data) const {
        if constexpr (Primitive<T>) {
            auto values = platform::json::decodeFrom<std::vector<T>>(data);
            if (!values)
                return std::unexpected(values.error());
            if (values->empty())
                return std::unexpected(platform::json::DecodingError::make(
                    platform::json::DecodingError::Kind::valueNotFound,
                    {platform::json::CodingKey::at(0)}, "Unkeyed container is at end."));
            T first = values->front(); // by value: std::vector<bool> hands out proxies
            return first;
        } else {
            return platform::json::decodeFrom<T>(data);
        }
    }
};

} // namespace tessaline
