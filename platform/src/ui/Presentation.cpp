// Modal presentation and dismissal.
#include "tessaline/platform/Console.hpp"
#include "tessaline/platform/NotificationCenter.hpp"
#include "tessaline/platform/dispatch/MainLoop.hpp"
#include "tessaline/platform/ui/Application.hpp"
#include "tessaline/platform/ui/PresentationController.hpp"

#include <algorithm>

namespace tessaline::platform::ui {

namespace {
void postPresentationsDidChange() {
    NotificationCenter::defaultCenter().post(ViewController::presentationsDidChangeNotification);
}

// The view a presentation happens in, over everything presented before it.
class TransitionView : public View {
public:
    using View::View;
};
} // namespace

// The style is read once here, and a null presented controller counts as fullScreen.
PresentationController::PresentationController(const std::shared_ptr<ViewController>& presented,
                                               const std::shared_ptr<ViewController>& presenting)
    : presented_(presented), presenting_(presenting),
      style_(presented ? presented->modalPresentationStyle() : ModalPresentationStyle::fullScreen) {
}

// Null once the presented controller is gone; ModalTransition::present then adds no view to the
// container.
ViewPtr PresentationController::presentedView() const {
    auto presented = presented_.lock();
    return presented ? presented->view() : nullptr;
}

Rect PresentationController::frameOfPresentedViewInContainerView() const {
    return containerView_ ? containerView_->bounds() : Rect{};
}

// For the other styles the presenter stays in its superview and gets no appearance calls from the
// transition.
bool PresentationController::shouldRemovePresentersView() const {
    return style_ == ModalPresentationStyle::fullScreen ||
           style_ == ModalPresentationStyle::currentContext;
}

// The alongside block runs at once, inside this call, while the completion waits for finish.
// Passing a null alongside block is how present and dismiss queue work behind a running
// transition.
bool TransitionCoordinator::animateAlongsideTransition(Block alongside, Block completion) {
    if (alongside)
        alongside(*this);
    if (completion)
        completions_.push_back(std::move(completion));
    return true;
}

void TransitionCoordinator::finish(bool cancelled) {
    cancelled_ = cancelled;
    // Moved into a local first, so that a completion registering another one does not grow the
    // vector being walked.
    auto completions = std::move(completions_);
    completions_.clear();
    for (auto& completion : completions)
        completion(*this);
}

void TransitionContext::completeTransition(bool didComplete) {
    // The callback is dropped after its first use, so a second call ends here and a transition
    // cannot finish twice.
    if (!complete_)
        return;
    cancelled_ = !didComplete;
    // Emptied before the call, so that a callback which comes back here finds nothing to run. The
    // local keeps what the callback captured alive until it returns.
    auto complete = std::move(complete_);
    complete_ = nullptr;
    complete(didComplete);
}

// Carries out both directions of a modal transition on state kept in the controllers. The
// presenter's presented_ and the presented controller's presenting_ are set and cleared as a pair,
// and a set transitionCoordinator_ marks a transition under way. present and dismiss prepare
// everything, then hand run a finish closure that settles the state whichever way the transition
// ended.
struct ModalTransition {
    // Ends the transition through the animator when there is one, else on the clock.
    static void run(const std::shared_ptr<AnimatedTransitioning>& animator,
                    std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to,
                    const ViewPtr& container, bool animated, double duration,
                    std::function<void(bool)> finish) {
        // With an animator nothing here ends the transition: finish waits for the animator to call
        // completeTransition on the context, and until then the coordinator stays set and holds
        // back other presentations and dismissals.
        if (animator) {
            auto context = std::make_shared<TransitionContext>(
                std::move(from), std::move(to), container, animated, std::move(finish));
            animator->animateTransition(context);
        } else if (animated) {
            MainLoop::main().asyncAfter(duration, [finish] { finish(true); });
        } else {
            // Queued on the main loop although nothing is animated, so that finishing takes the
            // same route as after an animation.
            MainLoop::main().async([finish] { finish(true); });
        }
    }

    // Takes a presenter's view off screen, remembering where it was.
    static void hidePresenterView(ViewController& presenter) {
        const auto& view = presenter.view_;
        if (!view || !view->superview())
            return;
        View* superview = view->superview();
        auto at = std::find(superview->subviews().begin(), superview->subviews().end(), view);
        // Taken before the removal, while the view still has a place. In [A, V, B] the view V is
        // at 1, and inserting it at 1 into the remaining [A, B] puts it back between them.
        presenter.hiddenAtIndex_ = std::size_t(at - superview->subviews().begin());
        // A strong reference: the superview has to outlive the time its subview is hidden.
        presenter.hiddenFromSuperview_ = superview->weak_from_this().lock();
        view->removeFromSuperview();
    }

