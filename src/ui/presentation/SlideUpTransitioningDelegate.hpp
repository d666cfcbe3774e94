#pragma once

#include <tessaline/platform/ui/PresentationController.hpp>

#include <memory>

namespace tessaline {

/// Makes the payment sheet's presentation controller and its dismissal animation; the sheet
/// rises with the platform's default presentation animation.
class SlideUpTransitioningDelegate : public platform::ui::TransitioningDelegate {
public:
    std::shared_ptr<platform::ui::PresentationController>
    presentationController(const std::shared_ptr<platform::ui::ViewController>& presented,
                           const std::shared_ptr<platform::ui::ViewController>& presenting,
                           const std::shared_ptr<platform::ui::ViewController>& source) override;
    std::shared_ptr<platform::ui::AnimatedTransitioning> animationControllerForDismissed(
        const std::shared_ptr<platform::ui::ViewController>& dismissed) override;
};

} // namespace tessaline
