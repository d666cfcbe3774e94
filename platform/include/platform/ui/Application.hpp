#pragma once

#include <platform/ui/ViewController.hpp>
#include <platform/ui/Window.hpp>

#include <memory>
#include <string>

namespace platform::ui {

enum class StatusBarStyle { defaultStyle, lightContent };

/// The application: its window with the root view controller, its run state and the status
/// bar style. The host (and tests) drive the state. Main thread only.
class Application {
public:
    enum class State { active, inactive, background };

    /// Posted on the default notification centre when the state leaves background, and when it
    /// enters background.
    static constexpr const char* willEnterForegroundNotification =
        "UIApplicationWillEnterForegroundNotification";
    static constexpr const char* didEnterBackgroundNotification =
        "UIApplicationDidEnterBackgroundNotification";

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

    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style) { statusBarStyle_ = style; }

    /// A new empty window sized to the screen, no root, active, default status bar; also resets
    /// the screen and the view-animation record.
    void resetForTesting();

private:
    Application();

    std::shared_ptr<Window> window_;
    std::shared_ptr<ViewController> root_;
    State state_ = State::active;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::defaultStyle;
};

std::string toString(Application::State state);

} // namespace platform::ui
