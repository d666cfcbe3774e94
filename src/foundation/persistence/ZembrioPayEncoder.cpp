/*
 * Walks a JSON tree depth first and stops at the first number that is NaN or infinite, returning
 * an error that carries the path to it. The generic branch of `encodeJson` calls it before handing
 * the tree on. One path object is shared by the whole recursion: each level adds its key before
 * descending and takes it off once the subtree has passed.
 */
#include "foundation/persistence/ZembrioPayEncoder.hpp"

#include <cmath>

namespace tessaline::detail {

namespace {

using platform::Json;
using platform::json::CodingKey;
using platform::json::CodingPath;
using platform::json::EncodingError;

ErrorPtr findNonFinite(const Json& json, CodingPath& path) {
    // Integers cannot be NaN or infinite, so they fall through to the final null result.
    if (json.is_number_float()) {
        double value = json.get<double>();
        if (std::isfinite(value))
            return nullptr;
        std::string name = std::isnan(value) ? "nan" : "infinity";
        // Only an infinity gets a sign: minus infinity reads "-Double.infinity", while NaN reads
        // "Double.nan" whatever its sign bit.
        std::string sign = std::isinf(value) && value < 0 ? "-" : "";
        return EncodingError::make(EncodingError::Kind::invalidValue, path,
                                   "Unable to encode " + sign + "Double." + name +
                                       " directly in JSON.");
    }
    if (json.is_array()) {
        for (std::size_t i = 0; i < json.size(); ++i) {
            path.push_back(CodingKey::at(i));
            if (auto error = findNonFinite(json[i], path))
                return error;
            // Reached only when the element passed; without it the next sibling's path would still
            // contain this index. For {"a": [1.5, infinity]} the path in the error is "a", then
            // index 1.
            path.pop_back();
        }
    } else if (json.is_object()) {
        for (auto it = json.begin(); it != json.end(); ++it) {
            path.push_back(CodingKey::key(it.key()));
            if (auto error = findNonFinite(it.value(), path))
                return error;
            path.pop_back();
        }
    }
    return nullptr;
}

} // namespace

ErrorPtr nonFiniteNumber(const Json& json) {
    CodingPath path;
    return findNonFinite(json, path);
}

} // namespace tessaline::detail
