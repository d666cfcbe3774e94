#pragma once

#include <tessaline/platform/ui/PresentationController.hpp>

#include <memory>

namespace tessaline {

/// Slides the dismissed sheet down, its top edge to y 800, in 0.4 s.
class SlideUpTransitionAnimator : public platform::ui::AnimatedTransitioning {
public:
    static constexpr double kDuration = 0.4;

    double transitionDuration(const platform::ui::TransitionContext* context) override;
    void
    animateTransition(const std::shared_ptr<platform::ui::TransitionContext>& context) override;
};

} // namespace tessaline
