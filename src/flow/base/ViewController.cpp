#include "flow/base/ViewController.hpp"

#include "flow/error/ViewController+Error.hpp"
#include "flow/navigation/Coordinator.hpp"

#include <utility>

namespace tessaline {

void ViewControllerBase::navigateNext(const Step& next) const {
    if (auto delegate = this->delegate())
        delegate->next(next, true);
}

void ViewControllerBase::showError(ErrorPtr error) {
    if (appearance() == platform::ui::ViewController::Appearance::appeared)
        presentAlert(std::move(error));
    else
        pendingError_ = std::move(error);
}

void ViewControllerBase::viewDidAppear(bool animated) {
    SlidableViewController::viewDidAppear(animated);
    if (pendingError_)
        presentAlert(std::exchange(pendingError_, nullptr));
    // Back in front: what this screen asked for meanwhile may go up.
    else if (auto coordinator = this->coordinator())
        coordinator->sheetPresenter()->update();
}

void ViewControllerBase::presentAlert(ErrorPtr error) {
    if (auto messages = messageDelegate())
        messages->presentError(std::move(error), nullptr);
    else
        presentError(*this, std::move(error));
}

} // namespace tessaline
