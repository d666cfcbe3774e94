#pragma once

#include "core/helpers/AnyCodable.hpp"

namespace tessaline {

/// A request's values keyed by their wire names.
using Parameters = AnyCodable::Dictionary;

} // namespace tessaline
