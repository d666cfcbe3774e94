/*
 * Runs a view controller's life: loading its view on demand, moving through the four appearance
 * states, and linking it to child, parent and presented controllers. Appearance changes come in
 * pairs of begin and end calls, which a parent passes on to its children. View reports moves into
 * or out of a window through viewMovedBetweenWindows, which makes the same pair of calls for
 * contained controllers. Controllers own their children, while the links to the parent and from
 * the view back to its controller are plain pointers, cleared when either side goes.
 */
#include "tessaline/platform/ui/ViewController.hpp"

#include "tessaline/platform/Process.hpp"
#include "tessaline/platform/ui/NavigationController.hpp"
#include "tessaline/platform/ui/PresentationController.hpp"
#include "tessaline/platform/ui/Screen.hpp"

#include <algorithm>

namespace tessaline::platform::ui {

std::string toString(ViewController::Appearance appearance) {
    switch (appearance) {
    case ViewController::Appearance::disappeared:
        return "disappeared";
    case ViewController::Appearance::appearing:
        return "appearing";
    case ViewController::Appearance::appeared:
        return "appeared";
    case ViewController::Appearance::disappearing:
        return "disappearing";
    }
    // Reached only by a value outside the enumeration.
    return "disappeared";
}

ViewController::ViewController() = default;

// Children, the presented controller and the view may outlive this one. Each back pointer is
// cleared only if it still leads here, as it may have been set to another controller since.
ViewController::~ViewController() {
    for (auto& child : children_)
        if (child->parent_ == this)
            child->parent_ = nullptr;
    if (presented_ && presented_->presenting_ == this)
        presented_->presenting_ = nullptr;
    if (view_ && view_->controller_ == this)
        view_->controller_ = nullptr;
}

// The view -------------------------------------------------------------------------------------

const ViewPtr& ViewController::view() {
    if (!view_) {
        // A loadView override that reads view() before calling setView would otherwise recurse
        // without end.
        if (loadingView_)
            platform::fatal("A view controller's view was read while it was being loaded.");
        loadingView_ = true;
        loadView();
        loadingView_ = false;
        if (!view_)
            platform::fatal("loadView() installed no view.");
        // Called once view_ is set, so viewDidLoad may itself read view().
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(ViewPtr view) {
    // The old view may already belong to another controller, whose link must stay. After setting
    // null, the next view() loads again and repeats viewDidLoad.
    if (view_ && view_->controller_ == this)
        view_->controller_ = nullptr;
    view_ = std::move(view);
    if (view_)
        view_->controller_ = this;
}

void ViewController::loadView() {
    setView(std::make_shared<View>(Screen::main().bounds()));
}

// Appearance -----------------------------------------------------------------------------------

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    if (isAppearing) {
        // A repeated call in the same direction is dropped, so callbacks are not doubled. The
        // opposite direction is accepted mid-way: a disappearing controller can turn to appearing.
        if (appearance_ == Appearance::appearing || appearance_ == Appearance::appeared)
            return;
        // Loads the view if needed, so that viewDidLoad comes before viewWillAppear.
        view();
        appearance_ = Appearance::appearing;
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::disappearing || appearance_ == Appearance::disappeared)
            return;
        appearance_ = Appearance::disappearing;
        viewWillDisappear(animated);
    }
    // Kept for endAppearanceTransition, which takes no such argument.
    animatedAppearance_ = animated;
    if (isAppearing)
        prepareChildrenForAppearance();
    forwardAppearance(true, isAppearing, animated);
}

void ViewController::endAppearanceTransition() {
    // The callbacks below may drop the last owner.
    auto keep = weak_from_this().lock();
    if (appearance_ == Appearance::appearing) {
        appearance_ = Appearance::appeared;
        viewDidAppear(animatedAppearance_);
    } else if (appearance_ == Appearance::disappearing) {
        appearance_ = Appearance::disappeared;
        viewDidDisappear(animatedAppearance_);
    } else {
        // No transition is under way, so neither callbacks nor children are called.
        return;
    }
    forwardAppearance(false, false, animatedAppearance_);
    appearanceTransitionDidEnd();
}

// Children follow their parent's appearance while their views are inside the parent's view.
void ViewController::forwardAppearance(bool begin, bool isAppearing, bool animated) {
    // The copy keeps the children alive and the loop valid if a callback adds or removes some.
    auto children = children_;
    for (auto& child : children) {
        // The start depends on where the child's loaded view is, the end only on the child's
        // state. A child whose view left the parent's view in mid-transition thus still gets its
        // end call.
        if (begin) {
            if (view_ && child->view_ && child->view_->isDescendant(*view_))
                child->beginAppearanceTransition(isAppearing, animated);
        } else if (child->appearance_ == Appearance::appearing ||
                   child->appearance_ == Appearance::disappearing) {
            child->endAppearanceTransition();
        }
    }
}

// A contained controller whose view enters or leaves the screen while its parent is shown
// appears or disappears with it; top-level controllers are handled by their presenter.
void ViewController::viewMovedBetweenWindows(View& root) {
    // Walks the subtree with an explicit stack and stops below a controller that qualifies. The
    // parent must have fully appeared; during its own transition it passes the calls on itself
    // through forwardAppearance.
    std::vector<View*> pending{&root};
    while (!pending.empty()) {
        View* view = pending.back();
        pending.pop_back();
        if (ViewController* controller = view->controller_;
            controller && controller->parent_ &&
            controller->parent_->appearance_ == Appearance::appeared) {
            auto keep = controller->weak_from_this().lock();
            const bool onScreen = view->window() != nullptr;
            // The state is compared with the window, so a move from one window straight to another
            // sends nothing. Otherwise begin and end follow each other directly, without
            // animation.
            if (onScreen && controller->appearance_ == Appearance::disappeared) {
                controller->beginAppearanceTransition(true, false);
                controller->endAppearanceTransition();
            } else if (!onScreen && controller->appearance_ == Appearance::appeared) {
                controller->beginAppearanceTransition(false, false);
                controller->endAppearanceTransition();
            }
            continue; // the controller forwarded to its own children
        }
        // Pushed in reverse, so the first subview is taken off the stack first.
        for (auto it = view->subviews().rbegin(); it != view->subviews().rend(); ++it)
            pending.push_back(it->get());
    }
}

// Containment ----------------------------------------------------------------------------------

void ViewController::addChild(std::shared_ptr<ViewController> child) {
    if (!child || child.get() == this || child->parent_ == this)
        return;
    // The former parent is left completely, ending with didMove(nullptr), before the new one is
    // announced.
    if (child->parent_) {
        child->willMove(nullptr);
        child->removeFromParent();
    }
    // Only willMove is sent for the new parent; didMove(this) is not called here and is left to
    // the caller.
    child->willMove(this);
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void ViewController::removeFromParent() {
    ViewController* parent = parent_;
    if (!parent)
        return;
    // The parent's list may hold the last owner, and didMove still has to run after the erase.
    auto keep = weak_from_this().lock();
    std::erase_if(parent->children_, [this](const auto& child) { return child.get() == this; });
    parent_ = nullptr;
    didMove(nullptr);
}

NavigationController* ViewController::navigationController() const {
    // The search starts at the parent, so a navigation controller does not find itself, and the
    // nearest one wins.
    for (ViewController* up = parent_; up; up = up->parent_)
        if (auto* navigation = dynamic_cast<NavigationController*>(up))
            return navigation;
    return nullptr;
}

void ViewController::setTitle(std::optional<std::string> title) {
    // The title goes to both places; a later change to the navigation item's title alone does not
    // come back to title_.
    title_ = title;
    navigationItem_.setTitle(std::move(title));
}

// Presentation links ---------------------------------------------------------------------------

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    // A child without a link of its own answers with its nearest ancestor's, so content inside a
    // container sees what the container presented. The three lookups below climb the same way.
    for (const ViewController* c = this; c; c = c->parent_)
        if (c->presented_)
            return c->presented_;
    return nullptr;
}

bool ViewController::hasPendingPresentation() const {
    for (const ViewController* c = this; c; c = c->parent_)
        if (c->pendingPresentations_ > 0)
            return true;
    return false;
}

ViewController* ViewController::presentingViewController() const {
    for (const ViewController* c = this; c; c = c->parent_)
        if (c->presenting_)
            return c->presenting_;
    return nullptr;
}

std::shared_ptr<TransitionCoordinator> ViewController::transitionCoordinator() const {
    for (const ViewController* c = this; c; c = c->parent_)
        if (c->transitionCoordinator_)
            return c->transitionCoordinator_;
    return nullptr;
}

ViewController* ViewController::presentationContext(ModalPresentationStyle style) {
    // The two context styles stop at the nearest controller, this one included, that defines a
    // context. If none does, they fall through to the topmost parent like the other styles.
    if (style == ModalPresentationStyle::currentContext ||
        style == ModalPresentationStyle::overCurrentContext)
        for (ViewController* c = this; c; c = c->parent_)
            if (c->definesPresentationContext_)
                return c;
    ViewController* top = this;
    while (top->parent_)
        top = top->parent_;
    return top;
}

} // namespace tessaline::platform::ui
