#include "ui/components/GradientBuilder.hpp"

namespace tessaline {

void GradientBuilder::buildGradient(platform::ui::GradientLayer* layer,
                                    const std::vector<platform::ui::Color>& colors) {
    if (!layer || colors.empty())
        return;
    layer->setColors(colors);
    const std::size_t steps = colors.size() - 1;
    std::vector<double> locations{0};
    // Summed step by step, as the stops have always been computed.
    for (std::size_t i = 0; i < steps; ++i)
        locations.push_back(locations.back() + 1.0 / double(steps));
    layer->setLocations(std::move(locations));
    layer->setStartPoint({0, 1});
    layer->setEndPoint({1, 1});
}

} // namespace tessaline
