/*
 * Sizes the presented sheet, fades a dimming view along with the transitions and animates between
 * two heights. The frames follow from privateScale_: the constructor picks it,
 * frameOfPresentedViewInContainerView() reads it and changeScaleIfNeeded() replaces it once its
 * animation ends. With dimming on, the sheet is placed inside the dimming view, so both fade and
 * leave the hierarchy together.
 */
#include "ui/presentation/SlideUpPresentationController.hpp"

#include "foundation/identifiers/UsageStatus.hpp"

namespace tessaline {

using platform::ui::Color;
using platform::ui::Rect;
using platform::ui::View;

SlideUpPresentationController::SlideUpPresentationController(
    const std::shared_ptr<platform::ui::ViewController>& presented,
    const std::shared_ptr<platform::ui::ViewController>& presenting)
    : PresentationController(presented, presenting),
      privateScale_(UsageStatus::shared().usage() ? SlideUpScale::reduced
                                                  : SlideUpScale::fullScreen),
      dimmingView_(View::create()) {
    dimmingView_->setBackgroundColor(Color::white(0, 0.7));
}

Rect SlideUpPresentationController::sheetFrame(SlideUpScale scale) const {
    const auto& container = containerView();
    if (!container)
        return {};
    if (scale == SlideUpScale::fullScreen)
        return container->frame();
    const Rect bounds = container->bounds();
    // In a container 390 wide and 844 high the reduced sheet starts at 844 - 460 = 384 and reaches
    // the bottom edge.
    return {0, bounds.height() - reducedHeight_, bounds.width(), reducedHeight_};
}

Rect SlideUpPresentationController::frameOfPresentedViewInContainerView() const {
    return sheetFrame(privateScale_);
}

void SlideUpPresentationController::presentationTransitionWillBegin() {
    const auto& container = containerView();
    auto presenting = presentingViewController();
    auto coordinator = presenting ? presenting->transitionCoordinator() : nullptr;
    if (!shouldShowDimmingView_ || !container || !coordinator)
        return;
    // The alpha is reset only when the dimming view is newly added, so that the fade to 1 starts
    // from 0.
    if (!dimmingView_->superview()) {
        dimmingView_->setFrame(container->frame());
        container->addSubview(dimmingView_);
        dimmingView_->setAlpha(0);
    }
    if (auto view = presentedView())
        dimmingView_->addSubview(view);
    coordinator->animateAlongsideTransition(
        [dimming = dimmingView_](auto&) { dimming->setAlpha(1); });
}

void SlideUpPresentationController::dismissalTransitionWillBegin() {
    auto presenting = presentingViewController();
    auto coordinator = presenting ? presenting->transitionCoordinator() : nullptr;
    if (!shouldShowDimmingView_ || !coordinator)
        return;
    coordinator->animateAlongsideTransition(
        [dimming = dimmingView_](auto&) { dimming->setAlpha(0); });
}

void SlideUpPresentationController::dismissalTransitionDidEnd(bool completed) {
    // A cancelled dismissal keeps the dimming view, because removing it would take the sheet
    // along.
    if (shouldShowDimmingView_ && completed)
        dimmingView_->removeFromSuperview();
}

void SlideUpPresentationController::changeScaleIfNeeded(SlideUpScale scale,
                                                        std::function<void()> completion) {
    if (scale == privateScale_) {
        if (completion)
            completion();
        return;
    }
    if (auto view = presentedView())
        view->setNeedsUpdateConstraints();
    // The completion holds the controller strongly until the animation ends, the animation block
    // only weakly. Without a shared owner this is null: the sheet then stays as it is, but the
    // caller's completion still runs.
    auto strong = std::static_pointer_cast<SlideUpPresentationController>(weak_from_this().lock());
    std::weak_ptr<SlideUpPresentationController> weak = strong;
    View::animate(
        0.3, 0, {.curve = View::AnimationOptions::Curve::easeOut},
        [weak, scale] {
            auto self = weak.lock();
            if (!self)
                return;
            if (auto view = self->presentedView()) {
                // Uses the requested scale, since privateScale_ still holds the old one at this
                // point.
                view->setFrame(self->sheetFrame(scale));
                view->layoutIfNeeded();
            }
        },
        // The new height holds from the end of the animation, finished or not.
        [self = std::move(strong), scale, completion = std::move(completion)](bool) {
            // Set before the caller's completion runs, so that scale() already gives the new
            // height there.
            if (self)
                self->privateScale_ = scale;
            if (completion)
                completion();
        });
}

} // namespace tessaline
