#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/ui/GestureRecognizer.hpp>
#include <tessaline/platform/ui/NavigationBar.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace tessaline::platform::ui {

/// A stack of controllers whose top one is shown under a navigation bar. Every change of the
/// stack (push, pop, set) is one transition: the controllers that leave get willMove(nullptr)
/// at its start and didMove(nullptr) at its end, those that arrive willMove(this) and
/// didMove(this); while the navigation controller is on screen the old and new top controllers
/// get their disappear and appear calls. A top controller that arrives while the navigation
/// controller itself is appearing appears when that appearance ends. An animated change ends on
/// the clock after kTransitionDuration; a change made while another is under way first ends
/// that one. While an animated change runs, the view takes no touches: a controller is used
/// once it is on screen, never while it slides in or out. The view holds the bar and the top
/// controller's view only, but for the views of leaving controllers while the animated change
/// that removes them runs.
class TESSALINE_PLATFORM_EXPORT NavigationController : public ViewController {
public:
    static constexpr double kTransitionDuration = 0.35;

    explicit NavigationController(std::shared_ptr<ViewController> root = nullptr);
    ~NavigationController() override;
    static std::shared_ptr<NavigationController>
    create(std::shared_ptr<ViewController> root = nullptr) {
        return std::make_shared<NavigationController>(std::move(root));
    }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const {
        return children();
    }
    std::shared_ptr<ViewController> topViewController() const;
    /// What is seen: the top controller, or what is presented over it.
    std::shared_ptr<ViewController> visibleViewController() const;

    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    /// None when the stack holds fewer than two controllers.
    std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const ViewController& target,
                                                                     bool animated);
    /// Replaces the stack (duplicates and null entries are dropped).
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                            bool animated);
    bool isTransitioning() const { return transition_ != nullptr; }

    NavigationBar& navigationBar() { return *navigationBar_; }

    /// The platform's edge swipe that pops the top controller; enabled by default. Tests and the
    /// UI driver move its state: began starts an interactive pop, ended completes it, cancelled
    /// or failed undoes it.
    const std::shared_ptr<ScreenEdgePanGestureRecognizer>& interactivePopGestureRecognizer() const {
        return interactivePop_;
    }

    /// The bar's back control asks this before popping; the default pops the top controller
    /// (animated) and answers true.
    virtual bool navigationBarShouldPop(NavigationBar& bar, NavigationItem& item);

    /// The layer transition that was on the view's layer when the stack last changed (the
    /// change is drawn with it), or none.
    const std::shared_ptr<Transition>& lastStackChangeTransition() const { return lastTransition_; }
    /// Whether the last stack change was animated.
    bool lastStackChangeAnimated() const { return lastAnimated_; }

    void loadView() override;

private:
    struct StackTransition;

    void change(std::vector<std::shared_ptr<ViewController>> stack, bool animated);
    void finishTransition(bool completed);
    void installTopView(bool load);
    void holdTouches(bool hold);
    void prepareChildrenForAppearance() override { installTopView(true); }
    void appearanceTransitionDidEnd() override;
    void handleInteractivePop(GestureRecognizer& recognizer);

    std::shared_ptr<NavigationBar> navigationBar_;
    std::shared_ptr<ScreenEdgePanGestureRecognizer> interactivePop_;
    std::unique_ptr<StackTransition> transition_;
    std::shared_ptr<Transition> lastTransition_;
    bool lastAnimated_ = false;
    bool holdsTouches_ = false;
};

using NavigationControllerPtr = std::shared_ptr<NavigationController>;

} // namespace tessaline::platform::ui
