#pragma once

#include <tessaline/Export.hpp>

#include <string>

namespace tessaline {

/// The payment token handed to the host for authorization. Only the kit makes one.
struct TESSALINE_EXPORT Payment {
    std::string token;
};

} // namespace tessaline
