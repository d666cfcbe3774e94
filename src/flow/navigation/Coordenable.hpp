#pragma once

#include <tessaline/platform/ui/ViewController.hpp>

#include <memory>

namespace tessaline {

class Coordinator;

/// A view controller that knows its coordinator (weakly) and takes the swipe-back setting.
/// Implemented by view controller classes only.
class Coordenable {
public:
    virtual ~Coordenable() = default;

    virtual std::shared_ptr<Coordinator> coordinator() const = 0;
    virtual void setCoordinator(std::weak_ptr<Coordinator> coordinator) = 0;
    virtual bool enableSwipeBackGesture() const = 0;
    virtual void setEnableSwipeBackGesture(bool enabled) = 0;

    /// Called from willMove: leaving for no parent gives up the coordinator, unless an
    /// interactive pop has just begun (it may still be let go) or the coordinator was presented
    /// modally.
    void coordenableWillMove(platform::ui::ViewController* parent);

protected:
    /// Called from didMove: the same rule without the gesture test, so that a controller
    /// popped by any means gives up its coordinator.
    void coordenableDidMove(platform::ui::ViewController* parent);
};

} // namespace tessaline
