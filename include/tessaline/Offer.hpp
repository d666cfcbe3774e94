#pragma once

#include <string>

namespace tessaline {

/// The offer text the payment server supplies, for the host to show as it sees fit.
struct Offer {
    std::string description;
};

} // namespace tessaline
