#include "flow/navigation/Coordinator.hpp"

#include "flow/base/SlidableViewController.hpp"
#include "flow/error/ViewController+Error.hpp"
#include "flow/message/MessageCoordinator.hpp"

#include <tessaline/platform/ui/BarButtonItem.hpp>

namespace tessaline {

using platform::ui::BarButtonItem;
using platform::ui::ViewController;

Coordinator::Coordinator(std::optional<SlideUpScale> scale,
                         std::shared_ptr<SlidableViewController> viewController)
    : Coordinator(scale, viewController, *viewController) {}

Coordinator::Coordinator(std::optional<SlideUpScale> scale, ViewControllerPtr root,
                         Coordenable& coordenable)
    : parentScale_(scale), rootViewController_(std::move(root)), rootCoordenable_(&coordenable) {
    // What a screen pushed above this one shows as its back button: no title.
    rootViewController_->navigationItem().setBackBarButtonItem(
        BarButtonItem::create("", BarButtonItem::Style::plain));
}

std::optional<SlideUpScale> Coordinator::scale() const {
    if (auto fixed = preferredScale().fixedScale())
        return fixed;
    return parentScale_.value_or(SlideUpScale::reduced);
}

std::shared_ptr<Coordinator> Coordinator::coordinator(const ViewController& controller) const {
    auto found = coordinatorForViewController_.find(&controller);
    return found == coordinatorForViewController_.end() ? nullptr : found->second;
}

void Coordinator::changeScaleIfNeeded(SlideUpScale scale, std::function<void()> completion) {
    if (auto parent = parentCoordinator())
        parent->changeScaleIfNeeded(scale, std::move(completion));
}

void Coordinator::push(std::shared_ptr<Coordinator> coordinator,
                       std::shared_ptr<Coordinator> parent, bool animated,
                       std::vector<std::shared_ptr<Coordinator>> removing) {
    if (auto up = parentCoordinator())
        up->push(std::move(coordinator), parent ? std::move(parent) : weak_from_this().lock(),
                 animated, std::move(removing));
}

void Coordinator::popToRoot(bool /*animated*/) {}

void Coordinator::configureSwipeBackGesture(bool enabled) {
    if (auto parent = parentCoordinator())
        parent->configureSwipeBackGesture(enabled);
}

void Coordinator::retain(std::shared_ptr<Coordinator> coordinator,
                         std::shared_ptr<Coordinator> parent) {
    if (!coordinator)
        return;
    coordinator->parentCoordinator_ = parent;
    // Its tree's presenter is the root's from now on.
    coordinator->presenter_.reset();
    const ViewController* key = coordinator->rootViewController_.get();
    coordinatorForViewController_[key] = std::move(coordinator);
}

void Coordinator::release(ViewController& viewController) {
    // The controller and this coordinator may be freed by what follows.
    auto keepController = viewController.weak_from_this().lock();
    auto keepSelf = weak_from_this().lock();
    auto children = viewController.children();
    for (const auto& child : children)
        release(*child);
    auto found = coordinatorForViewController_.find(&viewController);
    if (found != coordinatorForViewController_.end()) {
        auto child = std::move(found->second);
        coordinatorForViewController_.erase(found);
        child->parentCoordinator_.reset();
        return;
    }
    if (auto parent = parentCoordinator())
        parent->release(viewController);
}

std::shared_ptr<SheetPresenter> Coordinator::sheetPresenter() const {
    const Coordinator* top = this;
    for (auto up = parentCoordinator(); up; up = up->parentCoordinator())
        top = up.get();
    if (!top->presenter_)
        top->presenter_ = std::make_shared<SheetPresenter>(
            std::const_pointer_cast<Coordinator>(top->weak_from_this().lock()), top->stack());
    return top->presenter_;
}

bool Coordinator::isCovered() const {
    return sheetPresenter()->isCovered();
}

std::vector<std::shared_ptr<Coordinator>> Coordinator::tree() {
    std::vector<std::shared_ptr<Coordinator>> tree{shared_from_this()};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const auto children = tree[i]->coordinatorForViewController_;
        for (const auto& [controller, child] : children)
            tree.push_back(child);
    }
    return tree;
}

void Coordinator::present(const Presentable& presentable, bool /*animated*/,
                          std::function<void()> completion) {
    sheetPresenter()->present(shared_from_this(), presentable, std::move(completion));
}

void Coordinator::dismiss(std::shared_ptr<Coordinator> coordinator, bool animated,
                          std::function<void()> completion) {
    auto target = coordinator ? std::move(coordinator) : weak_from_this().lock();
    if (!target)
        return;
    if (!target->presentedModally_) {
        // A screen closes what it presented; a dialog stays registered with it.
        auto shown = target->presented_.lock();
        if (!shown || !shown->presentingViewController()) {
            sheetPresenter()->withdrawDialogs(*target);
            if (completion)
                completion();
            return;
        }
        sheetPresenter()->dismiss(shown, animated, std::move(completion));
        return;
    }
    auto parent = parentCoordinator();
    if (this->coordinator(*target->rootViewController_) != target && parent) {
        parent->dismiss(std::move(target), animated, std::move(completion));
        return;
    }
    std::weak_ptr<Coordinator> weakSelf = weak_from_this();
    std::weak_ptr<ViewController> dismissed = target->rootViewController_;
    sheetPresenter()->dismiss(target->rootViewController_, animated,
                              [weakSelf, dismissed, completion = std::move(completion)] {
                                  if (completion)
                                      completion();
                                  auto self = weakSelf.lock();
                                  auto controller = dismissed.lock();
                                  if (self && controller)
                                      self->release(*controller);
                              });
}

void Coordinator::next(const Step& step, bool animated) {
    navigateInRunningFlow(step, weak_from_this().lock(), animated);
}

void Coordinator::back() {
    popLastInRunningFlow();
}

void Coordinator::finish() {
    finishRunningFlow();
}

void Coordinator::abort(ErrorPtr error) {
    abortRunningFlow(std::move(error));
}

void Coordinator::push(const Presentable& presentable, bool animated) {
    if (const auto& coordinator = presentable.coordinator())
        push(coordinator, nullptr, animated, {});
}

void Coordinator::presentMessage(std::shared_ptr<const MessageViewConfiguration> viewConfiguration,
                                 std::function<void()> positiveAction,
                                 std::function<void()> neutralAction) {
    auto message = MessageCoordinator::create(std::move(viewConfiguration),
                                              std::move(positiveAction), std::move(neutralAction));
    present(Presentable(std::move(message)), true, nullptr);
}

void Coordinator::dismissMessage() {
    dismiss(nullptr, true, nullptr);
}

void Coordinator::presentError(ErrorPtr error, std::function<void()> completion) {
    if (auto alert = errorAlert(std::move(error), std::move(completion)))
        present(Presentable(std::move(alert)), true, nullptr);
}

} // namespace tessaline
