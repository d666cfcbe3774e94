/*
 * Answers each request with a newly made object: a presentation controller built from the
 * presented and presenting controllers, or an animator for the dismissal. The delegate stores
 * neither of them, so the returned shared pointer carries the ownership and no state passes from
 * one presentation to the next.
 */
#include "ui/presentation/SlideUpTransitioningDelegate.hpp"

#include "ui/presentation/SlideUpPresentationController.hpp"
#include "ui/presentation/SlideUpTransitionAnimator.hpp"

namespace tessaline {

std::shared_ptr<platform::ui::PresentationController>
SlideUpTransitioningDelegate::presentationController(
    const std::shared_ptr<platform::ui::ViewController>& presented,
    const std::shared_ptr<platform::ui::ViewController>& presenting,
    const std::shared_ptr<platform::ui::ViewController>& /*source*/) {
    return std::make_shared<SlideUpPresentationController>(presented, presenting);
}

std::shared_ptr<platform::ui::AnimatedTransitioning>
SlideUpTransitioningDelegate::animationControllerForDismissed(
    const std::shared_ptr<platform::ui::ViewController>& /*dismissed*/) {
    return std::make_shared<SlideUpTransitionAnimator>();
}

} // namespace tessaline
