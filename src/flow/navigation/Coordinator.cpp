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

Coordinator* Coordinator::coverer() const {
    for (auto* node = const_cast<Coordinator*>(this); node;
         node = node->parentCoordinator_.lock().get())
        if (node->coversNow())
            return node;
    return nullptr;
}

bool Coordinator::coversNow() const {
    auto up = covering_.lock();
    // One the platform refused, or took down without the kit, covers nothing once nothing is
    // presented over the sheet.
    return up && (up->presentingViewController() || rootViewController_->presentedViewController());
}

void Coordinator::present(const Presentable& presentable, bool /*animated*/,
                          std::function<void()> completion) {
    if (presentsNothing_ || (!presentable.coordinator() && !presentable.viewController()))
        return;
    // The platform would refuse it, and the buyer never see it.
    if (auto holder = coverer()) {
        holder->waiting_.push_back({weak_from_this(), presentable, std::move(completion)});
        return;
    }
    show(presentable, std::move(completion));
}

void Coordinator::show(const Presentable& presentable, std::function<void()> completion) {
    // Modal presentations of the sheet are always animated.
    if (const auto& coordinator = presentable.coordinator()) {
        retain(coordinator, weak_from_this().lock());
        coordinator->presentedModally_ = true;
        covering_ = coordinator->rootViewController_;
        rootViewController_->present(coordinator->rootViewController_, true, std::move(completion));
    } else {
        covering_ = presentable.viewController();
        rootViewController_->present(presentable.viewController(), true, std::move(completion));
    }
    coverDidChange();
}

void Coordinator::uncover(const ViewController* presented) {
    auto up = covering_.lock();
    if (!up || (presented && up.get() != presented))
        return;
    // What goes up next, or the screen, may let this coordinator go.
    auto keepSelf = weak_from_this().lock();
    covering_.reset();
    while (!waiting_.empty()) {
        auto next = std::move(waiting_.front());
        waiting_.pop_front();
        auto from = next.from.lock();
        if (!from)
            continue;
        // Shown while this one still fades out, the platform puts it up once that has gone.
        from->present(next.presentable, true, std::move(next.completion));
        if (from.get() != this) {
            // The rest waits for the one just presented.
            for (auto& rest : waiting_)
                from->waiting_.push_back(std::move(rest));
            waiting_.clear();
        }
        break;
    }
    coverDidChange();
}

void Coordinator::dismiss(std::shared_ptr<Coordinator> coordinator, bool animated,
                          std::function<void()> completion) {
    auto target = coordinator ? std::move(coordinator) : weak_from_this().lock();
    if (!target)
        return;
    auto parent = parentCoordinator();
    if (target->presentedModally_) {
        if (this->coordinator(*target->rootViewController_) == target || !parent) {
            std::weak_ptr<Coordinator> weakSelf = weak_from_this();
            std::weak_ptr<ViewController> dismissed = target->rootViewController_;
            target->rootViewController_->dismiss(
                animated, [weakSelf, dismissed, completion = std::move(completion)] {
                    if (completion)
                        completion();
                    auto self = weakSelf.lock();
                    auto controller = dismissed.lock();
                    if (self && controller)
                        self->release(*controller);
                });
            // After the dismissal began, as below.
            uncover(target->rootViewController_.get());
        } else {
            parent->dismiss(std::move(target), animated, std::move(completion));
        }
        return;
    }
    const bool closesOwn = target.get() == this;
    if (parent)
        parent->dismiss(parent, animated, std::move(completion));
    else
        target->rootViewController_->dismiss(animated, std::move(completion));
    // What the sheet dismisses is what this screen's coordinator presented. Uncovered once the
    // dismissal runs, so that what waited is put up after it rather than refused.
    if (closesOwn)
        uncover(nullptr);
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
    // The alert is gone when its "OK" runs: the screen is uncovered before what "OK" leads to.
    auto alert = std::make_shared<std::weak_ptr<ViewController>>();
    auto shown =
        errorAlert(std::move(error), std::move(completion), [weakSelf = weak_from_this(), alert] {
            auto self = weakSelf.lock();
            if (auto presented = alert->lock(); self && presented)
                self->uncover(presented.get());
        });
    if (!shown)
        return;
    *alert = shown;
    present(Presentable(std::move(shown)), true, nullptr);
}

} // namespace tessaline
