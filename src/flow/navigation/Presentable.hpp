#pragma once

#include <tessaline/platform/ui/ViewController.hpp>

#include <concepts>
#include <memory>

namespace tessaline {

class Coordinator;

/// What a screen can push or present: a coordinator or a plain view controller (or nothing,
/// which every receiver ignores).
class Presentable {
public:
    Presentable() = default;
    template <class T>
    requires std::derived_from<T, Coordinator> Presentable(std::shared_ptr<T> coordinator)
        : coordinator_(std::move(coordinator)) {}
    template <class T>
    requires std::derived_from<T, platform::ui::ViewController>
    Presentable(std::shared_ptr<T> controller) : controller_(std::move(controller)) {}

    /// The coordinator, when it is one.
    const std::shared_ptr<Coordinator>& coordinator() const { return coordinator_; }
    /// The view controller, when it is one.
    const std::shared_ptr<platform::ui::ViewController>& viewController() const {
        return controller_;
    }

private:
    std::shared_ptr<Coordinator> coordinator_;
    std::shared_ptr<platform::ui::ViewController> controller_;
};

} // namespace tessaline
