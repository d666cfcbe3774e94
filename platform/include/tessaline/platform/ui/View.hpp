#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/ui/Color.hpp>
#include <tessaline/platform/ui/Geometry.hpp>
#include <tessaline/platform/ui/Layer.hpp>
#include <tessaline/platform/ui/LayoutConstraint.hpp>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::platform {
class TestHooks;
}

namespace tessaline::platform::ui {

class GestureRecognizer;
class ViewController;
class Window;

enum class ContentMode { scaleToFill, scaleAspectFit, scaleAspectFill, center };

/// A rectangle on screen that holds ordered subviews. Headless: nothing is drawn, every property
/// is readable back. Owned by shared_ptr; a view may build its subviews in its constructor (the
/// superview link is a plain back pointer that the superview keeps valid). Main thread only.
class TESSALINE_PLATFORM_EXPORT View : public std::enable_shared_from_this<View> {
public:
    explicit View(Rect frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    static std::shared_ptr<View> create(Rect frame = {}) { return std::make_shared<View>(frame); }

    // Hierarchy: subviews back to front.
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    /// The view this one is in; it does not keep that view alive.
    View* superview() const { return superview_; }
    /// Adds the view in front of the others, taking it from its former superview.
    void addSubview(std::shared_ptr<View> view);
    /// Inserts at the index (clamped to the end), taking it from its former superview.
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    void bringSubviewToFront(const View& view);
    /// Leaves the superview; constraints between this subtree and views outside it go too.
    void removeFromSuperview();
    bool isDescendant(const View& ancestor) const;
    /// The window this view is in, when it is on screen.
    Window* window() const;

    // Appearance.
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha) { alpha_ = alpha; }
    const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
    virtual void setBackgroundColor(std::optional<Color> color) { backgroundColor_ = color; }
    /// The tint colour set on this view, else the one inherited from the nearest superview.
    std::optional<Color> tintColor() const;
    void setTintColor(std::optional<Color> color) { tintColor_ = color; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
    const AffineTransform& transform() const { return transform_; }
    void setTransform(const AffineTransform& transform) { transform_ = transform; }
    Layer& layer() const { return *layer_; }
    std::shared_ptr<Layer> layerPtr() const { return layer_; }

    // Touches.
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    /// Whether the view is on screen: in a window, with it and every superview shown
    /// (not hidden, alpha of at least 0.01).
    bool isVisible() const;
    /// Whether a touch can reach it: visible, and it and every superview take touches.
    bool isReachableByTouch() const;
    /// Whether the view takes a touch only while no other view of the window is being touched.
    /// Recorded and read back: the headless window delivers one touch at a time anyway.
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }

    // Geometry: the frame is in the superview's space, the bounds in the view's own.
    Rect frame() const { return frame_; }
    void setFrame(Rect frame);
    Rect bounds() const { return bounds_; }
    void setBounds(Rect bounds);
    Point center() const;
    /// A point of this view's space in the other view's space (nullptr: the window's).
    Point convertTo(Point point, const View* view) const;
    /// A point of the other view's space (nullptr: the window's) in this view's space.
    Point convertFrom(Point point, const View* view) const;
    virtual bool pointInside(Point point) const;
    /// The deepest visible, touchable view that contains the point (in this view's space),
    /// front views first; none when the point is outside or the view takes no touches.
    virtual std::shared_ptr<View> hitTest(Point point);

    // Responders: at most one view of the application is first responder, the one that takes
    // typing (Application::firstResponder()).
    /// Whether the view may ever become first responder; false for a plain view.
    virtual bool canBecomeFirstResponder() const { return false; }
    /// Makes the view first responder: it must be in a window (not the keyboard's) and able
    /// to; then it is asked (shouldBecomeFirstResponder), the current responder resigns (asked,
    /// then told), and the view is told. Answers whether the view is first responder afterwards.
    virtual bool becomeFirstResponder();
    /// Asks (shouldResignFirstResponder), then stops being first responder and is told. Answers
    /// whether the view is no longer first responder (true when it was not).
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    /// Resigns the first responder when it is this view or inside it; `force` resigns without
    /// asking. Answers whether no first responder remains inside the view.
    bool endEditing(bool force);

    // Object association: a value the view keeps, under a key private to whoever sets it (the
    // address of a static of theirs). Setting an empty value removes it.
    void setAssociatedObject(const void* key, std::any value);
    /// The value kept under the key, or none.
    const std::any* associatedObject(const void* key) const;

    // Layout: no solver runs; a pass calls the hooks top-down. A view in a window that needs
    // layout gets a pass on the next main-loop turn.
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    void setNeedsUpdateConstraints() { needsUpdateConstraints_ = true; }
    bool needsUpdateConstraints() const { return needsUpdateConstraints_; }
    /// Tells the layout that the view's own size may have changed. Counted, so that a test can
    /// see each call; the size itself comes from recorded constraints (no solver).
    void invalidateIntrinsicContentSize() { ++intrinsicContentSizeInvalidations_; }
    int intrinsicContentSizeInvalidations() const { return intrinsicContentSizeInvalidations_; }

