#pragma once

#include "ui/components/Button.hpp"

#include <tessaline/platform/ui/Layer.hpp>

#include <memory>

namespace tessaline {

/// The branded pay button: a lipstick-to-cerise gradient (flat light grey while disabled) under
/// a white title followed by the product's logo at its own size. Loading and status behave as
/// the kit's button does. Main thread only.
class ZembrioPayButtonGradientLogo final : public Button {
public:
    ZembrioPayButtonGradientLogo();
    static std::shared_ptr<ZembrioPayButtonGradientLogo> create() {
        return std::make_shared<ZembrioPayButtonGradientLogo>();
    }

    /// The view's own layer, which draws the gradient.
    platform::ui::GradientLayer& gradientLayer() const;

    /// Recolours the gradient for the new state, also when the state does not change.
    void setEnabled(bool enabled) override;
    void layoutSubviews() override;

private:
    void setupTitle();
};

} // namespace tessaline
