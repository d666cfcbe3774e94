#pragma once
// Reading inside a JSON value that a fault may have left without the key: a const value's
// operator[] asserts on a missing key and ends the whole test binary, where this fails the one
// test.

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <source_location>
#include <string>
#include <utility>
#include <variant>

namespace tessaline::testsupport {

/// A key of an object or an index of an array.
struct JsonStep {
    JsonStep(const char* key) : step(std::string(key)) {}
    JsonStep(std::string key) : step(std::move(key)) {}
    JsonStep(int index) : step(static_cast<std::size_t>(index)) {}

    std::variant<std::string, std::size_t> step;
};

/// The value at `path` inside `json` (`field(body, {"events", 0, "event_type"})`). Where there is
/// none, the calling test fails there, naming the path as far as it went, and the answer is null.
template <class Json>
const Json& field(const Json& json, std::initializer_list<JsonStep> path,
                  std::source_location where = std::source_location::current()) {
    static const Json none;
    const Json* at = &json;
    std::string walked;
    for (const auto& step : path) {
        const Json* next = nullptr;
        if (const auto* key = std::get_if<std::string>(&step.step)) {
            walked += "[\"" + *key + "\"]";
            if (at->is_object()) {
                const auto found = at->find(*key);
                next = found == at->end() ? nullptr : &*found;
            }
        } else {
            const auto index = std::get<std::size_t>(step.step);
            walked += "[" + std::to_string(index) + "]";
            next = at->is_array() && index < at->size() ? &(*at)[index] : nullptr;
        }
        if (!next) {
            // The keys that are there, never the values: a body may carry a secret.
            std::string keys;
            if (at->is_object())
                for (const auto& item : at->items())
                    keys += (keys.empty() ? "" : ", ") + item.key();
            ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
                << "no " << walked << " in the JSON value; there: "
                << (at->is_object() ? "keys " + keys : std::string(at->type_name()));
            return none;
        }
        at = next;
    }
    return *at;
}

} // namespace tessaline::testsupport
