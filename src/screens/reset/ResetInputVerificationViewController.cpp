/*
 * Runs the identity check between a layout and the view model. The layout reports a CPF, the
 * controller renders progress and submits it, and the answer comes back to the same layout as
 * success or error.
 */
#include "screens/reset/ResetInputVerificationViewController.hpp"

#include "screens/reset/ResetInputVerificationViewFull.hpp"
#include "screens/reset/ResetInputVerificationViewReduced.hpp"
#include "screens/reset/RetrieveInputVerificationViewConfiguration.hpp"

#include <utility>

namespace tessaline {

std::weak_ptr<ResetInputVerificationViewController>
ResetInputVerificationViewController::weakSelf() {
    // The base hands out a pointer to its own type, and only a shared_ptr can be cast, hence the
    // lock. With no owner left the result is empty.
    return std::static_pointer_cast<ResetInputVerificationViewController>(weak_from_this().lock());
}

void ResetInputVerificationViewController::loadView() {
    std::weak_ptr<ResetInputVerificationDelegate> self = weakSelf().lock();
    const RetrieveInputVerificationViewConfiguration configuration;
    auto provider = scaleProvider();
    if (provider && provider->scale() == SlideUpScale::reduced)
        setView(ResetInputVerificationViewReduced::create(configuration, std::move(self)));
    else
        setView(ResetInputVerificationViewFull::create(configuration, std::move(self)));
}

void ResetInputVerificationViewController::viewWillDisappear(bool animated) {
    InfoDisplayerViewController::viewWillDisappear(animated);
    customView()->cpfInput()->resignFirstResponder();
}

void ResetInputVerificationViewController::viewDidScale() {
    customView()->cpfInput()->becomeFirstResponder();
}

void ResetInputVerificationViewController::userDidInputVerificationInfo(const std::string& cpf) {
    // Progress is rendered before the request starts, since it makes the layout ignore further
    // sends, and an answer arriving at once must not be overwritten by it.
    customView()->render(ResetInputVerificationViewState::submitting());
    auto weak = weakSelf();
    viewModel()->submit(
        cpf,
        [weak](std::optional<Step> /*next*/, std::function<void()> continuation) {
            // The step goes unused because the continuation already leads there; the view runs it
            // after showing success.
            if (auto self = weak.lock())
                self->customView()->render(
                    ResetInputVerificationViewState::updating(std::move(continuation)));
        },
        [weak](ErrorPtr error) {
            auto self = weak.lock();
            if (!self)
                return;
            // The state takes a copy of the error, so this must precede the move below.
            self->customView()->render(ResetInputVerificationViewState::error(error));
            self->showError(std::move(error));
        });
}

} // namespace tessaline
