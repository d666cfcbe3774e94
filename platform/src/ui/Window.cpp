#include "platform/ui/Window.hpp"

#include "platform/ui/Control.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/TextField.hpp"

#include <memory>
#include <vector>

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

// A real touch is hit-tested on its way down from the front layer, so a view on the way that
// hands its touches to another (an input hands them to its field) takes a direct tap too: the
// tap lands at the centre of the tapped view.
std::shared_ptr<View> redirectedTarget(View& front, View& hit) {
    std::vector<View*> path;
    for (View* view = &hit; view; view = view->superview()) {
        path.push_back(view);
        if (view == &front)
            break;
    }
    const Rect bounds = hit.bounds();
    const Point centre{bounds.origin.x + bounds.size.width / 2,
                       bounds.origin.y + bounds.size.height / 2};
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        View& view = **it;
        const Point point = hit.convertTo(centre, &view);
        auto answer = view.hitTest(point);
        if (answer && answer != view.View::hitTest(point))
            return answer;
    }
    return nullptr;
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
    if (auto target = redirectedTarget(*front, *hit)) {
        deliver(*target);
        return hit == &view;
    }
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
