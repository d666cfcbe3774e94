#pragma once

#include "flow/message/MessageViewController.hpp"
#include "flow/message/MessageViewControllerDelegate.hpp"
#include "flow/navigation/NavigationCoordinator.hpp"
#include "flow/navigation/SlidableNavigationController.hpp"
#include "ui/message/MessageViewConfiguration.hpp"

#include <functional>
#include <memory>
#include <utility>

namespace tessaline {

/// One message dialog, ready to be presented modally: its own navigation controller, faded in
/// over the current context so that the sheet stays visible under the dialog's page, with a
/// close button. A button runs its action; neither the buttons nor the close button run the
/// other's action. The dialog is answered once: after a button or the close button, a further
/// tap does nothing. Make it through create().
class MessageCoordinator : public NavigationCoordinator, public MessageViewControllerDelegate {
public:
    using Action = std::function<void()>;

    MessageCoordinator(std::shared_ptr<const MessageViewConfiguration> viewConfiguration,
                       Action positiveAction, Action neutralAction);

    static std::shared_ptr<MessageCoordinator>
    create(std::shared_ptr<const MessageViewConfiguration> viewConfiguration, Action positiveAction,
           Action neutralAction);

    const Action& positiveAction() const { return positiveAction_; }
    const Action& neutralAction() const { return neutralAction_; }
    /// The dialog's screen.
    std::shared_ptr<MessageViewController> messageViewController() const;

    /// Run the stored action of that button, when there is one, unless the dialog was answered.
    void positiveButtonTouched() override;
    void neutralButtonTouched() override;
    /// Whether this is the dialog's first answer; from now on it has one.
    bool answer() { return !std::exchange(answered_, true); }

private:
    MessageCoordinator(std::shared_ptr<SlidableNavigationController> navigation,
                       Action positiveAction, Action neutralAction);
    static std::shared_ptr<SlidableNavigationController>
    makeNavigation(std::shared_ptr<const MessageViewConfiguration> viewConfiguration,
                   bool hasPositiveAction, bool hasNeutralAction);

    Action positiveAction_;
    Action neutralAction_;
    bool answered_ = false;
};

} // namespace tessaline