    static void restorePresenterView(ViewController& presenter) {
        // Moved out, so that a second restore finds nothing and does nothing; dismiss also reads
        // this field to learn whether the presenter was hidden.
        auto superview = std::move(presenter.hiddenFromSuperview_);
        presenter.hiddenFromSuperview_.reset();
        if (superview && presenter.view_)
            superview->insertSubview(presenter.view_, presenter.hiddenAtIndex_);
    }

    // Checks that the presentation may happen, links the two controllers, puts the view in a new
    // container and starts the transition. A refused request only prints a message: its completion
    // is not called.
    static void present(ViewController& source, std::shared_ptr<ViewController> presented,
                        bool animated, std::function<void()> completion) {
        if (!presented)
            return;
        if (presented->presenting_ || presented->parent_ || presented.get() == &source) {
            Console::print("Refused to present a controller that is already presented or "
                           "contained.");
            return;
        }
        // The context, which may be another controller than the source, becomes the presenter. All
        // state below is recorded on it, and the source is used just for the delegate's questions
        // and for asking again later.
        ViewController* context = source.presentationContext(presented->presentationStyle_);
        auto contextPtr = context->weak_from_this().lock();
        auto sourcePtr = source.weak_from_this().lock();
        // The closures below refer to the controllers through weak pointers, which need a
        // shared_ptr owner to lock.
        if (!contextPtr || !sourcePtr) {
            Console::print("Refused to present from a controller that no shared_ptr owns.");
            return;
        }
        if (context->presented_ && context->presented_->beingDismissed_ &&
            context->transitionCoordinator_) {
            // What is presented there is on its way out: present once it has gone (and its
            // dismissal's own completion has run), as a dismissal asked meanwhile waits.
            // Meanwhile it is pending, so that nobody else takes its turn.
            ++context->pendingPresentations_;
            postPresentationsDidChange();
            context->transitionCoordinator_->animateAlongsideTransition(
                nullptr, [weakContext = std::weak_ptr<ViewController>(contextPtr),
                          weakSource = source.weak_from_this(), presented, animated,
                          completion = std::move(completion)](TransitionCoordinator&) {
                    // Queued rather than run here because finish runs the coordinator's
                    // completions before the dismissal's own completion. If the dismissal was
                    // cancelled, the context still presents and the new attempt is refused.
                    MainLoop::main().async(
                        [weakContext, weakSource, presented, animated, completion] {
                            if (auto context = weakContext.lock())
                                --context->pendingPresentations_;
                            if (auto again = weakSource.lock())
                                ModalTransition::present(*again, presented, animated, completion);
                            // Also when it was refused after all: it no longer waits.
                            postPresentationsDidChange();
                        });
                });
            return;
        }
        // Reached when what is presented is staying, or when a transition is still running; this
        // request is not queued.
        if (context->presented_ || context->transitionCoordinator_) {
            Console::print("Refused to present: the presenting controller is already "
                           "presenting or in a transition.");
            return;
        }

        // The transitioning delegate is consulted for the custom style alone; other styles get the
        // plain controller and no animator.
        const bool custom = presented->presentationStyle_ == ModalPresentationStyle::custom;
        auto delegate = custom ? presented->transitioningDelegate() : nullptr;
        std::shared_ptr<PresentationController> controller =
            delegate ? delegate->presentationController(presented, contextPtr, sourcePtr) : nullptr;
        // Also covers a delegate that answers null.
        if (!controller)
            controller = std::make_shared<PresentationController>(presented, contextPtr);
        // Animators are asked for only for animated transitions.
        auto animator =
            delegate && animated
                ? delegate->animationControllerForPresented(presented, contextPtr, sourcePtr)
                : nullptr;

        // The links are in place before any callback below, so that code called during the
        // transition already sees who presents whom. finish later compares presented_ to find out
        // whether the presentation still stands.
        context->presented_ = presented;
        presented->presenting_ = context;
        presented->presentationController_ = controller;
        presented->beingPresented_ = true;
        postPresentationsDidChange();

        // The context's view may not exist or may be in no window, for example while it is itself
        // hidden under another presentation; the application's window then serves.
        Window* window = context->view_ ? context->view_->window() : nullptr;
        if (!window)
            window = &Application::shared().window();
        auto container = std::make_shared<TransitionView>(window->bounds());
        window->addSubview(container);
        // Must be set before the frame is asked for below: without a container the default
        // controller answers an empty rectangle.
        controller->containerView_ = container;

        // Asked with null because the TransitionContext is made later, in run.
        const double duration =
            animator ? animator->transitionDuration(nullptr) : kModalTransitionDuration;
        auto coordinator =
            std::make_shared<TransitionCoordinator>(animated, animated ? duration : 0, container);
        // Both ends share one coordinator, so that either controller can be asked for the running
        // transition.
        context->transitionCoordinator_ = coordinator;
        presented->transitionCoordinator_ = coordinator;

        controller->presentationTransitionWillBegin();
        // Asked once and captured by finish, so that each appearance transition begun on the
        // presenter is also ended, even if the controller would answer differently later.
        const bool removesPresenter = controller->shouldRemovePresentersView();
        presented->beginAppearanceTransition(true, animated);
        if (removesPresenter)
            context->beginAppearanceTransition(false, animated);
        if (auto view = controller->presentedView()) {
            view->setFrame(controller->frameOfPresentedViewInContainerView());
            // A presentation controller may have put the view inside a view of its own in
            // presentationTransitionWillBegin; it is then left where it is.
            if (!view->superview())
                container->addSubview(view);
        }
        // Laid out before run, so that an animator starts from views already in place.
        container->layoutIfNeeded();

        // The closure holds the controllers weakly, so that it does not by itself keep them alive
        // until the transition ends.
        std::weak_ptr<ViewController> weakPresented = presented;
        std::weak_ptr<ViewController> weakContext = contextPtr;
        auto finish = [weakPresented, weakContext, controller, coordinator, container,
                       removesPresenter, animated,
                       completion = std::move(completion)](bool completed) {
            auto presented = weakPresented.lock();
            auto context = weakContext.lock();
            // tearDownAbove clears presented_ without waiting for the transition, so finish can
            // arrive late. The coordinator is still finished, as cancelled, because queued work
            // waits on it; the caller's completion is not run.
            if (!presented || !context || context->presented_ != presented) {
                coordinator->finish(true); // torn down meanwhile
                return;
            }
            presented->beingPresented_ = false;
            controller->presentationTransitionDidEnd(completed);
            // Over before the appearance ends, so that what appears may present in turn.
            context->transitionCoordinator_.reset();
            presented->transitionCoordinator_.reset();
            if (completed) {
                presented->endAppearanceTransition();
                if (removesPresenter) {
                    context->endAppearanceTransition();
                    // Hidden at the end and not at the start, so that the presenter stays visible
                    // behind the incoming view during the animation.
                    hidePresenterView(*context);
                }
            } else {
                // The presented controller was told it was appearing, so a cancelled transition
                // turns it round with a full disappearance, and the presenter the other way,
                // before the links are undone.
                presented->beginAppearanceTransition(false, animated);
                presented->endAppearanceTransition();
                if (removesPresenter) {
                    context->beginAppearanceTransition(true, animated);
                    context->endAppearanceTransition();
                }
                container->removeFromSuperview();
                context->presented_.reset();
                presented->presenting_ = nullptr;
                presented->presentationController_.reset();
            }
            // The state is settled by now, so these callbacks may present or dismiss again. The
            // coordinator comes before the completion, which is why work queued on it goes through
            // the main loop to follow that completion.
            coordinator->finish(!completed);
            if (completed && completion)
                completion();
            postPresentationsDidChange();
        };
        run(animator, contextPtr, presented, container, animated, duration, std::move(finish));
    }

