#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/ui/View.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace tessaline::platform::ui {

/// The length of an animated presentation or dismissal without an animator of its own.
inline constexpr double kModalTransitionDuration = 0.3;

/// Manages one modal presentation: its container view, the presented view's frame and the
/// chrome around it. Subclass it for a custom presentation.
class TESSALINE_PLATFORM_EXPORT PresentationController
    : public std::enable_shared_from_this<PresentationController> {
public:
    PresentationController(const std::shared_ptr<ViewController>& presented,
                           const std::shared_ptr<ViewController>& presenting);
    virtual ~PresentationController() = default;

    std::shared_ptr<ViewController> presentedViewController() const { return presented_.lock(); }
    std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }
    /// The view the transition happens in; it exists from the start of the presentation until
    /// the end of the dismissal.
    const ViewPtr& containerView() const { return containerView_; }

    /// The view that is presented: the presented controller's view.
    virtual ViewPtr presentedView() const;
    /// The presented view's frame; the container's bounds unless overridden.
    virtual Rect frameOfPresentedViewInContainerView() const;
    /// Whether the presenter's view leaves the screen once the presentation ends; true for the
    /// full-screen and current-context styles.
    virtual bool shouldRemovePresentersView() const;

    virtual void presentationTransitionWillBegin() {}
    virtual void presentationTransitionDidEnd(bool /*completed*/) {}
    virtual void dismissalTransitionWillBegin() {}
    virtual void dismissalTransitionDidEnd(bool /*completed*/) {}

private:
    friend struct ModalTransition;
    std::weak_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    ModalPresentationStyle style_;
    ViewPtr containerView_;
};

/// The transition under way: its animation facts, and actions to run alongside and after it.
class TESSALINE_PLATFORM_EXPORT TransitionCoordinator {
public:
    using Block = std::function<void(TransitionCoordinator&)>;

    TransitionCoordinator(bool animated, double duration, ViewPtr container)
        : animated_(animated), duration_(duration), container_(std::move(container)) {}

    /// Runs `alongside` at once (its changes are the animation's targets) and `completion`
    /// when the transition ends. Answers true.
    bool animateAlongsideTransition(Block alongside, Block completion = nullptr);

    bool isAnimated() const { return animated_; }
    double transitionDuration() const { return duration_; }
    bool isCancelled() const { return cancelled_; }
    const ViewPtr& containerView() const { return container_; }

private:
    friend struct ModalTransition;
    void finish(bool cancelled);

    bool animated_;
    double duration_;
    ViewPtr container_;
    bool cancelled_ = false;
    std::vector<Block> completions_;
};

/// What a custom animator gets: the controllers, the container and the way to end.
class TESSALINE_PLATFORM_EXPORT TransitionContext
    : public std::enable_shared_from_this<TransitionContext> {
public:
    enum class Key { from, to };

    TransitionContext(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to,
                      ViewPtr container, bool animated, std::function<void(bool)> complete)
        : from_(std::move(from)), to_(std::move(to)), container_(std::move(container)),
          animated_(animated), complete_(std::move(complete)) {}

    std::shared_ptr<ViewController> viewController(Key key) const {
        return key == Key::from ? from_ : to_;
    }
    const ViewPtr& containerView() const { return container_; }
    bool isAnimated() const { return animated_; }
    bool transitionWasCancelled() const { return cancelled_; }
    /// Ends the transition; only the first call counts.
    void completeTransition(bool didComplete);

private:
    std::shared_ptr<ViewController> from_;
    std::shared_ptr<ViewController> to_;
    ViewPtr container_;
    bool animated_;
    bool cancelled_ = false;
    std::function<void(bool)> complete_;
};

/// Animates a transition; it must call completeTransition on the context when done.
class TESSALINE_PLATFORM_EXPORT AnimatedTransitioning {
public:
    virtual ~AnimatedTransitioning() = default;
    virtual double transitionDuration(const TransitionContext* context) = 0;
    /// Keep the context (it is shared) until calling completeTransition.
    virtual void animateTransition(const std::shared_ptr<TransitionContext>& context) = 0;
};

/// Supplies the objects of a custom presentation; every answer may be none (the defaults).
class TESSALINE_PLATFORM_EXPORT TransitioningDelegate {
public:
    virtual ~TransitioningDelegate() = default;
    virtual std::shared_ptr<PresentationController>
    presentationController(const std::shared_ptr<ViewController>& /*presented*/,
                           const std::shared_ptr<ViewController>& /*presenting*/,
                           const std::shared_ptr<ViewController>& /*source*/) {
        return nullptr;
    }
    virtual std::shared_ptr<AnimatedTransitioning>
    animationControllerForPresented(const std::shared_ptr<ViewController>& /*presented*/,
                                    const std::shared_ptr<ViewController>& /*presenting*/,
                                    const std::shared_ptr<ViewController>& /*source*/) {
        return nullptr;
    }
    virtual std::shared_ptr<AnimatedTransitioning>
    animationControllerForDismissed(const std::shared_ptr<ViewController>& /*dismissed*/) {
        return nullptr;
    }
};

} // namespace tessaline::platform::ui
