#pragma once

#include "flow/navigation/Coordenable.hpp"
#include "ui/presentation/SlideUpScale.hpp"

#include <tessaline/platform/ui/ViewController.hpp>

#include <memory>

namespace tessaline {

/// The base of every flow screen's controller: before it is shown it styles the navigation bar
/// and passes its swipe-back setting up the coordinator tree; once shown it asks for its sheet
/// height, hears when the sheet has reached it, and lets what it asked to present go up. Every
/// link it holds is weak.
class SlidableViewController : public platform::ui::ViewController, public Coordenable {
public:
    SlidableViewController() = default;

    std::shared_ptr<Coordinator> coordinator() const override { return coordinator_.lock(); }
    void setCoordinator(std::weak_ptr<Coordinator> coordinator) override {
        coordinator_ = std::move(coordinator);
    }
    bool enableSwipeBackGesture() const override { return enableSwipeBackGesture_; }
    void setEnableSwipeBackGesture(bool enabled) override { enableSwipeBackGesture_ = enabled; }

    /// Who says which height this screen wants (its coordinator).
    std::shared_ptr<ScaleProvider> scaleProvider() const { return scaleProvider_.lock(); }
    void setScaleProvider(std::weak_ptr<ScaleProvider> provider) {
        scaleProvider_ = std::move(provider);
    }
    /// Who changes the sheet's height (its coordinator).
    std::shared_ptr<Scaler> scaler() const { return scaler_.lock(); }
    void setScaler(std::weak_ptr<Scaler> scaler) { scaler_ = std::move(scaler); }

    /// Runs once the sheet has reached the height this screen asked for.
    virtual void viewDidScale() {}
    /// Styles the navigation bar before the screen is shown: the pink bar here.
    virtual void configNavBar();

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void willMove(platform::ui::ViewController* parent) override;
    void didMove(platform::ui::ViewController* parent) override;

private:
    std::weak_ptr<Coordinator> coordinator_;
    bool enableSwipeBackGesture_ = false;
    std::weak_ptr<ScaleProvider> scaleProvider_;
    std::weak_ptr<Scaler> scaler_;
};

} // namespace tessaline
