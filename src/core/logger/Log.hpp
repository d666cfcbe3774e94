#pragma once

#include <tessaline/ZembrioPayLogger.hpp>

namespace tessaline {

/// The kit's own way to its shared logger.
inline ZembrioPayLogger& kitLog() {
    return ZembrioPayLogger::shared();
}

} // namespace tessaline
