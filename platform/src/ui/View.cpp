/*
 * Keeps the view tree and what hangs on it: geometry, touches, keyboard focus, layout,
 * constraints, gesture recognisers and animations. A view owns its subviews through shared
 * pointers, while superview_ is a plain back pointer that has to be cleared whenever the two part.
 * Changes to the tree or to a size set a layout flag and queue one pass on the main loop, which
 * runs from the window down. Leaving a window also ends editing in the moved subtree and tells the
 * view controllers inside it. Callbacks may change the tree or the focus, so the code holds owners
 * alive and checks state again after calling them.
 */
#include "tessaline/platform/ui/View.hpp"

#include "tessaline/platform/dispatch/MainLoop.hpp"
#include "tessaline/platform/ui/Application.hpp"
#include "tessaline/platform/ui/GestureRecognizer.hpp"
#include "tessaline/platform/ui/ViewController.hpp"
#include "tessaline/platform/ui/Window.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <typeinfo>

namespace tessaline::platform::ui {

namespace {

// One log serves all views: animate appends to it, and startedAnimations and resetAnimations read
// and clear it.
std::vector<View::AnimationRecord>& animationLog() {
    static std::vector<View::AnimationRecord> log;
    return log;
}

void collectSubtree(const View& view, std::set<const View*>& into) {
    into.insert(&view);
    for (const auto& subview : view.subviews())
        collectSubtree(*subview, into);
}

// A point of `view`'s space in the space of the top of its hierarchy.
Point toRoot(const View* view, Point p) {
    // Each step adds the frame's origin and takes off the bounds' origin, which is the scroll
    // offset. With a frame at (10, 20) and bounds starting at (0, 30), the point (5, 5) becomes
    // (15, -5). The top view's own frame is not applied.
    for (; view && view->superview(); view = view->superview()) {
        p.x += view->frame().minX() - view->bounds().minX();
        p.y += view->frame().minY() - view->bounds().minY();
    }
    return p;
}

} // namespace

View::View(Rect frame)
    : frame_(frame), bounds_({0, 0}, frame.size), layer_(std::make_shared<Layer>()) {
    layer_->setFrame(frame);
}

// Carries the frame, the border, corner and masking settings and the sublayers over to the new
// layer. Null or the present layer changes nothing.
void View::replaceLayer(std::shared_ptr<Layer> layer) {
    if (!layer || layer == layer_)
        return;
    layer->setFrame(layer_->frame());
    layer->setCornerRadius(layer_->cornerRadius());
    layer->setBorderWidth(layer_->borderWidth());
    layer->setBorderColor(layer_->borderColor());
    layer->setMasksToBounds(layer_->masksToBounds());
    // The loop walks its own copy of the list, so adding a sublayer to the new layer cannot
    // disturb it.
    for (auto sublayers = layer_->sublayers(); auto& sublayer : sublayers)
        layer->addSublayer(sublayer);
    layer_ = std::move(layer);
}

// Subviews and recognisers may have other owners and outlive this view, so their plain pointers to
// it are cleared.
View::~View() {
    for (auto& subview : subviews_)
        subview->superview_ = nullptr;
    for (auto& recognizer : recognizers_)
        recognizer->view_ = nullptr;
    // The local keeps this view's own constraints alive through the loop, so they can still be
    // locked and told to forget the view. They are let go while the other members still exist.
    auto own = std::move(constraints_);
    for (auto& weak : involved_)
        if (auto constraint = weak.lock())
            constraint->forget(this);
}

// Gives the bare name of the object's dynamic class, or works on the mangled name if demangling
// fails. The demangled buffer comes from malloc, hence the free.
std::string View::typeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // Template arguments go first, since they may hold "::" themselves: "a::Box<b::Item>" becomes
    // "a::Box" and then "Box". The other order would leave "Item>".
    if (auto angle = name.find('<'); angle != std::string::npos)
        name.erase(angle);
    if (auto colon = name.rfind("::"); colon != std::string::npos)
        name.erase(0, colon + 2);
    return name;
}

// Hierarchy ------------------------------------------------------------------------------------

