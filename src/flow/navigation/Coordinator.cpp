/*
 * Links the sheet's screens into a tree and routes their requests through it. Strong pointers run
 * downwards, from a coordinator to those in its registry, and weak ones upwards to the parent, so
 * the links form no ownership cycle. Presentation, steps and flow ends look up the tree's top,
 * where makeSheetRoot() must have stored the presenter and navigator first. A coordinator enters
 * through retain() and leaves through release(), which modal dismissals also call once the
 * controller is down.
 */
#include "flow/navigation/Coordinator.hpp"

#include "flow/base/SlidableViewController.hpp"
#include "flow/error/ViewController+Error.hpp"
#include "flow/message/MessageCoordinator.hpp"
#include "flow/navigation/NavigationCoordinator.hpp"
#include "flow/navigation/StepNavigator.hpp"

#include <tessaline/platform/ui/BarButtonItem.hpp>

namespace tessaline {

using platform::ui::BarButtonItem;
using platform::ui::ViewController;

// The pointer is copied, not moved, because the same call also dereferences it; it must not be
// null.
Coordinator::Coordinator(std::optional<SlideUpScale> scale,
                         std::shared_ptr<SlidableViewController> viewController)
    : Coordinator(scale, viewController, *viewController) {}

// Both arguments must refer to one object: rootCoordenable_ is a raw pointer that stays valid
// because rootViewController_ owns that object.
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

// Looks by address in this coordinator's own registry, not in those of its children or parent.
std::shared_ptr<Coordinator> Coordinator::coordinator(const ViewController& controller) const {
    auto found = coordinatorForViewController_.find(&controller);
    return found == coordinatorForViewController_.end() ? nullptr : found->second;
}

// Without a parent nothing happens, and the completion is not run.
void Coordinator::changeScaleIfNeeded(SlideUpScale scale, std::function<void()> completion) {
    if (auto parent = parentCoordinator())
        parent->changeScaleIfNeeded(scale, std::move(completion));
}

// The first coordinator to climb fills in the missing parent and later ones keep it. With root R,
// child P and grandchild A, A's push with no parent reaches P and then R with A still named as
// parent.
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

// The parent may differ from the keeper: the root can keep a screen whose parent is the
// coordinator that pushed it.
void Coordinator::retain(std::shared_ptr<Coordinator> coordinator,
                         std::shared_ptr<Coordinator> parent) {
    if (!coordinator)
        return;
    coordinator->parentCoordinator_ = parent;
    // Read before the pointer is moved away. The raw key stays valid while the entry lives, since
    // the kept coordinator owns its root controller.
    const ViewController* key = coordinator->rootViewController_.get();
    coordinatorForViewController_[key] = std::move(coordinator);
}

void Coordinator::release(ViewController& viewController) {
    // The controller and this coordinator may be freed by what follows.
    auto keepController = viewController.weak_from_this().lock();
    auto keepSelf = weak_from_this().lock();
    // Held in a local so the loop does not depend on the controller's list while its children are
    // being given up.
    auto children = viewController.children();
    for (const auto& child : children)
        release(*child);
    auto found = coordinatorForViewController_.find(&viewController);
    if (found != coordinatorForViewController_.end()) {
        // The entry is moved out and erased before the child is asked to dismiss anything, so a
        // nested release of the same controller finds nothing here to give up twice.
        auto child = std::move(found->second);
        coordinatorForViewController_.erase(found);
        // Whatever road a screen leaves by, nothing it presented stays up without it.
        if (!child->presentedModally_)
            child->dismiss(nullptr, false, nullptr);
        // Unlinked last: the dismissal above finds the presenter by climbing from the child to the
        // root.
        child->parentCoordinator_.reset();
        return;
    }
    // Reached for a coordinator's own controller too, as a coordinator is kept in the registry of
    // an ancestor and not in its own.
    if (auto parent = parentCoordinator())
        parent->release(viewController);
}

namespace {
// The returned reference owns nothing, so callers read what they need from it at once.
const Coordinator& topOf(const Coordinator& coordinator) {
    const Coordinator* top = &coordinator;
    for (auto up = coordinator.parentCoordinator(); up; up = up->parentCoordinator())
        top = up.get();
    return *top;
}
} // namespace

std::shared_ptr<SheetPresenter> Coordinator::sheetPresenter() const {
    return topOf(*this).presenter_;
}

// Needs an object already owned by a shared_ptr, since the presenter gets a weak pointer to it;
// that rules out calling this from a constructor.
void Coordinator::makeSheetRoot(StepNavigator& navigator) {
    presenter_ = std::make_shared<SheetPresenter>(weak_from_this(), stack());
    navigator_ = &navigator;
}

std::shared_ptr<StepNavigator> Coordinator::navigator() const {
    auto* navigator = topOf(*this).navigator_;
    // Going through the weak pointer yields null once the navigator's destruction has begun, where
    // the raw pointer alone could not tell.
    return navigator ? navigator->weak_from_this().lock() : nullptr;
}

std::shared_ptr<NavigationDelegate> Coordinator::flow() const {
    auto navigator = this->navigator();
    return navigator ? navigator->delegate() : nullptr;
}

bool Coordinator::isCovered() const {
    auto presenter = sheetPresenter();
    return presenter && presenter->isCovered();
}

bool Coordinator::buyerCanAct() const {
    auto presenter = sheetPresenter();
    return !presenter || presenter->buyerCanAct();
}

// Breadth first, so a coordinator comes before those it keeps, while siblings follow the map's
// unspecified order. The loop uses an index because push_back may reallocate the vector.
std::vector<std::shared_ptr<Coordinator>> Coordinator::tree() {
    std::vector<std::shared_ptr<Coordinator>> tree{shared_from_this()};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const auto children = tree[i]->coordinatorForViewController_;
        for (const auto& [controller, child] : children)
            tree.push_back(child);
    }
    return tree;
}

