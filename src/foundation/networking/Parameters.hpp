#pragma once

#include "foundation/helpers/AnyCodable.hpp"

#include <map>
#include <string>

namespace tessaline {

/// A request's values keyed by their wire names.
using Parameters = AnyCodable::Dictionary;

/// A text-to-text dictionary as one parameter value: a JSON object of texts.
AnyCodable textDictionary(const std::map<std::string, std::string>& entries);

} // namespace tessaline