void View::addSubview(std::shared_ptr<View> view) {
    insertSubview(std::move(view), subviews_.size());
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
    // Inserting an ancestor would close a loop in the tree, and the walks up superview_ would not
    // end.
    if (!view || view.get() == this || isDescendant(*view))
        return;
    // A subview that is already here is only reordered, without callbacks or a layout request. The
    // index counts positions before the removal: in a, b, c, d, moving a to 3 erases it, lowers
    // the index to 2 and gives b, c, a, d.
    if (view->superview_ == this) {
        auto at = std::find(subviews_.begin(), subviews_.end(), view);
        const auto from = std::size_t(at - subviews_.begin());
        subviews_.erase(at);
        index = std::min(index > from ? index - 1 : index, subviews_.size());
        subviews_.insert(subviews_.begin() + std::ptrdiff_t(index), std::move(view));
        return;
    }
    // The old window is read before the view is detached, for the comparison at the end. A move
    // within one window leaves focus and controller appearance alone.
    Window* before = view->window();
    view->willMoveToSuperview(this);
    // removeFromSuperview would send a second set of move callbacks and report a departure from
    // the window, so only the bare detaching step is used.
    if (view->superview_)
        view->detachFromSuperview();
    // Clamped only now, because the callbacks and the detaching above may have changed the list.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + std::ptrdiff_t(index), view);
    view->superview_ = this;
    didAddSubview(*view);
    view->didMoveToSuperview();
    setNeedsLayout();
    if (view->window() != before) {
        if (before)
            view->endEditing(true); // the responder left its window
        ViewController::viewMovedBetweenWindows(*view);
    }
}

// The last subview is the front one, which hitTest asks first. The rotation keeps the order of the
// others, and a view that is not a subview is ignored.
void View::bringSubviewToFront(const View& view) {
    auto at = std::find_if(subviews_.begin(), subviews_.end(),
                           [&](const auto& subview) { return subview.get() == &view; });
    if (at != subviews_.end())
        std::rotate(at, at + 1, subviews_.end());
}

void View::removeFromSuperview() {
    if (!superview_)
        return;
    // The superview may hold the last owner, and the callbacks below still need this view.
    auto keep = weak_from_this().lock();
    Window* before = window();
    willMoveToSuperview(nullptr);
    detachFromSuperview();
    didMoveToSuperview();
    if (before) {
        endEditing(true); // the responder left its window
        ViewController::viewMovedBetweenWindows(*this);
    }
}

// Leaves the superview, dropping the constraints that tie this subtree to views outside it.
void View::detachFromSuperview() {
    // insertSubview and removeFromSuperview check superview_ before coming here. The view must
    // also be in its superview's list, as the search result is used untested.
    View* old = superview_;
    // Searched from the end, so that emptying a view of many subviews last one first stays
    // linear.
    const auto last = [this](const std::vector<std::shared_ptr<View>>& views) {
        return std::find_if(views.rbegin(), views.rend(),
                            [this](const auto& subview) { return subview.get() == this; });
    };
    auto keep = *last(old->subviews_); // this view stays alive until the end of the call
    old->willRemoveSubview(*this);

    std::set<const View*> subtree;
    collectSubtree(*this, subtree);
    std::vector<ConstraintPtr> crossing;
    for (const View* view : subtree)
        for (const auto& weak : view->involved_)
            if (auto constraint = weak.lock(); constraint && constraint->isActive()) {
                // A constraint with both items in the subtree moves along with it, and one without
                // a second item is kept too. Those to drop are gathered first, so that no
                // involved_ list is being walked while they are deactivated.
                View* other = constraint->firstItem() == view ? constraint->secondItem()
                                                              : constraint->firstItem();
                if (other && !subtree.contains(other))
                    crossing.push_back(constraint);
            }
    LayoutConstraint::deactivate(crossing);

    // The search is repeated because the calls above may have shifted the list. For a reverse
    // iterator, the base of its successor is the forward iterator to the same element.
    old->subviews_.erase(std::next(last(old->subviews_)).base());
    superview_ = nullptr;
    old->setNeedsLayout();
}