// Outside a flow's tree the completion is dropped along with the request.
void Coordinator::present(const Presentable& presentable, bool /*animated*/,
                          std::function<void()> completion) {
    if (auto presenter = sheetPresenter())
        presenter->present(shared_from_this(), presentable, std::move(completion));
}

// Handles three cases: a target not presented modally closes what it presented, a modal one kept
// elsewhere is passed up the parents, and the rest are taken down here and then released.
void Coordinator::dismiss(std::shared_ptr<Coordinator> coordinator, bool animated,
                          std::function<void()> completion) {
    auto target = coordinator ? std::move(coordinator) : weak_from_this().lock();
    if (!target)
        return;
    auto presenter = sheetPresenter();
    // Outside a flow's tree the platform takes the controller down itself.
    auto takeDown = [&presenter](const ViewControllerPtr& presented, bool animated,
                                 std::function<void()> completion) {
        if (presenter)
            presenter->dismiss(presented, animated, std::move(completion));
        else if (presented && presented->presentingViewController())
            presented->dismiss(animated, std::move(completion));
        else if (completion)
            completion();
    };
    if (!target->presentedModally_) {
        // A screen closes what it presented: its dialog where it keeps it, so that it is given
        // up once gone, and any of its dialogs that still wait.
        if (presenter)
            presenter->withdrawDialogs(*target);
        auto shown = target->presented_.lock();
        // A presented coordinator is found in the target's registry and dismissed as such; a plain
        // view controller, such as an error alert, has no entry and is just taken down.
        if (auto dialog = shown ? target->coordinator(*shown) : nullptr) {
            target->dismiss(std::move(dialog), animated, std::move(completion));
            return;
        }
        takeDown(shown, animated, std::move(completion));
        return;
    }
    auto parent = parentCoordinator();
    // The climb stops at the keeper, or at the top when no ancestor keeps the target.
    if (this->coordinator(*target->rootViewController_) != target && parent) {
        parent->dismiss(std::move(target), animated, std::move(completion));
        return;
    }
    // Weak pointers, so a pending dismissal does not itself keep the coordinator or the controller
    // alive.
    std::weak_ptr<Coordinator> weakSelf = weak_from_this();
    std::weak_ptr<ViewController> dismissed = target->rootViewController_;
    takeDown(target->rootViewController_, animated,
             [weakSelf, dismissed, completion = std::move(completion)] {
                 if (completion)
                     completion();
                 // Locked after the completion because that may free either one. The completion
                 // thus runs while the dismissed coordinator is still registered.
                 auto self = weakSelf.lock();
                 auto controller = dismissed.lock();
                 if (self && controller)
                     self->release(*controller);
             });
}

// Passes itself as the origin of the navigation, so it must be owned by a shared_ptr.
void Coordinator::next(const Step& step, bool animated) {
    if (auto navigator = this->navigator())
        navigator->navigate(step, shared_from_this(), animated);
}

// Pops the last screen of the flow's stack, whichever coordinator asks.
void Coordinator::back() {
    if (auto navigator = this->navigator())
        navigator->navigationCoordinator()->popLast(true);
}

void Coordinator::finish() {
    if (auto flow = this->flow())
        flow->finish();
}

void Coordinator::abort(ErrorPtr error) {
    if (auto flow = this->flow())
        flow->abort(std::move(error));
}

void Coordinator::cancel() {
    if (auto flow = this->flow())
        flow->cancel();
}

// The null parent lets the climb name this coordinator as the pushed one's parent.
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

// When errorAlert() gives no alert, nothing is presented.
void Coordinator::presentError(ErrorPtr error, std::function<void()> completion) {
    if (auto alert =
            errorAlert(std::move(error), std::move(completion), stepsOf(*rootViewController())))
        present(Presentable(std::move(alert)), true, nullptr);
}

// Falls back to the stack also when the controller's own link is empty. A controller on no stack
// yields null, since dynamic_cast of a null pointer is null.
std::shared_ptr<Coordinator> coordinatorOf(const ViewController& controller) {
    if (const auto* own = dynamic_cast<const Coordenable*>(&controller))
        if (auto coordinator = own->coordinator())
            return coordinator;
    const auto* stack = dynamic_cast<const Coordenable*>(controller.navigationController());
    return stack ? stack->coordinator() : nullptr;
}

} // namespace tessaline
