/*
 * Wraps a text map as one nested parameter value; an empty map gives an empty dictionary, not a
 * null.
 */
#include "foundation/networking/Parameters.hpp"

namespace tessaline {

AnyCodable textDictionary(const std::map<std::string, std::string>& entries) {
    AnyCodable::Dictionary dictionary;
    for (const auto& [key, value] : entries)
        dictionary.emplace(key, AnyCodable(value));
    return AnyCodable::dictionary(std::move(dictionary));
}

} // namespace tessaline
