/*
 * Edits the navigation controller's stack and the retained coordinators together, so a screen
 * removed here also has its coordinator released. Apart from a plain push, an edit works on a copy
 * of the controller's list and hands the result back in one setViewControllers call. changeRoot
 * ends in push, and popToRoot in popTo. Screens are matched to coordinators through coordinator();
 * a screen without one stops newStack early and makes changeRoot give up.
 */
#include "flow/navigation/NavigationCoordinator.hpp"

#include <tessaline/platform/ui/Color.hpp>

#include <algorithm>

namespace tessaline {

using platform::ui::NavigationController;
using platform::ui::NavigationItem;
using platform::ui::ViewController;

// Runs from the constructor's initializer list, before this class's members exist, so it is static
// and touches only the controller passed in.
void NavigationCoordinator::prepare(NavigationController& navigation) {
    navigation.view()->setBackgroundColor(platform::ui::Color::white());
    navigation.navigationItem().setLargeTitleDisplayMode(
        NavigationItem::LargeTitleDisplayMode::never);
}

std::optional<SlideUpScale> NavigationCoordinator::scale() const {
    auto provider = scaler_.provider();
    return provider ? provider->scale() : std::nullopt;
}

void NavigationCoordinator::changeScaleIfNeeded(SlideUpScale scale,
                                                std::function<void()> completion) {
    if (auto scaler = scaler_.scaler())
        scaler->changeScaleIfNeeded(scale, std::move(completion));
}

void NavigationCoordinator::configureSwipeBackGesture(bool enabled) {
    rootCoordenable().setEnableSwipeBackGesture(enabled);
}

void NavigationCoordinator::push(std::shared_ptr<Coordinator> coordinator,
                                 std::shared_ptr<Coordinator> parent, bool animated,
                                 std::vector<std::shared_ptr<Coordinator>> removing) {
    if (!coordinator)
        return;
    // Must precede newStack, which looks up the pushed screen's coordinator first and returns at
    // once without one, leaving the screens to be removed in place.
    retain(coordinator, parent ? std::move(parent) : weak_from_this().lock());
    const auto& pushed = coordinator->rootViewController();
    if (removing.empty())
        navigationController_->pushViewController(pushed, animated);
    else
        navigationController_->setViewControllers(newStack(pushed, removing), animated);
}

// Walks from the top down, so an erase never shifts an index still to be visited. Take a stack A,
// B where A is B's parent: pushing C from B while removing B first gives A, B, C. C is kept, B
// matches, C's parent becomes A, and the result is A, C.
std::vector<std::shared_ptr<ViewController>>
NavigationCoordinator::newStack(const std::shared_ptr<ViewController>& pushing,
                                const std::vector<std::shared_ptr<Coordinator>>& removing) {
    auto stack = navigationController_->viewControllers();
    stack.push_back(pushing);
    // Matches by root view controller, not by coordinator pointer; null entries match nothing.
    auto isRemoved = [&](const Coordinator& candidate) {
        return std::any_of(removing.begin(), removing.end(), [&](const auto& removed) {
            return removed && removed->rootViewController() == candidate.rootViewController();
        });
    };
    for (std::size_t i = stack.size(); i-- > 0;) {
        auto controller = stack[i];
        auto removed = coordinator(*controller);
        // Removals already made above this screen stand, and everything from it down stays, listed
        // for removal or not.
        if (!removed)
            return stack;
        if (!isRemoved(*removed))
            continue;
        // The first screen opened from the removed one takes over its parent.
        for (const auto& stacked : stack) {
            auto child = coordinator(*stacked);
            auto childParent = child ? child->parentCoordinator() : nullptr;
            if (childParent && childParent->rootViewController() == removed->rootViewController()) {
                retain(child, removed->parentCoordinator());
                break;
            }
        }
        release(*controller);
        stack.erase(stack.begin() + std::ptrdiff_t(i));
    }
    return stack;
}

void NavigationCoordinator::changeRoot(std::shared_ptr<Coordinator> coordinator, bool animated) {
    std::vector<std::shared_ptr<Coordinator>> removing;
    // The list is complete before anything changes, so giving up leaves the stack as it was. An
    // empty stack gives an empty list, which push treats as a plain push.
    for (const auto& controller : navigationController_->viewControllers()) {
        auto stacked = this->coordinator(*controller);
        if (!stacked)
            return;
        removing.push_back(std::move(stacked));
    }
    push(std::move(coordinator), weak_from_this().lock(), animated, std::move(removing));
}

void NavigationCoordinator::popLast(bool /*animated*/) {
    auto stack = navigationController_->viewControllers();
    if (stack.size() < 2)
        return;
    auto top = stack.back();
    stack.pop_back();
    release(*top);
    // A pop of the sheet is always animated.
    navigationController_->setViewControllers(std::move(stack), true);
}

void NavigationCoordinator::popTo(std::shared_ptr<Coordinator> coordinator, bool animated) {
    if (!coordinator)
        return;
    auto stack = navigationController_->viewControllers();
    auto target = std::find_if(stack.begin(), stack.end(), [&](const auto& controller) {
        return this->coordinator(*controller) == coordinator;
    });
    if (target == stack.end())
        return;
    const std::size_t targetIndex = std::size_t(target - stack.begin());
    // The loop erases from this second copy while stack keeps its indexes. With five screens and
    // the target at index 1, i runs 4, 3, 2 and screens 0 and 1 remain.
    auto kept = stack;
    for (std::size_t i = stack.size(); i-- > targetIndex + 1;) {
        popPresentedViewControllerIfNeeded(*stack[i]);
        release(*stack[i]);
        kept.erase(kept.begin() + std::ptrdiff_t(i));
    }
    // The target stays, but a dialog over it would still cover it, so that goes too, even when the
    // target is already on top.
    popPresentedViewControllerIfNeeded(*stack[targetIndex]);
    navigationController_->setViewControllers(std::move(kept), animated);
}

void NavigationCoordinator::popPresentedViewControllerIfNeeded(const ViewController& controller) {
    auto presented = controller.presentedViewController();
    // The cast gives null both when nothing is presented and when the presented controller is not
    // a Coordenable, so neither case dismisses anything.
    auto* coordenable = dynamic_cast<Coordenable*>(presented.get());
    if (auto presentedCoordinator = coordenable ? coordenable->coordinator() : nullptr)
        presentedCoordinator->dismiss(nullptr, false, nullptr);
}

void NavigationCoordinator::popToRoot(bool animated) {
    const auto& stack = navigationController_->viewControllers();
    if (stack.empty())
        return;
    if (auto bottom = coordinator(*stack.front()))
        popTo(std::move(bottom), animated);
}

} // namespace tessaline
