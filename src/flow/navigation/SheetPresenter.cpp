#include "flow/navigation/SheetPresenter.hpp"

#include "flow/navigation/Coordinator.hpp"

#include <tessaline/platform/dispatch/MainLoop.hpp>
#include <tessaline/platform/ui/Application.hpp>

#include <algorithm>
#include <utility>
#include <vector>

namespace tessaline {

using platform::NotificationCenter;
using platform::ui::Application;
using platform::ui::ViewController;

SheetPresenter::SheetPresenter(std::weak_ptr<Coordinator> root,
                               std::weak_ptr<platform::ui::NavigationController> navigation)
    : root_(std::move(root)), navigation_(std::move(navigation)) {
    // The host's presentations over the sheet cover it as the kit's do.
    presentations_ = NotificationCenter::defaultCenter().addObserver(
        ViewController::presentationsDidChangeNotification, [this](const auto&) { update(); });
    // A field may take the keyboard while the buyer cannot act (a screen that appears under a
    // cover): it gives it up again, once the platform is done giving it.
    keyboard_ = NotificationCenter::defaultCenter().addObserver(
        Application::keyboardWillShowNotification, [this](const auto&) {
            if (buyerCanAct())
                return;
            platform::MainLoop::main().async([weakSelf = weak_from_this()] {
                if (auto self = weakSelf.lock())
                    self->followBuyer();
            });
        });
}

ViewController* SheetPresenter::sheet() const {
    ViewController* controller = navigation_.lock().get();
    if (!controller)
        if (auto root = root_.lock())
            controller = root->rootViewController().get();
    while (controller && controller->parent())
        controller = controller->parent();
    return controller;
}

bool SheetPresenter::isCovered() const {
    auto* sheet = this->sheet();
    return sheet && (sheet->presentedViewController() || sheet->hasPendingPresentation());
}

bool SheetPresenter::isTakenDown() const {
    const auto state = sheetState();
    return state == SheetState::leaving || state == SheetState::gone;
}

bool SheetPresenter::holdsSteps() const {
    return isCovered() || sheetState() == SheetState::leaving;
}

bool SheetPresenter::buyerCanAct() const {
    return !left_ && !isCovered() && !isTakenDown();
}

bool SheetPresenter::isCoveredByTheKit() const {
    auto* sheet = this->sheet();
    const auto covering = sheet ? sheet->presentedViewController() : nullptr;
    return covering && covering == shown_.lock();
}

SheetPresenter::SheetState SheetPresenter::sheetState() const {
    auto* sheet = this->sheet();
    if (sheet && sheet->isBeingDismissed())
        return SheetState::leaving;
    // Under a full-screen presentation the sheet's view leaves the window, yet the sheet stays.
    const auto& view = sheet ? sheet->viewIfLoaded() : nullptr;
    if (sheet && (sheet->presentedViewController() || (view && view->window()))) {
        seenUp_ = true;
        return SheetState::up;
    }
    return seenUp_ ? SheetState::gone : SheetState::notShown;
}

SheetPresenter::Place SheetPresenter::placeOf(const Waiting& waiting) const {
    if (!waiting.hasFrom)
        return Place::front;
    auto screen = waiting.from.lock();
    // A dialog's coordinator belongs to the screen that presented it.
    while (screen && screen->presentedModally())
        screen = screen->parentCoordinator();
    if (!screen)
        return Place::gone;
    auto navigation = navigation_.lock();
    if (!navigation)
        return Place::front;
    const ViewController* stacked = screen->rootViewController().get();
    // The stack's own coordinator (the root) is in front of the sheet whatever it shows.
    if (stacked == navigation.get())
        return Place::front;
    while (stacked && stacked->parent() != navigation.get())
        stacked = stacked->parent();
    if (!stacked)
        return Place::gone;
    const auto& stack = navigation->viewControllers();
    // A screen still sliding in would have what it presents refused.
    const bool inFront = !stack.empty() && stack.back().get() == stacked &&
                         stacked->appearance() == ViewController::Appearance::appeared;
    return inFront ? Place::front : Place::behind;
}

bool SheetPresenter::isDropped(const Waiting& waiting, SheetState state) const {
    if (waiting.kind == Kind::result)
        return false;
    if (left_ || (waiting.kind == Kind::presentation && state == SheetState::gone))
        return true;
    return placeOf(waiting) == Place::gone;
}

bool SheetPresenter::canGo(const Waiting& waiting, SheetState state) const {
    // Nothing goes on while the host takes the sheet down: not inside the host's own call.
    if (state == SheetState::leaving)
        return false;
    if (waiting.kind == Kind::result)
        return !isCoveredByTheKit();
    if (isCovered())
        return false;
    if (waiting.kind == Kind::step)
        return true;
    return state == SheetState::up && !sheet()->transitionCoordinator() &&
           placeOf(waiting) == Place::front;
}

void SheetPresenter::present(const std::shared_ptr<Coordinator>& from, Presentable presentable,
                             std::function<void()> completion, std::function<void()> unshown) {
    // The sheet keeps no coordinator of its own: from it, only a plain controller goes up.
    const bool presentsSomething =
        presentable.viewController() || (from && presentable.coordinator());
    if (left_ || !presentsSomething)
        return;
    enqueue({Kind::presentation, from, from != nullptr, std::move(presentable),
             std::move(completion), std::move(unshown)});
}

void SheetPresenter::whenUncovered(const std::shared_ptr<Coordinator>& from,
                                   std::function<void()> step) {
    if (left_)
        return;
    enqueue({Kind::step, from, from != nullptr, Presentable(), std::move(step), nullptr});
}

void SheetPresenter::report(std::function<void()> result) {
    enqueue({Kind::result, {}, false, Presentable(), std::move(result), nullptr});
}

void SheetPresenter::enqueue(Waiting waiting) {
    waiting_.push_back(std::move(waiting));
    update();
}

void SheetPresenter::withdrawDialogs(const Coordinator& from) {
    std::erase_if(waiting_, [&](const Waiting& waiting) {
        return waiting.presentable.coordinator() && waiting.from.lock().get() == &from;
    });
}

void SheetPresenter::dismiss(const std::shared_ptr<ViewController>& presented, bool animated,
                             std::function<void()> completion) {
    if (!presented)
        return;
    if (!presented->presentingViewController()) {
        // Never shown: it need not wait any longer.
        std::erase_if(waiting_, [&](const Waiting& waiting) {
            const auto& coordinator = waiting.presentable.coordinator();
            return waiting.presentable.viewController() == presented ||
                   (coordinator && coordinator->rootViewController() == presented);
        });
        if (completion)
            completion();
        return;
    }
    // A second ask (a double tap) has nothing left to take down.
    if (presented->isBeingDismissed())
        return;
    // Asked of the presented controller itself, the platform takes down that one only, once it
    // has finished coming up.
    presented->dismiss(animated, std::move(completion));
}

void SheetPresenter::buyerDidLeave() {
    if (left_)
        return;
    left_ = true;
    std::erase_if(waiting_, [](const Waiting& waiting) { return waiting.kind != Kind::result; });
    tellTree(&Coordinator::buyerDidLeave);
}

void SheetPresenter::tellTree(void (Coordinator::*hook)()) {
    // Collected first: what a coordinator does on hearing may change the tree.
    std::vector<std::shared_ptr<Coordinator>> tree;
    if (auto root = root_.lock())
        tree = root->tree();
    for (const auto& coordinator : tree)
        ((*coordinator).*hook)();
}

void SheetPresenter::update() {
    if (updating_) {
        updateAgain_ = true;
        return;
    }
    // What goes on, or what the coordinators do on hearing, may end the flow that keeps this.
    auto keepRoot = root_.lock();
    updating_ = true;
    do {
        updateAgain_ = false;
        releaseDialogsTakenDown();
        tellCover();
        goOnWithWhatCan();
        tellCover();
        followBuyer();
    } while (updateAgain_);
    updating_ = false;
}

void SheetPresenter::releaseDialogsTakenDown() {
    auto root = root_.lock();
    if (!root)
        return;
    for (const auto& coordinator : root->tree()) {
        const auto& dialog = coordinator->rootViewController();
        if (!coordinator->presentedModally() || dialog->presentingViewController() ||
            dialog->isBeingPresented())
            continue;
        // Taken down with what presents it (the host dismissing the sheet under it, or with
        // nothing but it): the kit let go of it as if its own dismissal had ended.
        if (auto parent = coordinator->parentCoordinator())
            parent->release(*dialog);
    }
}

void SheetPresenter::goOnWithWhatCan() {
    for (;;) {
        const auto state = sheetState();
        // A message that could not go up before the sheet went still has its say.
        std::vector<std::function<void()>> unshown;
        std::erase_if(waiting_, [&](Waiting& waiting) {
            if (!isDropped(waiting, state))
                return false;
            if (waiting.unshown && !left_ && state == SheetState::gone)
                unshown.push_back(std::move(waiting.unshown));
            return true;
        });
        for (auto& action : unshown)
            action();
        // What moves the flow goes first: the buyer's answer to a dialog takes them where they
        // asked, and what waits to be presented then goes up over the screen in front.
        auto next = std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& waiting) {
            return waiting.kind != Kind::presentation && canGo(waiting, state);
        });
        if (next == waiting_.end())
            next = std::find_if(waiting_.begin(), waiting_.end(),
                                [&](const Waiting& waiting) { return canGo(waiting, state); });
        if (next == waiting_.end())
            return;
        auto waiting = std::move(*next);
        waiting_.erase(next);
        show(std::move(waiting));
    }
}

