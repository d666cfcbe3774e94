#pragma once

#include "flow/navigation/Coordenable.hpp"

#include <tessaline/platform/ui/GestureRecognizer.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>

#include <memory>

namespace tessaline {

/// The navigation controller of the payment sheet and of message dialogs. The platform's
/// interactive pop is off; a left-edge swipe of its own, attached only while the shown screen
/// allows it, pops one screen of its coordinator's flow, as the bar's back request does.
class SlidableNavigationController : public platform::ui::NavigationController, public Coordenable {
public:
    explicit SlidableNavigationController(
        std::shared_ptr<platform::ui::ViewController> root = nullptr)
        : NavigationController(std::move(root)) {}
    static std::shared_ptr<SlidableNavigationController>
    create(std::shared_ptr<platform::ui::ViewController> root = nullptr) {
        return std::make_shared<SlidableNavigationController>(std::move(root));
    }

    std::shared_ptr<Coordinator> coordinator() const override { return coordinator_.lock(); }
    void setCoordinator(std::weak_ptr<Coordinator> coordinator) override {
        coordinator_ = std::move(coordinator);
    }
    bool enableSwipeBackGesture() const override { return enableSwipeBackGesture_; }
    /// Stores the flag and, once the swipe exists, attaches it to the view or takes it off.
    void setEnableSwipeBackGesture(bool enabled) override;

    /// The left-edge swipe; none until the view has loaded.
    const std::shared_ptr<platform::ui::ScreenEdgePanGestureRecognizer>& swipeBackGesture() const {
        return swipeBackGesture_;
    }

    void viewDidLoad() override;
    /// Lets the sheet's presenter read the sheet again: it may be leaving.
    void viewWillDisappear(bool animated) override;
    void willMove(platform::ui::ViewController* parent) override;
    void didMove(platform::ui::ViewController* parent) override;

    /// Makes the left-edge swipe (not attached yet).
    void setupBackGesture(platform::ui::View& view);
    /// Pops one screen when the swipe has ended.
    void handleBackGesture(platform::ui::GestureRecognizer& recognizer);
    /// Pops one screen through the coordinator tree and answers true.
    bool navigationBarShouldPop(platform::ui::NavigationBar& bar,
                                platform::ui::NavigationItem& item) override;

private:
    void popTopScreen();

    std::weak_ptr<Coordinator> coordinator_;
    std::shared_ptr<platform::ui::ScreenEdgePanGestureRecognizer> swipeBackGesture_;
    bool enableSwipeBackGesture_ = false;
};

} // namespace tessaline
