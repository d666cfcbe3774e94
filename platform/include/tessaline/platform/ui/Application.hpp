#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/ui/ViewController.hpp>
#include <tessaline/platform/ui/Window.hpp>

#include <memory>
#include <string>

namespace tessaline::platform {
class TestHooks;
}

namespace tessaline::platform::ui {

enum class StatusBarStyle { defaultStyle, lightContent };

/// The application: its window with the root view controller, its run state and the status
/// bar style. The host (and tests) drive the state. Main thread only.
class TESSALINE_PLATFORM_EXPORT Application {
public:
    enum class State { active, inactive, background };

    /// Posted on the default notification centre when the state leaves background, and when it
    /// enters background.
    static constexpr const char* willEnterForegroundNotification =
        "UIApplicationWillEnterForegroundNotification";
    static constexpr const char* didEnterBackgroundNotification =
        "UIApplicationDidEnterBackgroundNotification";
    /// Posted on the default notification centre, on the main thread: will-show when a field
    /// becomes first responder (again when the focus moves to another field), will-hide when the
    /// last one resigns (also unasked, leaving its window; not when a reset forgets it). The
    /// user information holds the keyboard's end frame (a Rect in screen coordinates) under
    /// `keyboardFrameEndUserInfoKey`: `keyboardFrame()` for will-show, the same size just below
    /// the screen for will-hide.
    static constexpr const char* keyboardWillShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char* keyboardWillHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char* keyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";

    static Application& shared();

    /// The key window, as large as the main screen.
    Window& window() { return *window_; }
    const std::shared_ptr<Window>& windowPtr() const { return window_; }
    const std::shared_ptr<ViewController>& rootViewController() const { return root_; }
    /// Shows the controller's view in the window, in place of the former root, which
    /// disappears; the new root appears.
    void setRootViewController(std::shared_ptr<ViewController> controller);

    State state() const { return state_; }
    /// Moves to the state, posting the notifications of the move.
    void setState(State state);

    /// The view that takes typing, or none. Becoming and resigning go through the view
    /// (View::becomeFirstResponder); a first responder that leaves its window resigns,
    /// unasked.
    std::shared_ptr<View> firstResponder() const { return firstResponder_.lock(); }

    /// The window in front of the key window that shows the keyboard in use while a text field
    /// is first responder: its input view, or the system keyboard of its type, at the screen's
    /// bottom and as wide as the screen, with its input accessory view just above. Empty while
    /// no field is first responder. Touches at a point reach it before the key window.
    Window& keyboardWindow() { return *keyboardWindow_; }
    /// The keyboard in use (the input view or the system keyboard), or none.
    ViewPtr keyboardView() const;
    /// The keyboard with its accessory, in screen coordinates; empty while no keyboard shows.
    Rect keyboardFrame() const;
    /// The system keyboard's height (216 until set).
    double systemKeyboardHeight() const { return systemKeyboardHeight_; }
    void setSystemKeyboardHeight(double height) { systemKeyboardHeight_ = height; }

    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style) { statusBarStyle_ = style; }

private:
    friend class tessaline::platform::TestHooks;
    /// A new empty window sized to the screen, no root, no first responder and no keyboard,
    /// active, default status bar, the default keyboard height; also resets the screen and the
    /// view-animation record. The first responder is forgotten, not told: the views of the
    /// test that made it may already be half gone.
    void resetState();
    friend class View;
    friend class Window;
    Application();
    /// The application when it exists, without making it (for views that end at exit).
    static Application* existing();
    /// Records the new first responder (or none) and shows its keyboard.
    void setFirstResponder(View* responder);
    /// Takes the keyboard in use down and shows the one of the first responder, if any. Every
    /// change of the keyboard goes through here.
    void updateKeyboard();

    std::shared_ptr<Window> window_;
    std::shared_ptr<ViewController> root_;
    std::weak_ptr<View> firstResponder_;
    std::shared_ptr<Window> keyboardWindow_;
    ViewPtr keyboardContainer_; // holds the keyboard and the accessory, while they show
    ViewPtr keyboard_;
    double systemKeyboardHeight_ = 216;
    State state_ = State::active;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::defaultStyle;
};

TESSALINE_PLATFORM_EXPORT std::string toString(Application::State state);

} // namespace tessaline::platform::ui
