/*
 * Puts a message view on screen and passes its button taps on. create makes the controller, forces
 * its view to load and then strips the buttons that have no action; from then on a tap goes from
 * the view to this controller and on to its delegate.
 */
#include "flow/message/MessageViewController.hpp"

#include "flow/navigation/ViewController+NavBar.hpp"

#include <tessaline/platform/Process.hpp>

namespace tessaline {

MessageViewController::MessageViewController(
    std::shared_ptr<const MessageViewConfiguration> viewConfiguration)
    : viewConfiguration_(std::move(viewConfiguration)) {
    // Stops at once on a null configuration, since loadView and viewConfiguration() dereference
    // the pointer unchecked.
    if (!viewConfiguration_)
        platform::fatal("A message dialog needs its configuration");
    setTitle(std::nullopt);
}

std::shared_ptr<MessageViewController>
MessageViewController::create(std::shared_ptr<const MessageViewConfiguration> viewConfiguration,
                              bool hasPositiveAction, bool hasNeutralAction) {
    auto controller = std::make_shared<MessageViewController>(std::move(viewConfiguration));
    // Reading the root view loads it: the dialog's view exists as soon as its controller does.
    auto view = controller->customView();
    // Removal has to follow the load, as the buttons belong to the view.
    if (!hasPositiveAction)
        view->positiveButton()->removeFromSuperview();
    if (!hasNeutralAction)
        view->neutralButton()->removeFromSuperview();
    return controller;
}

void MessageViewController::loadView() {
    auto view = std::make_shared<MessageView>(*viewConfiguration_);
    // The view can report back only if a shared pointer already owns the controller; otherwise
    // lock() gives null and the view is left without a delegate.
    if (auto self = std::static_pointer_cast<MessageViewController>(weak_from_this().lock()))
        view->setDelegate(std::shared_ptr<MessageViewDelegate>(self));
    setView(std::move(view));
}

void MessageViewController::configNavBar() {
    tessaline::configNavBar(*this, NavBarStyle::translucent, std::nullopt);
}

void MessageViewController::positiveButtonTouched() {
    if (auto delegate = delegate_.lock())
        delegate->positiveButtonTouched();
}

void MessageViewController::neutralButtonTouched() {
    if (auto delegate = delegate_.lock())
        delegate->neutralButtonTouched();
}

} // namespace tessaline
