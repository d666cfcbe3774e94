/*
 * Builds an alert's view from its stored title, message and actions, and runs the handler of the
 * first action chosen. Once the view is loaded, a change to one of these empties the view and
 * fills it again, so the stored values and not the labels or buttons are what counts. A tap goes
 * from the button to choose(), which ends the presentation if there is one and then runs the
 * handler.
 */
#include "tessaline/platform/ui/AlertController.hpp"

#include "tessaline/platform/ui/Button.hpp"
#include "tessaline/platform/ui/Label.hpp"
#include "tessaline/platform/ui/Screen.hpp"

namespace tessaline::platform::ui {

namespace {
// The alert's face: title and message labels, then one button per action.
class AlertView : public View {
public:
    using View::View;
};
} // namespace

// The flag is kept as well as passed on, because rebuild() makes a new button and sets it from the
// action.
void AlertAction::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (auto button = button_.lock())
        button->setEnabled(enabled);
}

AlertController::AlertController(std::optional<std::string> title,
                                 std::optional<std::string> message, Style style)
    : message_(std::move(message)), style_(style) {
    ViewController::setTitle(std::move(title));
    // The presenter stays visible under an alert.
    setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
    setModalTransitionStyle(ModalTransitionStyle::crossDissolve);
}

void AlertController::setTitle(std::optional<std::string> title) {
    ViewController::setTitle(std::move(title));
    rebuild();
}

void AlertController::setMessage(std::optional<std::string> message) {
    message_ = std::move(message);
    rebuild();
}

void AlertController::addAction(AlertActionPtr action) {
    if (!action)
        return;
    actions_.push_back(std::move(action));
    rebuild();
}

void AlertController::loadView() {
    setView(std::make_shared<AlertView>(Screen::main().bounds()));
    rebuild();
}

// Does nothing until a view exists. loadView() calls it right after setView(), which picks up
// whatever was set before.
void AlertController::rebuild() {
    const auto& view = viewIfLoaded();
    if (!view)
        return;
    while (!view->subviews().empty())
        view->subviews().back()->removeFromSuperview();
    for (const auto& text : {title(), message_})
        if (text) {
            auto label = Label::create();
            label->setText(*text);
            label->setNumberOfLines(0);
            label->setTextAlignment(TextAlignment::center);
            view->addSubview(label);
        }
    // The controller holds the view and so its buttons, so a strong reference in the button's
    // closure would form a cycle.
    std::weak_ptr<ViewController> weak = weak_from_this();
    for (const auto& action : actions_) {
        auto button = Button::create(Button::Type::system);
        button->setTitle(action->title(), ControlState::normal);
        button->setEnabled(action->isEnabled());
        button->addAction([weak, action] {
            if (auto self = std::static_pointer_cast<AlertController>(weak.lock()))
                self->choose(action);
        });
        // If the same action was added twice, this ends up pointing at the later button.
        action->button_ = button;
        view->addSubview(button);
    }
}

void AlertController::choose(const AlertActionPtr& action) {
    // A disabled action returns before chosen_ is set, so the others can still be chosen. After a
    // choice, further taps do nothing, even while the dismissal is running.
    if (chosen_ || !action->isEnabled())
        return;
    chosen_ = true;
    // The action is captured by value so that the handler does not depend on the controller still
    // being alive.
    auto run = [action] {
        if (action->handler())
            action->handler()(*action);
    };
    // The alert itself goes, never what its presenter shows by then.
    if (presentingViewController())
        dismiss(true, run);
    else
        run();
}

} // namespace tessaline::platform::ui
