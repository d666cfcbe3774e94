/*
 * Holds the application's two windows, its root view controller, its state and the first
 * responder, and derives the keyboard from the responder. setFirstResponder() stores the
 * responder, has updateKeyboard() rebuild the keyboard's container, and then compares before and
 * after to pick the notification to post. setState() posts only when the background is entered or
 * left. resetState() drops the responder through updateKeyboard() directly, so that path posts no
 * keyboard notification.
 */
#include "tessaline/platform/ui/Application.hpp"

#include "tessaline/platform/NotificationCenter.hpp"
#include "tessaline/platform/TestHooks.hpp"
#include "tessaline/platform/ui/Image.hpp"
#include "tessaline/platform/ui/Keyboard.hpp"
#include "tessaline/platform/ui/Screen.hpp"
#include "tessaline/platform/ui/TextField.hpp"

#include <utility>

namespace tessaline::platform::ui {

namespace {

Application* instance = nullptr;

} // namespace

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

Application::Application()
    : window_(Window::create(Screen::main().bounds())),
      keyboardWindow_(Window::create(Screen::main().bounds())) {}

Application& Application::shared() {
    // Never destroyed: worker threads may still reach it while the process exits.
    static auto* const application = instance = new Application();
    return *application;
}

// Returns null until shared() has finished constructing the application, so a caller can look for
// it without creating it.
Application* Application::existing() {
    return instance;
}

// The old controller leaves completely before the new one comes in. Passing null just empties the
// window, and passing the current root does nothing.
void Application::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == root_)
        return;
    // root_ is already null while the old controller's callbacks run, and the local reference
    // keeps that controller alive until they are done.
    if (auto old = std::exchange(root_, nullptr)) {
        old->beginAppearanceTransition(false, false);
        // Asking for view() here could load a view only to remove it.
        if (old->viewIfLoaded())
            old->viewIfLoaded()->removeFromSuperview();
        old->endAppearanceTransition();
    }
    root_ = std::move(controller);
    if (!root_)
        return;
    // The view is loaded and sized before the transition begins, and laid out before it ends, so
    // the controller appears with its final frame. Index 0 puts it beneath whatever else is in the
    // window.
    root_->view()->setFrame(window_->bounds());
    root_->beginAppearanceTransition(true, false);
    window_->insertSubview(root_->view(), 0);
    window_->layoutIfNeeded();
    root_->endAppearanceTransition();
}

void Application::setState(State state) {
    if (state == state_)
        return;
    // Stored before posting, so observers that read the state see the new one. Going from active
    // to inactive posts nothing.
    const State old = std::exchange(state_, state);
    auto& center = NotificationCenter::defaultCenter();
    if (old == State::background)
        center.post(willEnterForegroundNotification);
    if (state == State::background)
        center.post(didEnterBackgroundNotification);
}

ViewPtr Application::keyboardView() const {
    return keyboard_;
}

Rect Application::keyboardFrame() const {
    return keyboardContainer_ ? keyboardContainer_->frame() : Rect{};
}

void Application::setFirstResponder(View* responder) {
    // Both values must be read before updateKeyboard(), which drops the old container.
    const bool wasShowing = keyboardContainer_ != nullptr;
    const Rect former = keyboardFrame();
    firstResponder_ = responder ? responder->weak_from_this() : std::weak_ptr<View>();
    updateKeyboard();
    // Only a responder's own change is told: a responder forgotten with its window (a reset, a
    // window let go of) takes its keyboard down silently, while views may be ending.
    auto& center = NotificationCenter::defaultCenter();
    // Moving from one text field to another lands here too, so observers get a second show with no
    // hide in between.
    if (keyboardContainer_) {
        center.post(keyboardWillShowNotification, {{keyboardFrameEndUserInfoKey, keyboardFrame()}});
    } else if (wasShowing) {
        // It ends just below the screen.
        Rect end = former;
        // With a screen 800 high starting at 0 and a keyboard 216 high, the frame moves from y 584
        // to y 800 and keeps its size.
        end.origin.y = Screen::main().bounds().maxY();
        center.post(keyboardWillHideNotification, {{keyboardFrameEndUserInfoKey, end}});
    }
}

void Application::updateKeyboard() {
    // Cleared before anything is removed, so that views ending on the way find no keyboard.
    if (auto container = std::exchange(keyboardContainer_, nullptr)) {
        keyboard_.reset();
        // Iterates over a copy, since removal changes the container's own list. The parts are
        // detached because a field's input views can be put into another container later.
        for (auto parts = container->subviews(); auto& part : parts)
            part->removeFromSuperview();
        container->removeFromSuperview();
    }
    // A responder that has been destroyed, or that is not a text field, leaves the keyboard down.
    auto field = std::dynamic_pointer_cast<TextField>(firstResponder_.lock());
    if (!field)
        return;

    const Rect screen = Screen::main().bounds();
    ViewPtr keyboard = field->inputView();
    if (!keyboard)
        keyboard = std::make_shared<SystemKeyboard>(field->keyboardType(), field->returnKeyType());
    // A custom input view without a height of its own gets the system keyboard's height.
    const double keyboardHeight =
        keyboard->frame().height() > 0 ? keyboard->frame().height() : systemKeyboardHeight_;
    ViewPtr accessory = field->inputAccessoryView();
    // One view cannot fill both places, so the keyboard place wins.
    if (accessory == keyboard)
        accessory = nullptr;
    const double accessoryHeight = accessory ? accessory->frame().height() : 0;

    // On a 400 by 800 screen, a keyboard of 216 and an accessory of 44 give a container at y 540
    // with height 260. Inside it the accessory sits at y 0 and the keyboard at y 44.
    auto container =
        View::create(Rect(screen.minX(), screen.maxY() - keyboardHeight - accessoryHeight,
                          screen.width(), keyboardHeight + accessoryHeight));
    keyboard->setFrame(Rect(0, accessoryHeight, screen.width(), keyboardHeight));
    container->addSubview(keyboard);
    if (accessory) {
        accessory->setFrame(Rect(0, 0, screen.width(), accessoryHeight));
        container->addSubview(accessory);
    }
    keyboardWindow_->setFrame(screen);
    keyboardWindow_->addSubview(container);
    keyboardContainer_ = std::move(container);
    keyboard_ = std::move(keyboard);
}

// The keyboard comes down while its old window still exists, and the screen is reset before the
// new windows take their size from it. The root is dropped without the appearance calls that
// setRootViewController() makes.
void Application::resetState() {
    firstResponder_.reset();
    updateKeyboard();
    TestHooks::resetScreen();
    window_ = Window::create(Screen::main().bounds());
    keyboardWindow_ = Window::create(Screen::main().bounds());
    systemKeyboardHeight_ = 216;
    root_.reset();
    state_ = State::active;
    statusBarStyle_ = StatusBarStyle::defaultStyle;
    TestHooks::resetViewAnimations();
    TestHooks::clearImageCache();
}

} // namespace tessaline::platform::ui