    // Removes at once whatever the controller or its children present, topmost first.
    static void tearDownAbove(ViewController& controller) {
        // A copy, since the appearance callbacks during the teardown may change the list of
        // children.
        auto children = controller.children_;
        for (auto& child : children)
            tearDownAbove(*child);
        auto presented = controller.presented_;
        if (!presented)
            return;
        // With A presenting B and B presenting C, a call for A first takes C off B and then B off
        // A.
        tearDownAbove(*presented);
        auto pc = presented->presentationController_;
        if (pc)
            pc->dismissalTransitionWillBegin();
        // Begun and ended back to back, without animation or coordinator: the whole teardown is
        // done when this returns.
        presented->beginAppearanceTransition(false, false);
        presented->endAppearanceTransition();
        restorePresenterView(controller);
        if (pc) {
            pc->dismissalTransitionDidEnd(true);
            if (pc->containerView_)
                pc->containerView_->removeFromSuperview();
        }
        // Clearing this makes a finish still on its way see that it was overtaken. Dropping the
        // coordinator here does not run its completions; that late finish does.
        controller.presented_.reset();
        controller.transitionCoordinator_.reset();
        // A plain pointer that keeps nothing alive, so it must not outlast the link.
        presented->presenting_ = nullptr;
        presented->transitionCoordinator_.reset();
        presented->presentationController_.reset();
        presented->beingPresented_ = presented->beingDismissed_ = false;
        postPresentationsDidChange();
    }