// A view counts as its own descendant; endEditing relies on this when the responder is the view
// itself.
bool View::isDescendant(const View& ancestor) const {
    for (const View* view = this; view; view = view->superview_)
        if (view == &ancestor)
            return true;
    return false;
}

// Only the top of the hierarchy is tested, so the result is null while the tree is not in a
// window. A window returns itself.
Window* View::window() const {
    const View* top = this;
    while (top->superview_)
        top = top->superview_;
    return dynamic_cast<Window*>(const_cast<View*>(top));
}

// Appearance and touches -----------------------------------------------------------------------

void View::setHidden(bool hidden) {
    hidden_ = hidden;
}

// The nearest colour set on the view or an ancestor wins.
std::optional<Color> View::tintColor() const {
    for (const View* view = this; view; view = view->superview_)
        if (view->tintColor_)
            return view->tintColor_;
    return std::nullopt;
}

bool View::isVisible() const {
    // One hidden or nearly transparent ancestor is enough to hide the view. The loop needs no end
    // condition, since it returns at the top, which has to be a window.
    for (const View* view = this;; view = view->superview_) {
        if (view->hidden_ || view->alpha_ < 0.01)
            return false;
        if (!view->superview_)
            return dynamic_cast<const Window*>(view) != nullptr;
    }
}

bool View::isReachableByTouch() const {
    for (const View* view = this; view; view = view->superview_)
        if (!view->userInteractionEnabled_)
            return false;
    return isVisible();
}

// Geometry -------------------------------------------------------------------------------------

void View::setFrame(Rect frame) {
    const bool resized = frame.size != frame_.size;
    frame_ = frame;
    // The bounds keep their origin, so a scrolled view stays scrolled. A move without a new size
    // needs no layout of the subviews.
    bounds_.size = frame.size;
    layer_->setFrame(frame);
    if (resized)
        setNeedsLayout();
}

void View::setBounds(Rect bounds) {
    // The centre is read before frame_ changes and stays fixed. A 100 by 50 frame at (0, 0) has
    // its centre at (50, 25), so bounds of 60 by 30 move the frame to (20, 10).
    const Point c = center();
    const bool resized = bounds.size != bounds_.size;
    bounds_ = bounds;
    frame_ = Rect({c.x - bounds.width() / 2, c.y - bounds.height() / 2}, bounds.size);
    layer_->setFrame(frame_);
    if (resized)
        setNeedsLayout();
}

Point View::center() const {
    return {frame_.minX() + frame_.width() / 2, frame_.minY() + frame_.height() / 2};
}

// Goes through the space of the top view, which is also the target when view is null. Both views
// must share a hierarchy for the result to mean anything.
Point View::convertTo(Point point, const View* view) const {
    const Point root = toRoot(this, point);
    return view ? view->convertFrom(root, nullptr) : root;
}

Point View::convertFrom(Point point, const View* view) const {
    Point root = view ? toRoot(view, point) : point;
    // toRoot only shifts points, so subtracting the place where this view's own (0, 0) lands
    // undoes it. If that is (10, -10), the root point (15, -5) becomes (5, 5).
    const Point origin = toRoot(this, {0, 0});
    return {root.x - origin.x, root.y - origin.y};
}

bool View::pointInside(Point point) const {
    return bounds_.contains(point);
}

// Takes a point in this view's bounds space and returns the deepest hit, front subviews first. A
// subview is not asked about points outside its superview, even where it sticks out. The result is
// null if no shared pointer owns the view.
std::shared_ptr<View> View::hitTest(Point point) {
    if (hidden_ || alpha_ < 0.01 || !userInteractionEnabled_ || !pointInside(point))
        return nullptr;
    auto subviews = subviews_;
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        const View& sub = **it;
        // The reverse of one toRoot step, from this view's space into the subview's.
        Point inner{point.x - sub.frame_.minX() + sub.bounds_.minX(),
                    point.y - sub.frame_.minY() + sub.bounds_.minY()};
        if (auto hit = (*it)->hitTest(inner))
            return hit;
    }
    return weak_from_this().lock();
}

