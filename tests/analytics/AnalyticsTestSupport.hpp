#pragma once

#include "core/helpers/AnyCodable.hpp"

#include <platform/Json.hpp>

#include <map>
#include <string>

namespace tessaline::testing {

/// A value with its kind, so that 5 and 5.0, or true and "TRUE", read differently:
/// "Int 5", "Double 2.5", "Bool true", "String \"ABC\"", "Absent", "Array [String \"A\"]".
inline std::string describe(const AnyCodable& value) {
    using Kind = AnyCodable::Kind;
    switch (value.kind()) {
    case Kind::Absent:
        return "Absent";
    case Kind::Int:
        return "Int " + std::to_string(*value.intValue());
    case Kind::Double:
        return "Double " + platform::json::dump(platform::Json(*value.doubleValue()));
    case Kind::Bool:
        return std::string("Bool ") + (*value.boolValue() ? "true" : "false");
    case Kind::String:
        return "String " + platform::json::dump(platform::Json(*value.stringValue()));
    case Kind::Array: {
        std::string text = "Array [";
        const char* separator = "";
        for (const auto& element : *value.elements()) {
            text += separator + describe(element);
            separator = ", ";
        }
        return text + "]";
    }
    default: {
        auto json = value.encode();
        return "Other " + (json ? platform::json::dump(*json) : std::string("?"));
    }
    }
}

inline std::map<std::string, std::string> describe(const AnyCodable::Dictionary& entries) {
    std::map<std::string, std::string> result;
    for (const auto& [key, value] : entries)
        result.emplace(key, describe(value));
    return result;
}

} // namespace tessaline::testing
