#pragma once

#include <tessaline/platform/ui/Color.hpp>
#include <tessaline/platform/ui/Layer.hpp>

#include <vector>

namespace tessaline {

/// Fills gradient layers.
struct GradientBuilder {
    /// Spreads the colours evenly from the layer's left edge to its right edge. Without a layer,
    /// or without colours, the layer is left as it is.
    static void buildGradient(platform::ui::GradientLayer* layer,
                              const std::vector<platform::ui::Color>& colors);
};

} // namespace tessaline