void SheetPresenter::show(Waiting waiting) {
    if (waiting.kind != Kind::presentation) {
        waiting.action();
        return;
    }
    auto from = waiting.from.lock();
    const auto& coordinator = waiting.presentable.coordinator();
    auto controller = coordinator ? coordinator->rootViewController()
                                  : waiting.presentable.viewController();
    shown_ = controller;
    if (!from) {
        sheet()->present(std::move(controller), true, std::move(waiting.action));
        return;
    }
    if (coordinator) {
        from->retain(coordinator, from);
        coordinator->presentedModally_ = true;
    }
    from->presented_ = controller;
    // Modal presentations of the sheet are always animated.
    from->rootViewController()->present(std::move(controller), true, std::move(waiting.action));
}

void SheetPresenter::followBuyer() {
    auto navigation = navigation_.lock();
    if (!navigation)
        return;
    const bool canAct = buyerCanAct();
    const bool couldAct = std::exchange(buyerCouldAct_, canAct);
    const auto& stack = navigation->viewControllers();
    for (const auto& screen : stack)
        if (const auto& view = screen->viewIfLoaded())
            view->setUserInteractionEnabled(canAct);
    navigation->navigationBar().setUserInteractionEnabled(canAct);
    const auto& sheetView = navigation->viewIfLoaded();
    if (!canAct) {
        auto responder = Application::shared().firstResponder();
        if (responder && sheetView && responder->isDescendant(*sheetView)) {
            focus_ = responder;
            sheetView->endEditing(true);
        }
        return;
    }
    if (couldAct)
        return;
    // The field gets the keyboard back only where the buyer left it: on the screen in front.
    auto field = std::exchange(focus_, {}).lock();
    const auto& top = stack.empty() ? nullptr : stack.back();
    const auto& topView = top ? top->viewIfLoaded() : nullptr;
    if (field && topView && field->window() && field->isDescendant(*topView) &&
        top->appearance() == ViewController::Appearance::appeared)
        field->becomeFirstResponder();
}

void SheetPresenter::tellCover() {
    const bool covered = isCovered();
    if (covered == covered_)
        return;
    covered_ = covered;
    tellTree(&Coordinator::coverDidChange);
}

} // namespace tessaline
