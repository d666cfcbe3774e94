/*
 * Routes steps and errors from a screen to its coordinator, and holds back an error that cannot be
 * shown yet until the screen has appeared.
 */
#include "flow/base/ViewController.hpp"

#include "flow/error/ViewController+Error.hpp"

#include <utility>

namespace tessaline {

void ViewControllerBase::navigateNext(const Step& next) const {
    if (auto delegate = this->delegate())
        delegate->next(next, true);
}

void ViewControllerBase::showError(ErrorPtr error) {
    if (auto messages = messageDelegate())
        messages->presentError(std::move(error), nullptr);
    else if (appearance() == platform::ui::ViewController::Appearance::appeared)
        presentError(*this, std::move(error));
    else
        pendingError_ = std::move(error);
}

void ViewControllerBase::viewDidAppear(bool animated) {
    SlidableViewController::viewDidAppear(animated);
    // The field is emptied before the call, as showError() may store into it again.
    if (pendingError_)
        showError(std::exchange(pendingError_, nullptr));
}

} // namespace tessaline
