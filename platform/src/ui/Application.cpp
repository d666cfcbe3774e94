#include "platform/ui/Application.hpp"

#include "platform/NotificationCenter.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Screen.hpp"

#include <utility>

namespace platform::ui {

std::string toString(Application::State state) {
    switch (state) {
    case Application::State::active:
        return "active";
    case Application::State::inactive:
        return "inactive";
    case Application::State::background:
        return "background";
    }
    return "active";
}

Application::Application() : window_(Window::create(Screen::main().bounds())) {}

Application& Application::shared() {
    // Never destroyed: worker threads may still reach it while the process exits.
    static auto* const application = new Application();
    return *application;
}

void Application::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == root_)
        return;
    if (auto old = std::exchange(root_, nullptr)) {
        old->beginAppearanceTransition(false, false);
        if (old->viewIfLoaded())
            old->viewIfLoaded()->removeFromSuperview();
        old->endAppearanceTransition();
    }
    root_ = std::move(controller);
    if (!root_)
        return;
    root_->view()->setFrame(window_->bounds());
    root_->beginAppearanceTransition(true, false);
    window_->insertSubview(root_->view(), 0);
    window_->layoutIfNeeded();
    root_->endAppearanceTransition();
}

void Application::setState(State state) {
    if (state == state_)
        return;
    const State old = std::exchange(state_, state);
    auto& center = NotificationCenter::defaultCenter();
    if (old == State::background)
        center.post(willEnterForegroundNotification);
    if (state == State::background)
        center.post(didEnterBackgroundNotification);
}

void Application::resetForTesting() {
    Screen::main().resetForTesting();
    window_ = Window::create(Screen::main().bounds());
    root_.reset();
    state_ = State::active;
    statusBarStyle_ = StatusBarStyle::defaultStyle;
    View::resetAnimationsForTesting();
    Image::clearCacheForTesting();
}

} // namespace platform::ui