    // Constraints (recorded only).
    LayoutAnchor leftAnchor() { return {this, LayoutAttribute::left}; }
    LayoutAnchor rightAnchor() { return {this, LayoutAttribute::right}; }
    LayoutAnchor leadingAnchor() { return {this, LayoutAttribute::leading}; }
    LayoutAnchor trailingAnchor() { return {this, LayoutAttribute::trailing}; }
    LayoutAnchor topAnchor() { return {this, LayoutAttribute::top}; }
    LayoutAnchor bottomAnchor() { return {this, LayoutAttribute::bottom}; }
    LayoutAnchor widthAnchor() { return {this, LayoutAttribute::width}; }
    LayoutAnchor heightAnchor() { return {this, LayoutAttribute::height}; }
    LayoutAnchor centerXAnchor() { return {this, LayoutAttribute::centerX}; }
    LayoutAnchor centerYAnchor() { return {this, LayoutAttribute::centerY}; }
    /// An anchor of the view's safe area.
    LayoutAnchor safeAreaAnchor(LayoutAttribute attribute) { return {this, attribute, true}; }
    /// The active constraints whose first item is this view.
    const std::vector<ConstraintPtr>& constraints() const { return constraints_; }
    /// Every active constraint that involves this view, as first or second item.
    std::vector<ConstraintPtr> constraintsInvolving() const;
    /// The smallest size the recorded constraints give the view, without a solver: the
    /// distance between its edges along the chains of equal edge constraints (multiplier 1)
    /// within its subtree, each view spanning its own constant size (equal, or at least). On
    /// each axis, higher priorities place an edge first; inequalities between edges and text
    /// metrics play no part. An axis whose far edge no chain reaches fits in 0.
    Size compressedFittingSize() const;
    float contentHuggingPriority(LayoutAxis axis) const;
    void setContentHuggingPriority(float priority, LayoutAxis axis);
    float contentCompressionResistancePriority(LayoutAxis axis) const;
    void setContentCompressionResistancePriority(float priority, LayoutAxis axis);

    // Gesture recognisers.
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return recognizers_;
    }

    /// The type's unqualified name ("Label", "MessageView"), for dumps and messages.
    std::string typeName() const;

    /// The controller whose root view this is, if any.
    ViewController* viewController() const { return controller_; }

    // What a screen dump shows of the view besides its type: its text (a label's, a button's
    // title) and short facts ("disabled", "image=icoClose").
    virtual std::optional<std::string> debugText() const { return std::nullopt; }
    virtual std::vector<std::string> debugAttributes() const { return {}; }

    // View animations: the block runs at once; the completion runs on the main loop after
    // delay + duration on the process clock, with finished true.
    struct AnimationOptions {
        enum class Curve { easeInOut, easeIn, easeOut, linear };
        Curve curve = Curve::easeInOut;
    };
    struct AnimationRecord {
        double duration;
        double delay;
        AnimationOptions::Curve curve;
    };
    static void animate(double duration, std::function<void()> animations,
                        std::function<void(bool)> completion = nullptr);
    static void animate(double duration, double delay, AnimationOptions options,
                        std::function<void()> animations,
                        std::function<void(bool)> completion = nullptr);
    /// The view animations started since the last reset, oldest first.
    static const std::vector<AnimationRecord>& startedAnimations();

protected:
    /// For a subclass whose backing layer is of another class (a gradient layer): makes `layer`
    /// the view's layer, with the frame, corner, border, clipping and sublayers of the one it
    /// replaces. Meant for the subclass's constructor, before anything animates the layer.
    void replaceLayer(std::shared_ptr<Layer> layer);

    // Responder hooks: asked before the view becomes or stops being first responder (a forced
    // end of editing does not ask), told after.
    virtual bool shouldBecomeFirstResponder() { return true; }
    virtual bool shouldResignFirstResponder() { return true; }
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}

    virtual void willMoveToSuperview(View* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void didAddSubview(View& /*subview*/) {}
    virtual void willRemoveSubview(View& /*subview*/) {}

private:
    friend class tessaline::platform::TestHooks;
    static void resetAnimations();
    friend class ViewController;
    friend class LayoutConstraint;

    void detachFromSuperview();
    void scheduleLayoutIfInWindow();
    /// Stops being first responder without being asked; told.
    void resignUnasked();

    std::vector<std::shared_ptr<View>> subviews_;
    View* superview_ = nullptr;
    ViewController* controller_ = nullptr;
    bool hidden_ = false;
    double alpha_ = 1;
    std::optional<Color> backgroundColor_;
    std::optional<Color> tintColor_;
    ContentMode contentMode_ = ContentMode::scaleToFill;
    AffineTransform transform_;
    bool userInteractionEnabled_ = true;
    bool exclusiveTouch_ = false;
    int intrinsicContentSizeInvalidations_ = 0;
    Rect frame_;
    Rect bounds_;
    bool needsLayout_ = true;
    bool needsUpdateConstraints_ = false;
    std::shared_ptr<Layer> layer_;
    std::vector<ConstraintPtr> constraints_;
    std::vector<std::weak_ptr<LayoutConstraint>> involved_;
    float hugging_[2] = {250, 250};
    float compression_[2] = {750, 750};
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    std::vector<std::pair<const void*, std::any>> associated_;
};

using ViewPtr = std::shared_ptr<View>;

} // namespace tessaline::platform::ui