// Responders -----------------------------------------------------------------------------------

bool View::isFirstResponder() const {
    auto* application = Application::existing();
    return application && application->firstResponder_.lock().get() == this;
}

bool View::becomeFirstResponder() {
    auto& application = Application::shared();
    if (isFirstResponder())
        return true;
    auto keep = weak_from_this().lock();
    // A view in the keyboard's window would take itself down with the keyboard it brings up.
    auto canBecome = [&] {
        // Tested twice: before the old responder is asked to resign, and again after its
        // callbacks.
        Window* window = this->window();
        return canBecomeFirstResponder() && window && window != application.keyboardWindow_.get();
    };
    if (!keep || !canBecome() || !shouldBecomeFirstResponder())
        return false;
    if (auto current = application.firstResponder(); current && current.get() != this) {
        if (!current->shouldResignFirstResponder())
            return false;
        if (application.firstResponder() == current) {
            // The keyboard stays up while focus moves from one field to the next.
            application.firstResponder_.reset();
            current->didResignFirstResponder();
        }
    }
    // The old responder's callback may already have given this view the focus.
    if (isFirstResponder())
        return true;
    // What the old responder was told may have moved focus or this view.
    if (application.firstResponder() || !canBecome()) {
        // The reset above bypassed setFirstResponder, so a failed move has to report the loss of
        // focus explicitly.
        if (!application.firstResponder())
            application.setFirstResponder(nullptr);
        return false;
    }
    application.setFirstResponder(this);
    didBecomeFirstResponder();
    // didBecomeFirstResponder may have passed the focus on, so the answer is read afresh.
    return isFirstResponder();
}

// Returns true if the view does not have the focus afterwards by this path, which includes not
// having had it. Only a refusal by shouldResignFirstResponder gives false.
bool View::resignFirstResponder() {
    if (!isFirstResponder())
        return true;
    auto keep = weak_from_this().lock();
    if (!shouldResignFirstResponder())
        return false;
    resignUnasked();
    return true;
}

// Gives up focus without asking shouldResignFirstResponder, which is how a forced endEditing
// overrides a refusal.
void View::resignUnasked() {
    if (!isFirstResponder())
        return;
    auto keep = weak_from_this().lock();
    Application::shared().setFirstResponder(nullptr);
    didResignFirstResponder();
}

bool View::endEditing(bool force) {
    auto* application = Application::existing();
    auto responder = application ? application->firstResponder() : nullptr;
    if (!responder || !responder->isDescendant(*this))
        return true;
    if (force)
        responder->resignUnasked();
    else
        responder->resignFirstResponder();
    // Read again, because a resigning view's callback may have focused another view in this
    // subtree.
    responder = application->firstResponder();
    return !responder || !responder->isDescendant(*this);
}

// Object association ---------------------------------------------------------------------------

void View::setAssociatedObject(const void* key, std::any value) {
    auto at = std::find_if(associated_.begin(), associated_.end(),
                           [key](const auto& entry) { return entry.first == key; });
    // The former value ends only after the store is consistent again: its end may reach here.
    std::any former;
    // An empty value removes the entry, so the store holds no empty values.
    if (at != associated_.end()) {
        former = std::move(at->second);
        if (value.has_value())
            at->second = std::move(value);
        else
            associated_.erase(at);
    } else if (value.has_value()) {
        associated_.emplace_back(key, std::move(value));
    }
}

// The pointer leads into the store itself and may dangle after the next setAssociatedObject.
const std::any* View::associatedObject(const void* key) const {
    auto at = std::find_if(associated_.begin(), associated_.end(),
                           [key](const auto& entry) { return entry.first == key; });
    return at == associated_.end() ? nullptr : &at->second;
}

// Layout ---------------------------------------------------------------------------------------

void View::setNeedsLayout() {
    // The flag is set even outside a window. Adding the tree to one later queues a pass that finds
    // it.
    needsLayout_ = true;
    scheduleLayoutIfInWindow();
}

