#pragma once

#include <string>

namespace tessaline {

/// The payment token handed to the host for authorization. Only the kit makes one.
struct Payment {
    std::string token;
};

} // namespace tessaline
