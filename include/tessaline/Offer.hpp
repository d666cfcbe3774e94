#pragma once

#include <tessaline/Export.hpp>

#include <string>

namespace tessaline {

/// The offer text the payment server supplies, for the host to show as it sees fit.
struct TESSALINE_EXPORT Offer {
    std::string description;
};

} // namespace tessaline