    static void dismiss(ViewController& source, bool animated, std::function<void()> completion) {
        ViewController* context = nullptr;
        // The nearest controller that presents something wins, starting at the source and going up
        // its parents; failing that, the nearest one that is itself presented is dismissed. With A
        // presenting B and B presenting C, a dismissal asked of B or C removes C, and one asked of
        // A removes B and C.
        for (ViewController* c = &source; c && !context; c = c->parent_)
            if (c->presented_)
                context = c;
        for (ViewController* c = &source; c && !context; c = c->parent_)
            if (c->presenting_)
                context = c->presenting_;
        // Nothing to dismiss counts as done, so the completion still runs, directly.
        if (!context) {
            if (completion)
                completion();
            return;
        }
        if (context->transitionCoordinator_) {
            // Asked again once the transition has ended (and its own completion has run), so
            // that a result coming while a controller still slides in can dismiss it.
            context->transitionCoordinator_->animateAlongsideTransition(
                nullptr, [weakSource = source.weak_from_this(), animated,
                          completion = std::move(completion)](TransitionCoordinator&) {
                    // If the source is gone by then there is nothing left to ask, but its
                    // completion is still called.
                    MainLoop::main().async([weakSource, animated, completion] {
                        if (auto again = weakSource.lock())
                            dismiss(*again, animated, completion);
                        else if (completion)
                            completion();
                    });
                });
            return;
        }
        auto contextPtr = context->weak_from_this().lock();
        auto victim = context->presented_;
        // Recorded first: whoever hears that what it presents has gone knows it is leaving too.
        victim->beingDismissed_ = true;
        // Whatever the victim presents goes at once, so that a single transition, the victim's
        // own, is left to animate.
        tearDownAbove(*victim);

        auto controller = victim->presentationController_;
        const bool custom = victim->presentationStyle_ == ModalPresentationStyle::custom;
        auto delegate = custom ? victim->transitioningDelegate() : nullptr;
        auto animator =
            delegate && animated ? delegate->animationControllerForDismissed(victim) : nullptr;
        ViewPtr container = controller ? controller->containerView_ : nullptr;
        const double duration =
            animator ? animator->transitionDuration(nullptr) : kModalTransitionDuration;
        auto coordinator =
            std::make_shared<TransitionCoordinator>(animated, animated ? duration : 0, container);
        context->transitionCoordinator_ = coordinator;
        victim->transitionCoordinator_ = coordinator;
        victim->beingDismissed_ = true;

        if (controller)
            controller->dismissalTransitionWillBegin();
        victim->beginAppearanceTransition(false, animated);
        // Decided by whether the view was really hidden, not by the style, and captured so that
        // finish ends what is begun here.
        const bool restoresPresenter = context->hiddenFromSuperview_ != nullptr;
        if (restoresPresenter) {
            context->beginAppearanceTransition(true, animated);
            // Back in place before the animation starts, so that the presenter is there to be
            // uncovered.
            restorePresenterView(*context);
            if (context->view_)
                context->view_->layoutIfNeeded();
        }

        std::weak_ptr<ViewController> weakContext = contextPtr;
        // Holds the victim strongly, unlike the closure in present: the context may let go of it
        // before the transition ends.
        auto finish = [weakContext, victim, controller, coordinator, container, restoresPresenter,
                       animated, completion = std::move(completion)](bool completed) {
            auto context = weakContext.lock();
            // Cleared ahead of the check below, so that the victim does not stay marked as leaving
            // when the context is gone or presents something else.
            victim->beingDismissed_ = false;
            victim->transitionCoordinator_.reset();
            if (!context || context->presented_ != victim) {
                coordinator->finish(true);
                return;
            }
            context->transitionCoordinator_.reset();
            if (controller)
                controller->dismissalTransitionDidEnd(completed);
            if (completed) {
                victim->endAppearanceTransition();
                if (restoresPresenter)
                    context->endAppearanceTransition();
                if (container)
                    container->removeFromSuperview();
                context->presented_.reset();
                victim->presenting_ = nullptr;
                victim->presentationController_.reset();
            } else {
                // A cancelled dismissal leaves the links as they were: the victim appears again,
                // the presenter is hidden once more and the caller's completion is not run.
                victim->beginAppearanceTransition(true, animated);
                victim->endAppearanceTransition();
                if (restoresPresenter) {
                    context->beginAppearanceTransition(false, animated);
                    context->endAppearanceTransition();
                    hidePresenterView(*context);
                }
            }
            coordinator->finish(!completed);
            if (completed && completion)
                completion();
            postPresentationsDidChange();
        };
        // The victim is where the transition comes from and the context where it goes, the reverse
        // of present.
        run(animator, victim, contextPtr, container, animated, duration, std::move(finish));
    }
};

void ViewController::present(std::shared_ptr<ViewController> controller, bool animated,
                             std::function<void()> completion) {
    ModalTransition::present(*this, std::move(controller), animated, std::move(completion));
}

void ViewController::dismiss(bool animated, std::function<void()> completion) {
    ModalTransition::dismiss(*this, animated, std::move(completion));
}

} // namespace tessaline::platform::ui
