#include "tessaline/platform/ui/Window.hpp"

#include "tessaline/platform/ui/Application.hpp"
#include "tessaline/platform/ui/Control.hpp"
#include "tessaline/platform/ui/GestureRecognizer.hpp"

#include <memory>
#include <vector>

namespace tessaline::platform::ui {

namespace {

/// The view's enabled tap recognisers; only those that let controls keep their touches when
/// `nonCancellingOnly`.
std::vector<std::shared_ptr<GestureRecognizer>> taps(const View& view, bool nonCancellingOnly) {
    std::vector<std::shared_ptr<GestureRecognizer>> found;
    for (const auto& recognizer : view.gestureRecognizers())
        if (recognizer->isEnabled() && dynamic_cast<TapGestureRecognizer*>(recognizer.get()) &&
            !(nonCancellingOnly && recognizer->cancelsTouchesInView()))
            found.push_back(recognizer);
    return found;
}

// Each recogniser learns where the touch landed in its own view before its actions run.
void recognise(const std::vector<std::shared_ptr<GestureRecognizer>>& recognizers,
               Point windowPoint) {
    for (const auto& tap : recognizers) {
        if (const View* view = tap->view())
            tap->setLocation(view->convertFrom(windowPoint, nullptr));
        tap->setState(GestureRecognizer::State::ended);
        tap->reset();
    }
}

void deliver(View& hit, Point windowPoint) {
    for (View* view = &hit; view; view = view->superview()) {
        if (auto* control = dynamic_cast<Control*>(view)) {
            // A disabled control or field swallows the touch.
            if (!control->isEnabled())
                return;
            // Recognisers see the touch before the control does, as on the mobile platform: an
            // end-editing tap runs before a tapped field takes the focus. Those that cancel
            // touches leave it to the control.
            std::vector<std::shared_ptr<GestureRecognizer>> ancestors;
            for (View* ancestor = control->superview(); ancestor; ancestor = ancestor->superview())
                for (auto& tap : taps(*ancestor, /*nonCancellingOnly=*/true))
                    ancestors.push_back(std::move(tap));
            auto keep = control->weak_from_this().lock();
            recognise(ancestors, windowPoint);
            // A field takes the touch as focus, not as a press.
            if (control->canBecomeFirstResponder()) {
                control->becomeFirstResponder();
                return;
            }
            control->setHighlighted(true);
            control->setHighlighted(false);
            control->sendActions(ControlEvent::touchUpInside);
            return;
        }
        if (auto found = taps(*view, /*nonCancellingOnly=*/false); !found.empty()) {
            recognise(found, windowPoint);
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

Window::~Window() {
    auto* application = Application::existing();
    if (!application)
        return;
    if (auto responder = application->firstResponder_.lock();
        responder && responder->isDescendant(*this)) {
        application->firstResponder_.reset();
        application->updateKeyboard();
    }
}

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
    auto target = redirectedTarget(*front, *hit);
    const Rect bounds = view.bounds();
    const Point centre = view.convertTo(
        {bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2},
        nullptr);
    deliver(target ? *target : *hit, centre);
    return hit == &view;
}

bool Window::sendTap(Point point) {
    View* front = frontLayer();
    if (!front)
        return false;
    auto hit = front->hitTest(front->convertFrom(point, nullptr));
    if (!hit)
        return false;
    deliver(*hit, point);
    return true;
}

} // namespace tessaline::platform::ui
