/*
 * Draws the branded pay button by replacing the view's layer with a gradient layer and recolouring
 * it when the enabled state is set. The constructor installs the layer, colours it as enabled and
 * then sets the title, which replaces the empty one given to the base button.
 */
#include "sdk/payment_view/ZembrioPayButtonGradientLogo.hpp"

#include "ui/components/GradientBuilder.hpp"
#include "ui/generated/Asset.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/platform/ui/AttributedString.hpp>
#include <tessaline/platform/ui/Font.hpp>

#include <vector>

namespace tessaline {

using platform::ui::AttributedString;
using platform::ui::Color;

namespace {

// Lowers the logo's bottom edge below the text's baseline.
constexpr double kLogoBaselineOffset = -5;

// Both states give two colours, so the same builder call serves both; the equal grey pair makes
// the gradient look flat.
std::vector<Color> gradientColors(bool enabled) {
    if (enabled)
        return {Palette::lipstick(), Palette::cerise()};
    return {Palette::lightGrey(), Palette::lightGrey()};
}

} // namespace

ZembrioPayButtonGradientLogo::ZembrioPayButtonGradientLogo() : Button(Style::none, "", "", "", "") {
    // The swap comes first, since gradientLayer() casts the current layer without a check and
    // relies on it being a gradient layer.
    replaceLayer(platform::ui::GradientLayer::create());
    GradientBuilder::buildGradient(&gradientLayer(), gradientColors(true));
    setupTitle();
}

platform::ui::GradientLayer& ZembrioPayButtonGradientLogo::gradientLayer() const {
    return static_cast<platform::ui::GradientLayer&>(layer());
}

void ZembrioPayButtonGradientLogo::setupTitle() {
    AttributedString title(
        Localization::paymentViewButtonZembrioTitle(),
        {.font = platform::ui::Font::systemFont(15, platform::ui::Font::Weight::semibold),
         .foregroundColor = Color::white()});
    const auto logo = Asset::zembrioButton.image();
    // With an offset of -5, a logo 20 high would reach from 5 below the baseline to 15 above it.
    title.append(AttributedString::attachment(
        {.image = logo, .bounds = {{0, kLogoBaselineOffset}, logo->size()}}));
    setAttributedTitle(std::move(title), platform::ui::ControlState::normal);
}

void ZembrioPayButtonGradientLogo::setEnabled(bool enabled) {
    Button::setEnabled(enabled);
    // The state is read back after the base call, so the colours follow what the base button
    // holds, not the argument.
    GradientBuilder::buildGradient(&gradientLayer(), gradientColors(isEnabled()));
}

void ZembrioPayButtonGradientLogo::layoutSubviews() {
    Button::layoutSubviews();
    setClipsToBounds(true);
}

} // namespace tessaline
