#pragma once

#include "flow/navigation/Coordinator.hpp"
#include "ui/presentation/SlideUpScale.hpp"

#include <tessaline/platform/ui/NavigationController.hpp>

#include <concepts>
#include <memory>
#include <vector>

namespace tessaline {

/// The root of a flow's coordinator tree: it manages the sheet's one navigation stack and keeps
/// the coordinator of every screen on it. Make it through create().
class NavigationCoordinator : public Coordinator {
public:
    template <class T>
    requires std::derived_from<T, platform::ui::NavigationController> &&
        std::derived_from<T, Coordenable>
    explicit NavigationCoordinator(std::shared_ptr<T> navigation)
        : Coordinator(prepared(navigation)), navigationController_(navigation) {}

    template <class T>
    static std::shared_ptr<NavigationCoordinator> create(std::shared_ptr<T> navigation) {
        return Coordinator::create<NavigationCoordinator>(std::move(navigation));
    }

    const std::shared_ptr<platform::ui::NavigationController>& navigationController() const {
        return navigationController_;
    }
    /// The sheet's presentation controller, held weakly; none for a message dialog.
    const WeakScaler& scaler() const { return scaler_; }
    void setScaler(WeakScaler scaler) { scaler_ = std::move(scaler); }

    /// The sheet's current height, or none without a presentation controller.
    std::optional<SlideUpScale> scale() const override;
    /// Hands the request to the presentation controller; without one nothing happens and the
    /// completion is not run.
    void changeScaleIfNeeded(SlideUpScale scale, std::function<void()> completion) override;
    void configureSwipeBackGesture(bool enabled) override;

    using Coordinator::push;
    /// Keeps the coordinator (its parent: `parent`, else the root) and pushes its screen; with
    /// coordinators to remove, the stack is replaced instead, without them.
    void push(std::shared_ptr<Coordinator> coordinator, std::shared_ptr<Coordinator> parent,
              bool animated, std::vector<std::shared_ptr<Coordinator>> removing) override;
    /// Pops to the bottom screen.
    void popToRoot(bool animated) override;
    /// Pops the top screen, always animated; nothing with fewer than two screens.
    void popLast(bool animated);
    /// Pops every screen above the coordinator's, first dismissing without animation the
    /// coordinator-backed dialogs they present; nothing when it is not on the stack.
    void popTo(std::shared_ptr<Coordinator> coordinator, bool animated);
    /// Replaces the whole stack by the coordinator's screen, whose parent becomes the root;
    /// nothing when a stacked screen has no coordinator.
    void changeRoot(std::shared_ptr<Coordinator> coordinator, bool animated);

protected:
    std::shared_ptr<platform::ui::NavigationController> stack() const override {
        return navigationController_;
    }

private:
    template <class T> static std::shared_ptr<T> prepared(const std::shared_ptr<T>& navigation) {
        prepare(*navigation);
        return navigation;
    }
    static void prepare(platform::ui::NavigationController& navigation);

    std::vector<std::shared_ptr<platform::ui::ViewController>>
    newStack(const std::shared_ptr<platform::ui::ViewController>& pushing,
             const std::vector<std::shared_ptr<Coordinator>>& removing);
    void popPresentedViewControllerIfNeeded(const platform::ui::ViewController& controller);

    WeakScaler scaler_;
    std::shared_ptr<platform::ui::NavigationController> navigationController_;
};

} // namespace tessaline
