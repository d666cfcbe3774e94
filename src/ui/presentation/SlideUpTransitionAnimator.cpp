/*
 * Runs the sheet's dismissal by animating the frame of the outgoing controller's view, then tells
 * the context how the transition ended.
 */
#include "ui/presentation/SlideUpTransitionAnimator.hpp"

namespace tessaline {

using platform::ui::TransitionContext;
using platform::ui::View;

double SlideUpTransitionAnimator::transitionDuration(const TransitionContext* /*context*/) {
    return kDuration;
}

void SlideUpTransitionAnimator::animateTransition(
    const std::shared_ptr<TransitionContext>& context) {
    auto from = context->viewController(TransitionContext::Key::from);
    // A missing controller leaves the view null; the animation block then changes nothing, while
    // the completion block does not depend on the view.
    auto view = from ? from->view() : nullptr;
    View::animate(
        kDuration,
        [view] {
            if (!view)
                return;
            const auto frame = view->frame();
            // Only the top edge moves; x, width and height are kept.
            view->setFrame({frame.minX(), 800, frame.width(), frame.height()});
        },
        [context](bool) { context->completeTransition(!context->transitionWasCancelled()); });
}

} // namespace tessaline
