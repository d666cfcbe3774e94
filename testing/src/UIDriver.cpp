#include "tessaline/testing/UIDriver.hpp"

#include <platform/ui/Button.hpp>

#include <algorithm>

namespace tessaline::testing {

namespace ui = platform::ui;

namespace {

bool shown(const ui::View& view) {
    return !view.isHidden() && view.alpha() >= 0.01;
}

// A button's own label and image view show what the button shows; they are not listed.
bool isButtonPart(const ui::View& view) {
    auto* button = dynamic_cast<const ui::Button*>(view.superview());
    return button && (&view == button->titleLabel().get() || &view == button->imageView().get());
}

void collect(const ui::ViewPtr& view, const std::function<bool(const ui::View&)>& predicate,
             std::vector<ui::ViewPtr>& into) {
    if (!shown(*view) || isButtonPart(*view))
        return;
    if (predicate(*view))
        into.push_back(view);
    for (const auto& subview : view->subviews())
        collect(subview, predicate, into);
}

std::string line(const ui::View& view) {
    std::string text = view.typeName();
    if (auto shownText = view.debugText())
        text += " \"" + *shownText + "\"";
    auto attributes = view.debugAttributes();
    if (!attributes.empty()) {
        text += " [";
        for (std::size_t i = 0; i < attributes.size(); ++i)
            text += (i ? ", " : "") + attributes[i];
        text += "]";
    }
    return text;
}

void dumpView(const ui::View& view, int depth, std::string& out) {
    if (!shown(view) || isButtonPart(view))
        return;
    out += std::string(std::size_t(depth) * 2, ' ') + line(view) + "\n";
    if (auto* bar = dynamic_cast<const ui::NavigationBar*>(&view))
        if (auto* item = bar->topItem(); item && item->titleView())
            dumpView(*item->titleView(), depth + 1, out);
    for (const auto& subview : view.subviews())
        dumpView(*subview, depth + 1, out);
}

} // namespace

UIDriver::UIDriver() : window_(&ui::Application::shared().window()) {}

std::vector<ui::ViewPtr>
UIDriver::findAll(const std::function<bool(const ui::View&)>& predicate) const {
    std::vector<ui::ViewPtr> found;
    for (const auto& subview : window_->subviews())
        collect(subview, predicate, found);
    return found;
}

std::vector<ui::ViewPtr> UIDriver::findByText(const std::string& text) const {
    return findAll([&](const ui::View& view) { return view.debugText() == text; });
}

ui::ViewPtr UIDriver::findText(const std::string& text) const {
    auto all = findByText(text);
    return all.empty() ? nullptr : all.back();
}

bool UIDriver::tap(ui::View& view) {
    return window_->sendTap(view);
}

bool UIDriver::tap(const std::string& text) {
    auto view = findText(text);
    return view && tap(*view);
}

bool UIDriver::tap(ui::BarButtonItem& item) {
    for (auto& bar : findAll<ui::NavigationBar>()) {
        if (!bar->isDescendant(*window_->frontLayer()))
            continue;
        auto* top = bar->topItem();
        if (top &&
            (top->leftBarButtonItem().get() == &item || top->rightBarButtonItem().get() == &item)) {
            if (!item.isEnabled())
                return false;
            item.perform();
            return true;
        }
    }
    return false;
}

bool UIDriver::tapBackButton() {
    auto bar = navigationBar();
    if (!bar || !bar->isDescendant(*window_->frontLayer()) || !bar->showsBackButton())
        return false;
    bar->tapBackButton();
    return true;
}

bool UIDriver::tapAlertAction(const std::string& title) {
    auto alert = visibleAlert();
    if (!alert)
        return false;
    for (const auto& view : alert->view()->subviews())
        if (auto* button = dynamic_cast<ui::Button*>(view.get());
            button && button->currentTitle() == title)
            return tap(*button);
    return false;
}

bool UIDriver::edgeSwipe(ui::RectEdge edge, SwipeEnd end) {
    std::shared_ptr<ui::GestureRecognizer> chosen;
    for (const auto& view : findAll([](const ui::View&) { return true; })) {
        if (!view->isReachableByTouch() || !view->isDescendant(*window_->frontLayer()))
            continue;
        for (const auto& recognizer : view->gestureRecognizers())
            if (auto* pan = dynamic_cast<ui::ScreenEdgePanGestureRecognizer*>(recognizer.get());
                pan && pan->isEnabled() && ui::contains(pan->edges(), edge))
                chosen = recognizer;
    }
    if (!chosen)
        return false;
    chosen->setState(ui::GestureRecognizer::State::began);
    chosen->setState(ui::GestureRecognizer::State::changed);
    if (end == SwipeEnd::stillMoving)
        return true;
    chosen->setState(end == SwipeEnd::ended ? ui::GestureRecognizer::State::ended
                                            : ui::GestureRecognizer::State::cancelled);
    chosen->reset();
    return true;
}

std::shared_ptr<ui::ViewController> UIDriver::presentedController() const {
    const auto& root = ui::Application::shared().rootViewController();
    std::shared_ptr<ui::ViewController> top;
    for (auto presented = root ? root->presentedViewController() : nullptr; presented;
         presented = presented->presentedViewController())
        top = presented;
    return top;
}

std::shared_ptr<ui::AlertController> UIDriver::visibleAlert() const {
    std::shared_ptr<ui::AlertController> found;
    for (const auto& view : findAll([](const ui::View& v) { return v.viewController(); }))
        if (auto* alert = dynamic_cast<ui::AlertController*>(view->viewController()))
            found = std::static_pointer_cast<ui::AlertController>(alert->weak_from_this().lock());
    return found;
}

std::shared_ptr<ui::NavigationBar> UIDriver::navigationBar() const {
    return find<ui::NavigationBar>();
}

std::string UIDriver::dump() const {
    std::string out;
    dumpView(*window_, 0, out);
    return out;
}

} // namespace tessaline::testing
