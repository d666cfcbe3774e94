/*
 * Routes back requests to the coordinator instead of changing the stack here: the left-edge swipe
 * and the navigation bar both end in one call to its back(). The swipe recognizer is made when the
 * view loads and attached or detached later, as the enable flag is set. Moves between parents and
 * disappearance are passed on, to the coordination hooks and to the sheet's presenter.
 */
#include "flow/navigation/SlidableNavigationController.hpp"

#include "flow/navigation/Coordinator.hpp"

namespace tessaline {

using platform::ui::GestureRecognizer;
using platform::ui::RectEdge;
using platform::ui::ScreenEdgePanGestureRecognizer;

// The coordinator is held weakly, so once it has gone a back request does nothing.
void SlidableNavigationController::popTopScreen() {
    if (auto coordinator = this->coordinator())
        coordinator->back();
}

void SlidableNavigationController::viewDidLoad() {
    NavigationController::viewDidLoad();
    // The platform's own pop would not pass through popTopScreen(), so the coordinator's back()
    // would not run.
    interactivePopGestureRecognizer()->setEnabled(false);
    setupBackGesture(*view());
}

void SlidableNavigationController::viewWillDisappear(bool animated) {
    NavigationController::viewWillDisappear(animated);
    // The sheet may be on its way out: its presenter stops the buyer's input at once.
    if (auto coordinator = this->coordinator())
        if (auto presenter = coordinator->sheetPresenter())
            presenter->update();
}

void SlidableNavigationController::setupBackGesture(platform::ui::View& /*view*/) {
    swipeBackGesture_ = ScreenEdgePanGestureRecognizer::create(RectEdge::left);
    // The recognizer gets its target only if a shared pointer owns this controller; otherwise the
    // swipe reaches nothing.
    auto self = std::static_pointer_cast<SlidableNavigationController>(weak_from_this().lock());
    if (self)
        swipeBackGesture_->addTarget(self, &SlidableNavigationController::handleBackGesture);
}

void SlidableNavigationController::setEnableSwipeBackGesture(bool enabled) {
    enableSwipeBackGesture_ = enabled;
    // Before the view loads only the flag is kept; attaching takes another call after loading, as
    // setupBackGesture() does not read it.
    if (!swipeBackGesture_)
        return;
    const auto& view = viewIfLoaded();
    // Enabling twice adds the recognizer once, since its current view is compared first; disabling
    // takes it off whichever view holds it.
    if (enabled && view && swipeBackGesture_->view() != view.get())
        view->addGestureRecognizer(swipeBackGesture_);
    else if (!enabled && swipeBackGesture_->view())
        swipeBackGesture_->view()->removeGestureRecognizer(*swipeBackGesture_);
}

void SlidableNavigationController::handleBackGesture(GestureRecognizer& recognizer) {
    // The swipe does not follow the finger: only its end counts.
    if (recognizer.state() == GestureRecognizer::State::ended)
        popTopScreen();
}

bool SlidableNavigationController::navigationBarShouldPop(platform::ui::NavigationBar& /*bar*/,
                                                          platform::ui::NavigationItem& /*item*/) {
    popTopScreen();
    // The answer is true even when no coordinator was there to go back.
    return true;
}

void SlidableNavigationController::willMove(platform::ui::ViewController* parent) {
    // Keeps this controller alive until the hook below has run, should the move release its last
    // other owner.
    auto keep = weak_from_this().lock();
    NavigationController::willMove(parent);
    coordenableWillMove(parent);
}

void SlidableNavigationController::didMove(platform::ui::ViewController* parent) {
    auto keep = weak_from_this().lock();
    NavigationController::didMove(parent);
    coordenableDidMove(parent);
}

} // namespace tessaline
