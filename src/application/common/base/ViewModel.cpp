/*
 * Builds the callback that passes a next step to the view model's delegate.
 */
#include "application/common/base/ViewModel.hpp"

namespace tessaline {

ViewModel::Continuation ViewModel::makeContinuation() const {
    // Held weakly so that a pending continuation does not keep the view model alive.
    std::weak_ptr<const ViewModel> weakSelf = weak_from_this();
    return [weakSelf](std::optional<Step> step) {
        if (!step)
            return;
        auto self = weakSelf.lock();
        if (!self)
            return;
        if (auto delegate = self->delegate())
            delegate->viewModelNavigateNext(*step);
    };
}

} // namespace tessaline