void View::scheduleLayoutIfInWindow() {
    Window* window = this->window();
    // The queued block owns the token and the window only watches it, so a live token means a pass
    // is waiting and further requests join it. If the block is dropped unrun, the token expires
    // and the next request can queue again.
    if (!window || !window->pendingLayout_.expired())
        return;
    auto token = std::make_shared<int>(0);
    window->pendingLayout_ = token;
    std::weak_ptr<View> weak = window->weak_from_this();
    if (weak.expired())
        return;
    MainLoop::main().async([weak, token] {
        if (auto window = std::static_pointer_cast<Window>(weak.lock())) {
            // Cleared before the pass, so that requests made during it can queue another.
            window->pendingLayout_.reset();
            window->layoutIfNeeded();
        }
    });
}

void View::layoutIfNeeded() {
    if (needsLayout_) {
        // Cleared first, so a request made while laying out survives for the next pass.
        needsLayout_ = false;
        // Holds the controller while its callbacks and layoutSubviews run.
        auto controller = controller_ ? controller_->weak_from_this().lock() : nullptr;
        if (controller_)
            controller_->viewWillLayoutSubviews();
        layoutSubviews();
        if (controller_)
            controller_->viewDidLayoutSubviews();
    }
    // The walk goes on below a view that needs no layout itself, because a flagged subview does
    // not flag its ancestors. Superviews come first, so subviews see their new sizes.
    auto subviews = subviews_;
    for (auto& subview : subviews)
        subview->layoutIfNeeded();
}

// Constraints ----------------------------------------------------------------------------------

std::vector<ConstraintPtr> View::constraintsInvolving() const {
    std::vector<ConstraintPtr> found;
    for (const auto& weak : involved_)
        if (auto constraint = weak.lock(); constraint && constraint->isActive())
            found.push_back(constraint);
    return found;
}

float View::contentHuggingPriority(LayoutAxis axis) const {
    return hugging_[int(axis)];
}
void View::setContentHuggingPriority(float priority, LayoutAxis axis) {
    hugging_[int(axis)] = priority;
}
float View::contentCompressionResistancePriority(LayoutAxis axis) const {
    return compression_[int(axis)];
}
void View::setContentCompressionResistancePriority(float priority, LayoutAxis axis) {
    compression_[int(axis)] = priority;
}

// Gesture recognisers --------------------------------------------------------------------------

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    if (!recognizer || recognizer->view_ == this)
        return;
    // A recogniser belongs to one view at a time, so it leaves the former one first.
    if (recognizer->view_)
        recognizer->view_->removeGestureRecognizer(*recognizer);
    recognizer->view_ = this;
    recognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer& recognizer) {
    auto at = std::find_if(recognizers_.begin(), recognizers_.end(),
                           [&](const auto& r) { return r.get() == &recognizer; });
    if (at == recognizers_.end())
        return;
    (*at)->view_ = nullptr;
    // This may release the last owner, so the recogniser must not be used afterwards.
    recognizers_.erase(at);
}

// Animations -----------------------------------------------------------------------------------

void View::animate(double duration, std::function<void()> animations,
                   std::function<void(bool)> completion) {
    animate(duration, 0, {}, std::move(animations), std::move(completion));
}

// Runs the changes at once, without steps in between; the delay holds back only the completion. A
// duration of 0.3 with a delay of 0.1 completes after 0.4, and negative values count as 0. The
// completion runs from the main loop and receives true.
void View::animate(double duration, double delay, AnimationOptions options,
                   std::function<void()> animations, std::function<void(bool)> completion) {
    animationLog().push_back({duration, delay, options.curve});
    if (animations)
        animations();
    if (completion)
        MainLoop::main().asyncAfter(std::max(0.0, delay) + std::max(0.0, duration),
                                    [completion = std::move(completion)] { completion(true); });
}

// Returns the live log, which later animations extend and resetAnimations empties.
const std::vector<View::AnimationRecord>& View::startedAnimations() {
    return animationLog();
}

void View::resetAnimations() {
    animationLog().clear();
}

} // namespace tessaline::platform::ui
