#include "platform/ui/Window.hpp"

#include "platform/ui/Control.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/TextField.hpp"

namespace platform::ui {

namespace {

void deliver(View& hit) {
    for (View* view = &hit; view; view = view->superview()) {
        // A field takes the touch as focus, not as a press; a disabled one swallows it.
        if (auto* field = dynamic_cast<TextField*>(view)) {
            if (field->isEnabled())
                field->becomeFirstResponder();
            return;
        }
        if (auto* control = dynamic_cast<Control*>(view)) {
            if (!control->isEnabled())
                return;
            control->setHighlighted(true);
            control->setHighlighted(false);
            control->sendActions(ControlEvent::touchUpInside);
            return;
        }
        std::vector<std::shared_ptr<GestureRecognizer>> taps;
        for (const auto& recognizer : view->gestureRecognizers())
            if (recognizer->isEnabled() && dynamic_cast<TapGestureRecognizer*>(recognizer.get()))
                taps.push_back(recognizer);
        if (!taps.empty()) {
            for (auto& tap : taps) {
                tap->setState(GestureRecognizer::State::ended);
                tap->reset();
            }
            return;
        }
    }
}

} // namespace

View* Window::frontLayer() const {
    return subviews().empty() ? nullptr : subviews().back().get();
}

bool Window::sendTap(View& view) {
    View* front = frontLayer();
    if (view.window() != this || !view.isVisible() || !front || !view.isDescendant(*front))
        return false;
    // A view that takes no touches lets them through to the view under it, its superview.
    View* hit = &view;
    for (View* v = &view; v; v = v->superview())
        if (!v->isUserInteractionEnabled())
            hit = v->superview();
    if (!hit)
        return false;
    auto keep = hit->weak_from_this().lock();
    deliver(*hit);
    return hit == &view;
}

bool Window::sendTap(Point point) {
    View* front = frontLayer();
    if (!front)
        return false;
    auto hit = front->hitTest(front->convertFrom(point, nullptr));
    if (!hit)
        return false;
    deliver(*hit);
    return true;
}

} // namespace platform::ui
