#pragma once

// Typed values in a step context. `asStepContext(value, key)` gives a one-entry context (empty
// when the value cannot be written); `fromStepContext<T>(context, key)` reads the value back, and
// anything missing, malformed or of the wrong kind reads as none.
//
// A type gets its own text form by declaring
//     StepContext asStepContext(const std::string& key) const;
//     static std::optional<T> fromStepContext(const StepContext& context, const std::string& key);
// Any other type travels as its compact JSON text: it needs `platform::json::decode<T>` and either
// a `to_json` or a member `std::expected<void, ErrorPtr> encode(platform::Json&) const`.

#include "foundation/helpers/NumberText.hpp"
#include "foundation/step/Step.hpp"

#include <tessaline/platform/Json.hpp>
#include <tessaline/platform/URL.hpp>

#include <charconv>
#include <concepts>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace tessaline {

namespace detail {

/// The stored text under `key`, or null.
inline const std::string* contextText(const StepContext& context, const std::string& key) {
    auto it = context.find(key);
    return it == context.end() ? nullptr : &it->second;
}

inline StepContext oneEntry(const std::string& key, std::string text) {
    return {{key, std::move(text)}};
}

template <class T>
concept EncodesIntoObject = requires(const T& value, platform::Json& json) {
    { value.encode(json) } -> std::same_as<std::expected<void, ErrorPtr>>;
};

template <class T> std::expected<platform::Json, ErrorPtr> toJsonValue(const T& value);

template <class T> struct JsonValue {
    static std::expected<platform::Json, ErrorPtr> make(const T& value) {
        if constexpr (EncodesIntoObject<T>) {
            platform::Json object = platform::Json::object();
            if (auto written = value.encode(object); !written)
                return std::unexpected(written.error());
            return object;
        } else {
            return platform::Json(value);
        }
    }
};

template <class T> struct JsonValue<std::vector<T>> {
    static std::expected<platform::Json, ErrorPtr> make(const std::vector<T>& values) {
        platform::Json array = platform::Json::array();
        for (const auto& value : values) {
            auto element = toJsonValue(value);
            if (!element)
                return element;
            array.push_back(std::move(*element));
        }
        return array;
    }
};

template <class T> std::expected<platform::Json, ErrorPtr> toJsonValue(const T& value) {
    return JsonValue<T>::make(value);
}

} // namespace detail

template <class T>
concept HasOwnStepContextForm = requires(const T& value, const StepContext& context,
                                         const std::string& key) {
    { value.asStepContext(key) } -> std::same_as<StepContext>;
    { T::fromStepContext(context, key) } -> std::same_as<std::optional<T>>;
};

/// The step-context form of T; by default its JSON text.
template <class T> struct StepContextualizable {
    static StepContext asStepContext(const T& value, const std::string& key) {
        auto json = detail::toJsonValue(value);
        if (!json)
            return {};
        return detail::oneEntry(key, platform::json::dump(*json));
    }
    static std::optional<T> fromStepContext(const StepContext& context, const std::string& key) {
        const std::string* text = detail::contextText(context, key);
        if (!text)
            return std::nullopt;
        auto value = platform::json::decodeFrom<T>(*text);
        if (!value)
            return std::nullopt;
        return std::move(*value);
    }
};

template <HasOwnStepContextForm T> struct StepContextualizable<T> {
    static StepContext asStepContext(const T& value, const std::string& key) {
        return value.asStepContext(key);
    }
    static std::optional<T> fromStepContext(const StepContext& context, const std::string& key) {
        return T::fromStepContext(context, key);
    }
};

/// The text itself; an empty text is an empty text.
template <> struct StepContextualizable<std::string> {
    static StepContext asStepContext(const std::string& value, const std::string& key) {
        return detail::oneEntry(key, value);
    }
    static std::optional<std::string> fromStepContext(const StepContext& context,
                                                      const std::string& key) {
        const std::string* text = detail::contextText(context, key);
        return text ? std::optional(*text) : std::nullopt;
    }
};

/// Exactly "true" or "false".
template <> struct StepContextualizable<bool> {
    static StepContext asStepContext(bool value, const std::string& key) {
        return detail::oneEntry(key, value ? "true" : "false");
    }
    static std::optional<bool> fromStepContext(const StepContext& context, const std::string& key) {
        const std::string* text = detail::contextText(context, key);
        if (!text)
            return std::nullopt;
        if (*text == "true")
            return true;
        if (*text == "false")
            return false;
        return std::nullopt;
    }
};

/// Decimal digits with an optional leading "+" or "-"; none outside T's range.
template <std::signed_integral T>
requires(!std::same_as<T, char>) struct StepContextualizable<T> {
    static StepContext asStepContext(T value, const std::string& key) {
        return detail::oneEntry(key, std::to_string(value));
    }
    static std::optional<T> fromStepContext(const StepContext& context, const std::string& key) {
        const std::string* text = detail::contextText(context, key);
        if (!text)
            return std::nullopt;
        auto number = detail::parseInteger(*text);
        if (!number || *number < std::numeric_limits<T>::min() ||
            *number > std::numeric_limits<T>::max())
            return std::nullopt;
        return static_cast<T>(*number);
    }
};

/// A complete decimal or hexadecimal floating-point text ("2.5", "-1e3", "inf", "0x1p3").
template <> struct StepContextualizable<double> {
    static StepContext asStepContext(double value, const std::string& key) {
        return detail::oneEntry(key, detail::doubleText(value));
    }
    static std::optional<double> fromStepContext(const StepContext& context,
                                                 const std::string& key) {
        const std::string* text = detail::contextText(context, key);
        return text ? detail::parseDouble(*text) : std::nullopt;
    }
};

/// The URL's text; none when the text is no URL.
template <> struct StepContextualizable<platform::URL> {
    static StepContext asStepContext(const platform::URL& value, const std::string& key) {
        return detail::oneEntry(key, value.absoluteString());
    }
    static std::optional<platform::URL> fromStepContext(const StepContext& context,
                                                        const std::string& key) {
        const std::string* text = detail::contextText(context, key);
        return text ? platform::URL::parse(*text) : std::nullopt;
    }
};

template <class T> StepContext asStepContext(const T& value, const std::string& key) {
    return StepContextualizable<T>::asStepContext(value, key);
}

template <class T>
std::optional<T> fromStepContext(const StepContext& context, const std::string& key) {
    return StepContextualizable<T>::fromStepContext(context, key);
}

} // namespace tessaline
