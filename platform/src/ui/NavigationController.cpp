/*
 * Keeps a stack of child controllers and shows the last one under a bar. Push, pop and set each
 * work out the wanted stack and pass it to change, which finds who leaves and arrives, sends the
 * "will" calls and records the change in transition_. finishTransition, run at once or by a timer,
 * sends the matching "did" calls and takes old views away. The edge swipe uses the same record but
 * leaves the stack alone until it succeeds. The bar reads its items straight from its owner's
 * stack.
 */
#include "tessaline/platform/ui/NavigationController.hpp"

#include "tessaline/platform/dispatch/MainLoop.hpp"
#include "tessaline/platform/ui/Screen.hpp"

#include <algorithm>

namespace tessaline::platform::ui {

// One change of the stack, from its start to its end.
struct NavigationController::StackTransition {
    // Controllers absent from the new stack; this controller stays their parent until the change
    // ends.
    std::vector<std::shared_ptr<ViewController>> leaving;
    // Controllers new to the stack; installTopView looks here to decide whether a top goes over or
    // under the old view.
    std::vector<std::shared_ptr<ViewController>> arriving;
    std::shared_ptr<ViewController> oldTop;
    std::shared_ptr<ViewController> newTop;
    bool appearance = false;       // whether the tops got appearance calls
    bool oldTopDisappears = false; // the old top was caught in this one's own appearance change
    bool animated = false;
    // Set for an edge swipe, where no timer runs and the stack is popped at the end.
    bool interactive = false;
};

NavigationController::NavigationController(std::shared_ptr<ViewController> root)
    : navigationBar_(std::make_shared<NavigationBar>(this)),
      interactivePop_(ScreenEdgePanGestureRecognizer::create(RectEdge::left)) {
    // The recogniser dies with this controller; its action is disabled before that.
    interactivePop_->addAction([this](GestureRecognizer& r) { handleInteractivePop(r); });
    // The root joins without a transition, so its didMove follows at once.
    if (root) {
        addChild(root);
        root->didMove(this);
    }
}

NavigationController::~NavigationController() {
    // If a swipe is under way, disabling reports it as cancelled and so runs finishTransition
    // here. Later states are ignored, so the captured pointer is no longer used.
    interactivePop_->setEnabled(false);
    // The bar is shared and may outlive its owner; with a null owner it reports no items.
    navigationBar_->owner_ = nullptr;
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return children().empty() ? nullptr : children().back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    auto top = topViewController();
    if (auto presented = presentedViewController())
        return presented;
    return top;
}

void NavigationController::loadView() {
    auto view = std::make_shared<View>(Screen::main().bounds());
    // The bar lies over the top controller's view, which fills the whole bounds and not just the
    // part below 44.
    navigationBar_->setFrame({0, 0, view->bounds().width(), 44});
    view->addSubview(navigationBar_);
    view->addGestureRecognizer(interactivePop_);
    // The view must be set first, because installTopView works on the loaded view.
    setView(view);
    installTopView(false);
}

// The top controller's view sits under the bar; the others' views are off screen, but for
// those of leaving controllers while the animated change that removes them runs. The top's view
// is loaded only once the navigation controller is (being) shown. An arriving top slides in
// over a leaving one; a top that was already in the stack is uncovered by it.
void NavigationController::installTopView(bool load) {
    const auto& view = viewIfLoaded();
    if (!view)
        return;
    auto top = topViewController();
    // An unloaded top that may not be loaded yet counts as no top, so nothing is inserted for it.
    if (top && !top->isViewLoaded() && !load)
        top = nullptr;
    const StackTransition* running = transition_.get();
    auto staysForNow = [&](const ViewController* controller) {
        return running && running->animated &&
               std::any_of(running->leaving.begin(), running->leaving.end(),
                           [&](const auto& leaving) { return leaving.get() == controller; });
    };
    // Collected first, because removing a view changes the list being walked.
    std::vector<ViewPtr> gone;
    // Only views owned by child controllers can go; other subviews are left in place.
    for (const auto& subview : view->subviews())
        if (ViewController* owner = subview->viewController();
            owner && owner != top.get() && owner->parent_ == this && !staysForNow(owner))
            gone.push_back(subview);
    for (const auto& subview : gone)
        subview->removeFromSuperview();
    if (top && top->view()->superview() != view.get()) {
        top->view()->setFrame(view->bounds());
        const bool arriving =
            running && std::find(running->arriving.begin(), running->arriving.end(), top) !=
                           running->arriving.end();
        // Index 0 puts a known top beneath everything, to be uncovered as the leaving view goes.
        // An arriving top takes the bar's index: in [old, bar] that is 1, giving [old, new, bar].
        std::size_t at = 0;
        if (arriving) {
            const auto& subviews = view->subviews();
            at = std::size_t(std::find(subviews.begin(), subviews.end(), navigationBar_) -
                             subviews.begin());
        }
        view->insertSubview(top->view(), at);
    }
}

// A top controller that arrived while this one was appearing comes on screen with it.
void NavigationController::appearanceTransitionDidEnd() {
    // A swipe makes the appearance calls for both tops itself, so it is left alone.
    if (appearance() != Appearance::appeared || (transition_ && transition_->interactive))
        return;
    auto top = topViewController();
    const auto& view = viewIfLoaded();
    // A top that has had its appearance calls, or whose view is not in this view's tree, must not
    // get them here.
    if (!top || !view || top->appearance() != Appearance::disappeared || !top->viewIfLoaded() ||
        !top->viewIfLoaded()->isDescendant(*view))
        return;
    top->beginAppearanceTransition(true, animatedAppearance_);
    top->endAppearanceTransition();
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller,
                                              bool animated) {
    // Null, or a controller already in the stack, is ignored.
    if (!controller ||
        std::find(children().begin(), children().end(), controller) != children().end())
        return;
    // The edit is made on a copy, since change compares the wanted stack with the current one.
    auto stack = children();
    stack.push_back(std::move(controller));
    change(std::move(stack), animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    // The root can't be popped this way, so null comes back when it is alone.
    if (children().size() < 2)
        return nullptr;
    auto stack = children();
    auto popped = stack.back();
    stack.pop_back();
    change(std::move(stack), animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>>
NavigationController::popToRootViewController(bool animated) {
    if (children().empty())
        return {};
    return popToViewController(*children().front(), animated);
}

std::vector<std::shared_ptr<ViewController>>
NavigationController::popToViewController(const ViewController& target, bool animated) {
    auto stack = children();
    auto at = std::find_if(stack.begin(), stack.end(),
                           [&](const auto& controller) { return controller.get() == &target; });
    // A target that is missing or already on top leaves nothing to pop.
    if (at == stack.end() || at + 1 == stack.end())
        return {};
    // For [a, b, c, d] and target b the result is [c, d], lowest first.
    std::vector<std::shared_ptr<ViewController>> popped(at + 1, stack.end());
    stack.erase(at + 1, stack.end());
    change(std::move(stack), animated);
    return popped;
}

void NavigationController::setViewControllers(
    std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    std::vector<std::shared_ptr<ViewController>> stack;
    // Nulls, this controller itself and repeats are dropped: [a, null, b, a] becomes [a, b]. An
    // empty result is allowed and leaves no top.
    for (auto& controller : controllers)
        if (controller && controller.get() != this &&
            std::find(stack.begin(), stack.end(), controller) == stack.end())
            stack.push_back(std::move(controller));
    change(std::move(stack), animated);
}

void NavigationController::change(std::vector<std::shared_ptr<ViewController>> stack,
                                  bool animated) {
    // Only one change runs at a time, so an earlier one is completed first, even a swipe. If b is
    // being swiped off [a, b] when a pop asks for [a], the swipe removes b here and the pop finds
    // nobody leaving.
    if (transition_)
        finishTransition(true);
    // The callbacks below may drop the last outside reference to this controller.
    auto keep = weak_from_this().lock();
    const auto old = children();
    auto contains = [](const auto& list, const auto& item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    };
    auto t = std::make_unique<StackTransition>();
    for (const auto& controller : old)
        if (!contains(stack, controller))
            t->leaving.push_back(controller);
    for (const auto& controller : stack)
        if (!contains(old, controller))
            t->arriving.push_back(controller);
    t->oldTop = old.empty() ? nullptr : old.back();
    t->newTop = stack.empty() ? nullptr : stack.back();
    // The tops get appearance calls only if this controller is fully on screen and the top really
    // changes. Going from [a, b, c] to [a, c] removes b without any.
    t->appearance =
        isViewLoaded() && appearance() == Appearance::appeared && t->oldTop != t->newTop;
    // An old top caught in this controller's own appearing or disappearing leaves that change:
    // it goes off screen with this one.
    t->oldTopDisappears = !t->appearance && t->oldTop && t->oldTop != t->newTop &&
                          (t->oldTop->appearance() == Appearance::appearing ||
                           t->oldTop->appearance() == Appearance::disappearing);
    t->animated = animated;

    lastAnimated_ = animated;
    // Cleared so that it tells of this change only; if several transitions sit on the layer, the
    // last one in its list is kept.
    lastTransition_.reset();
    if (isViewLoaded())
        for (const auto& entry : viewIfLoaded()->layer().animations())
            if (auto transition = std::dynamic_pointer_cast<Transition>(entry.animation))
                lastTransition_ = transition;

    for (auto& controller : t->leaving)
        controller->willMove(nullptr);
    for (auto& controller : t->arriving) {
        // A controller held by another parent leaves it before it is told of the new one.
        if (controller->parent_) {
            controller->willMove(nullptr);
            controller->removeFromParent();
        }
        controller->willMove(this);
    }
    // Leaving controllers keep their parent until the end, as the platform's do.
    children_ = std::move(stack);
    // Set only after the old parent has let go, and needed before installTopView, which knows
    // child views by their parent.
    for (auto& controller : t->arriving)
        controller->parent_ = this;

    // The old top starts to go before the new one starts to come; finishTransition ends them in
    // the same order.
    if (t->appearance) {
        if (t->oldTop)
            t->oldTop->beginAppearanceTransition(false, animated);
        if (t->newTop)
            t->newTop->beginAppearanceTransition(true, animated);
    } else if (t->oldTopDisappears) {
        t->oldTop->beginAppearanceTransition(false, animated);
    }
    // Kept only for comparison. Loading a view in installTopView can run code that changes the
    // stack again, and the record may then be destroyed.
    StackTransition* pending = t.get();
    transition_ = std::move(t);
    installTopView(appearance() != Appearance::disappeared);
    if (transition_.get() != pending)
        return; // a change made from a loading view has ended this one

    // Without animation the whole change is over before the caller gets control back.
    if (!animated) {
        finishTransition(true);
        return;
    }
    // Touches are held until finishTransition releases them.
    holdTouches(true);
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The timer holds a weak reference, so it doesn't keep the controller alive, and it acts only
    // if its own record is still the current one.
    MainLoop::main().asyncAfter(kTransitionDuration, [weak, pending] {
        auto self = std::static_pointer_cast<NavigationController>(weak.lock());
        if (self && self->transition_.get() == pending)
            self->finishTransition(true);
    });
}

void NavigationController::finishTransition(bool completed) {
    if (!transition_)
        return;
    auto keep = weak_from_this().lock();
    // Taken out before any callback, so a stack change made from one doesn't finish this
    // transition twice. It also stops installTopView from sparing the leaving views.
    auto t = std::move(transition_);
    holdTouches(false);
    if (t->interactive) {
        if (completed) {
            // The swipe left the stack untouched until now: [a, b] becomes [a], and the call below
            // takes b's view away.
            children_.pop_back();
            installTopView(true);
        } else {
            // The swipe was let go: the top controller stays.
            if (t->appearance) {
                // Both appearance changes are turned round before they are ended below, so the old
                // top ends as appeared and the other as disappeared.
                t->oldTop->beginAppearanceTransition(true, true);
                t->newTop->beginAppearanceTransition(false, true);
            }
            if (t->newTop->viewIfLoaded())
                t->newTop->viewIfLoaded()->removeFromSuperview();
        }
    }
    if (t->appearance) {
        if (t->oldTop)
            t->oldTop->endAppearanceTransition();
        if (t->newTop)
            t->newTop->endAppearanceTransition();
    } else if (t->oldTopDisappears) {
        t->oldTop->endAppearanceTransition();
    }
    // The stack and parents never changed, so the old top only needs didMove to answer the
    // willMove(nullptr) sent when the swipe began.
    if (t->interactive && !completed) {
        t->oldTop->didMove(this);
        return;
    }
    installTopView(appearance() != Appearance::disappeared);
    // The parent is checked because a callback may already have moved the controller elsewhere.
    for (auto& controller : t->leaving)
        if (controller->parent_ == this) {
            controller->parent_ = nullptr;
            controller->didMove(nullptr);
        }
    for (auto& controller : t->arriving)
        controller->didMove(this);
}

// A view that the host has closed to touches stays closed when the change ends.
void NavigationController::holdTouches(bool hold) {
    const auto& view = viewIfLoaded();
    // A hold refused because the view was already closed leaves holdsTouches_ false, so the later
    // release returns here too and doesn't open the view.
    if (!view || hold == holdsTouches_ || (hold && !view->isUserInteractionEnabled()))
        return;
    holdsTouches_ = hold;
    view->setUserInteractionEnabled(!hold);
}

void NavigationController::handleInteractivePop(GestureRecognizer& recognizer) {
    using State = GestureRecognizer::State;
    switch (recognizer.state()) {
    case State::began: {
        // A swipe needs a controller underneath and no change in progress; otherwise no record is
        // made for it.
        if (children().size() < 2 || transition_)
            return;
        auto t = std::make_unique<StackTransition>();
        t->interactive = true;
        t->oldTop = children().back();
        t->newTop = children()[children().size() - 2];
        // Listed as leaving so that a completed swipe clears its parent in finishTransition.
        t->leaving.push_back(t->oldTop);
        t->appearance = isViewLoaded() && appearance() == Appearance::appeared;
        t->oldTop->willMove(nullptr);
        if (t->appearance) {
            t->oldTop->beginAppearanceTransition(false, true);
            t->newTop->beginAppearanceTransition(true, true);
        }
        // The lower view goes in at the back, so the one being swiped away still covers it.
        if (isViewLoaded() && t->newTop->view()->superview() != viewIfLoaded().get())
            viewIfLoaded()->insertSubview(t->newTop->view(), 0);
        transition_ = std::move(t);
        break;
    }
    case State::ended:
        // The end of a refused swipe finds no interactive record here, so it can't finish a push
        // or pop that happens to be running.
        if (transition_ && transition_->interactive)
            finishTransition(true);
        break;
    case State::cancelled:
    case State::failed:
        if (transition_ && transition_->interactive)
            finishTransition(false);
        break;
    // Movement during the swipe needs no work here; only its start and outcome matter.
    default:
        break;
    }
}

bool NavigationController::navigationBarShouldPop(NavigationBar& /*bar*/,
                                                  NavigationItem& /*item*/) {
    // tapBackButton gets here only when there is a back item, so the stack then has at least two
    // controllers.
    popViewController(true);
    return true;
}

// The bar ---------------------------------------------------------------------------------------

NavigationItem* NavigationBar::topItem() const {
    if (!owner_ || owner_->children().empty())
        return nullptr;
    // During a swipe this is still the old top's item, because the stack changes only when the
    // swipe completes.
    return &owner_->children().back()->navigationItem();
}

NavigationItem* NavigationBar::backItem() const {
    if (!owner_ || owner_->children().size() < 2)
        return nullptr;
    const auto& stack = owner_->children();
    // The item just below the top: for [a, b, c] it is b's.
    return &stack[stack.size() - 2]->navigationItem();
}

bool NavigationBar::showsBackButton() const {
    NavigationItem* top = topItem();
    // A left button of the top's own takes the place of the back button.
    return top && backItem() && !top->leftBarButtonItem() && !top->hidesBackButton();
}

bool NavigationBar::tapBackButton() {
    if (!showsBackButton())
        return false;
    return owner_->navigationBarShouldPop(*this, *topItem());
}

std::vector<std::string> NavigationBar::debugAttributes() const {
    std::vector<std::string> attributes;
    attributes.push_back(translucent_ ? "translucent" : "opaque");
    NavigationItem* top = topItem();
    if (!top)
        return attributes;
    if (top->title())
        attributes.push_back("title=\"" + *top->title() + "\"");
    if (top->leftBarButtonItem())
        attributes.push_back("left=" + top->leftBarButtonItem()->description());
    else if (showsBackButton()) {
        // The text comes from the previous item's own back button if it has one, else from that
        // item's title, else it is empty.
        auto back = backItem()->backBarButtonItem();
        attributes.push_back("back=\"" + (back ? back->title() : backItem()->title().value_or("")) +
                             "\"");
    }
    if (top->rightBarButtonItem())
        attributes.push_back("right=" + top->rightBarButtonItem()->description());
    return attributes;
}

} // namespace tessaline::platform::ui
