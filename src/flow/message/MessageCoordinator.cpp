/*
 * Builds a message dialog and sees that it is answered at most once. Construction runs in two
 * stages: the navigation controller with its message screen is made first, then create connects
 * the screen and its close button to the finished coordinator. Taps on the screen's buttons arrive
 * through the delegate methods, and those and the close button all pass through answer(), which
 * shares one flag between them.
 */
#include "flow/message/MessageCoordinator.hpp"

#include "ui/navigation/CloseBarButton.hpp"

#include <tessaline/platform/ui/Image.hpp>

namespace tessaline {

using platform::ui::Color;
using platform::ui::Image;

// An empty std::function converts to false, so the screen learns which actions exist without
// receiving them.
MessageCoordinator::MessageCoordinator(
    std::shared_ptr<const MessageViewConfiguration> viewConfiguration, Action positiveAction,
    Action neutralAction)
    // The actions are copied, not moved: the order in which arguments are made is unspecified.
    : MessageCoordinator(makeNavigation(std::move(viewConfiguration),
                                        static_cast<bool>(positiveAction),
                                        static_cast<bool>(neutralAction)),
                         positiveAction, neutralAction) {}

MessageCoordinator::MessageCoordinator(std::shared_ptr<SlidableNavigationController> navigation,
                                       Action positiveAction, Action neutralAction)
    : NavigationCoordinator(navigation), positiveAction_(std::move(positiveAction)),
      neutralAction_(std::move(neutralAction)) {
    // The base painted it white; the dialog's page shows through instead.
    navigation->view()->setBackgroundColor(Color::clear());
}

std::shared_ptr<SlidableNavigationController> MessageCoordinator::makeNavigation(
    std::shared_ptr<const MessageViewConfiguration> viewConfiguration, bool hasPositiveAction,
    bool hasNeutralAction) {
    auto controller = MessageViewController::create(std::move(viewConfiguration), hasPositiveAction,
                                                    hasNeutralAction);
    auto navigation = SlidableNavigationController::create(controller);
    // The message screen is the root of this stack, so there is no earlier screen to swipe back
    // to.
    navigation->setEnableSwipeBackGesture(false);
    auto& bar = navigation->navigationBar();
    // Empty images replace the bar's own background and hairline, which would otherwise be drawn
    // across the dialog's page.
    bar.setBackgroundImage(Image::make());
    bar.setShadowImage(Image::make());
    bar.setTranslucent(true);
    navigation->setModalTransitionStyle(platform::ui::ModalTransitionStyle::crossDissolve);
    navigation->setModalPresentationStyle(platform::ui::ModalPresentationStyle::overCurrentContext);
    return navigation;
}

std::shared_ptr<MessageCoordinator>
MessageCoordinator::create(std::shared_ptr<const MessageViewConfiguration> viewConfiguration,
                           Action positiveAction, Action neutralAction) {
    // The delegate and the close button need a weak pointer to the coordinator, which can be had
    // only once it is owned by a shared pointer. That is why they are set below and not in a
    // constructor.
    auto coordinator = Coordinator::create<MessageCoordinator>(
        std::move(viewConfiguration), std::move(positiveAction), std::move(neutralAction));
    auto controller = coordinator->messageViewController();
    controller->setDelegate(std::shared_ptr<MessageViewControllerDelegate>(coordinator));
    // The coordinator reaches this button through its navigation controller, so a strong capture
    // would close a cycle and neither would be freed.
    std::weak_ptr<MessageCoordinator> weak = coordinator;
    controller->navigationItem().setLeftBarButtonItem(CloseBarButton::create([weak] {
        // Closing runs neither action.
        if (auto self = weak.lock(); self && self->answer())
            self->dismiss(nullptr, true, nullptr);
    }));
    return coordinator;
}

// Looks at the bottom of the stack, so it still finds the dialog's screen if others were pushed
// above it. The result is null for an empty stack or a root of another type.
std::shared_ptr<MessageViewController> MessageCoordinator::messageViewController() const {
    const auto& stack = navigationController()->viewControllers();
    return stack.empty() ? nullptr
                         : std::dynamic_pointer_cast<MessageViewController>(stack.front());
}

void MessageCoordinator::positiveButtonTouched() {
    // answer() must come first: it marks the dialog answered even when there is no action to run.
    // On the first tap answered_ goes from false to true and the action runs; on a second tap
    // answer() returns false and nothing happens.
    if (answer() && positiveAction_)
        positiveAction_();
}

void MessageCoordinator::neutralButtonTouched() {
    if (answer() && neutralAction_)
        neutralAction_();
}

} // namespace tessaline
