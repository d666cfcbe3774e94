/*
 * Checks presenting and dismissing controllers over one another: a bottom sheet with its own
 * presentation controller and dismissal animator, requests made while a transition is running, and
 * the notifications posted about changes. The fixture's delegate hands out the sheet and the
 * animator. The sheet's callbacks and the tests' completions write to one log, whose order is
 * compared. Transitions follow the time_ clock, so a test asks for a change, looks at the state in
 * between, and then advances time to its end.
 */
#include "UITestSupport.hpp"

#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/NotificationCenter.hpp>
#include <tessaline/platform/ui/PresentationController.hpp>
#include <tessaline/testing/UIDriver.hpp>

namespace {

using namespace tessaline::platform::ui;
using uitest::Log;
using uitest::take;

class PresentationTest : public uitest::UITest {
protected:
    // A bottom sheet 460 points high over a dimming view that fades with the transition.
    struct Sheet : PresentationController {
        Sheet(const ViewControllerPtr& presented, const ViewControllerPtr& presenting,
              std::shared_ptr<Log> log)
            : PresentationController(presented, presenting), log(std::move(log)) {}
        // Full width, against the bottom edge. In a container 375 wide and 667 high, the top is at
        // 667 - 460 = 207.
        Rect frameOfPresentedViewInContainerView() const override {
            const Rect bounds = containerView()->bounds();
            return {0, bounds.height() - 460, bounds.width(), 460};
        }
        void presentationTransitionWillBegin() override {
            // Logged because the coordinator belongs to a running transition: the line shows that
            // one is there by the time this callback runs.
            auto coordinator = presentingViewController()->transitionCoordinator();
            log->push_back(std::string("willBegin coordinator=") + (coordinator ? "yes" : "no"));
            // Starts transparent, which gives the block that runs alongside the transition
            // something to fade in from.
            dimming->setAlpha(0);
            containerView()->addSubview(dimming);
            // The sheet's view goes inside the dimming view, not beside it, so the dimming view is
            // its superview.
            dimming->addSubview(presentedView());
            coordinator->animateAlongsideTransition([this](auto&) { dimming->setAlpha(1); });
        }
        void presentationTransitionDidEnd(bool completed) override {
            log->push_back(completed ? "didEnd" : "didEnd(cancelled)");
        }
        void dismissalTransitionWillBegin() override {
            // The first block runs with the transition, the second after it. In the log the second
            // follows the line from dismissalTransitionDidEnd().
            presentingViewController()->transitionCoordinator()->animateAlongsideTransition(
                [this](auto&) { dimming->setAlpha(0); },
                [this](auto&) { log->push_back("alongside dismissal done"); });
        }
        void dismissalTransitionDidEnd(bool completed) override {
            log->push_back(completed ? "dismissal didEnd" : "dismissal didEnd(cancelled)");
        }
        std::shared_ptr<Log> log;
        ViewPtr dimming = View::create();
    };

    // Slides the sheet down in 0.4 s, then completes.
    struct SlideDown : AnimatedTransitioning {
        // The same 0.4 s as the animation below, and the time the tests let pass for a dismissal
        // of the sheet.
        double transitionDuration(const TransitionContext*) override { return 0.4; }
        void animateTransition(const std::shared_ptr<TransitionContext>& context) override {
            // In a dismissal the controller under the key `from` is the one going away, so this is
            // the sheet's view.
            auto view = context->viewController(TransitionContext::Key::from)->view();
            View::animate(
                0.4,
                [view] {
                    // A top of 800 lies below the bottom edge of a screen 667 high, so the sheet
                    // ends fully out of sight.
                    view->setFrame({0, 800, view->frame().width(), 460});
                },
                [context](bool) {
                    // Tells the context that the transition is over, with true unless it was
                    // cancelled. The lambda holds the context, which therefore lives until the
                    // animation has finished.
                    context->completeTransition(!context->transitionWasCancelled());
                });
        }
    };

    struct Delegate : TransitioningDelegate {
        explicit Delegate(std::shared_ptr<Log> log) : log(std::move(log)) {}
        std::shared_ptr<PresentationController>
        presentationController(const ViewControllerPtr& presented,
                               const ViewControllerPtr& presenting,
                               const ViewControllerPtr&) override {
            // Kept as well as returned, so that tests can examine the sheet in use. Each
            // presentation makes a new one.
            sheet = std::make_shared<Sheet>(presented, presenting, log);
            return sheet;
        }
        // Only the dismissal gets an animator from this delegate. The tests therefore wait
        // kModalTransitionDuration for the sheet to come and 0.4 s for it to go.
        std::shared_ptr<AnimatedTransitioning>
        animationControllerForDismissed(const ViewControllerPtr&) override {
            return std::make_shared<SlideDown>();
        }
        std::shared_ptr<Log> log;
        std::shared_ptr<Sheet> sheet;
    };

    void SetUp() override {
        Application::shared().setRootViewController(host_);
        // The custom style and the delegate go together: they have to be in place before a test
        // presents, or the sheet would not be used.
        sheetController_->setModalPresentationStyle(ModalPresentationStyle::custom);
        sheetController_->setTransitioningDelegate(delegate_);
    }

    std::shared_ptr<Log> log_ = std::make_shared<Log>();
    ViewControllerPtr host_ = ViewController::create();
    ViewControllerPtr sheetController_ = ViewController::create();
    std::shared_ptr<Delegate> delegate_ = std::make_shared<Delegate>(log_);
};

TEST_F(PresentationTest, CustomPresentationUsesItsControllerAndDismissalAnimator) {
    host_->present(sheetController_, true, [log = log_] { log->push_back("presented"); });
    ASSERT_TRUE(delegate_->sheet);
    EXPECT_EQ(sheetController_->presentationController(), delegate_->sheet);
    // No time has passed yet. Frame and alpha already hold their final values, while didEnd and
    // the completion wait for the clock.
    EXPECT_EQ(sheetController_->view()->frame(), (Rect{0, 207, 375, 460}));
    EXPECT_EQ(sheetController_->view()->superview(), delegate_->sheet->dimming.get());
    EXPECT_EQ(delegate_->sheet->dimming->alpha(), 1);
    EXPECT_TRUE(host_->view()->isVisible()); // custom: the presenter stays
    time_.advance(kModalTransitionDuration);
    EXPECT_EQ(take(log_), (Log{"willBegin coordinator=yes", "didEnd", "presented"}));
    // The coordinator goes with the transition it belongs to.
    EXPECT_FALSE(host_->transitionCoordinator());

    bool dismissed = false;
    host_->dismiss(true, [&] { dismissed = true; });
    EXPECT_EQ(delegate_->sheet->dimming->alpha(), 0);
    // At 0.39 s of 0.4 the frame already reads 800, but the completion has not run. The last 0.01
    // s brings it.
    time_.advance(0.39);
    EXPECT_FALSE(dismissed);
    EXPECT_EQ(sheetController_->view()->frame().minY(), 800);
    time_.advance(0.01);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(take(log_), (Log{"dismissal didEnd", "alongside dismissal done"}));
    EXPECT_FALSE(sheetController_->view()->window());
    EXPECT_EQ(host_->presentedViewController(), nullptr);
}

TEST_F(PresentationTest, DismissingALowerPresentationRemovesEverythingAboveIt) {
    auto dialog = ViewController::create();
    dialog->setModalPresentationStyle(ModalPresentationStyle::overCurrentContext);
    dialog->setModalTransitionStyle(ModalTransitionStyle::crossDissolve);
    host_->present(sheetController_, false);
    // Lets the sheet settle before it presents in turn, so that the test deals with two finished
    // presentations.
    time_.runUntilIdle();
    sheetController_->present(dialog, false);
    time_.runUntilIdle();
    EXPECT_EQ(tessaline::testing::UIDriver().presentedController(), dialog);

    // Asked of the lowest presenter, so the sheet and the dialog above it both go. The dialog is
    // detached before the call returns.
    host_->dismiss(false);
    EXPECT_EQ(dialog->presentingViewController(), nullptr); // at once, without animation
    EXPECT_FALSE(dialog->view()->window());
    time_.runUntilIdle();
    EXPECT_EQ(tessaline::testing::UIDriver().presentedController(), nullptr);
}

TEST_F(PresentationTest, ADismissalAskedDuringATransitionIsCarriedOutWhenItEnds) {
    // Console output is captured to show that the waiting requests cause no message.
    tessaline::platform::Console::beginCapture();
    host_->present(sheetController_, true, [log = log_] { log->push_back("presented"); });
    // Twice, as a host may ask: neither is refused.
    host_->dismiss(true, [log = log_] { log->push_back("dismissed"); });
    // Asked of the sheet itself and not of its presenter. Both requests lead to the same
    // dismissal, and each has its completion run.
    sheetController_->dismiss(true, [log = log_] { log->push_back("dismissed again"); });
    EXPECT_EQ(host_->presentedViewController(), sheetController_) << "still sliding up";

    time_.advance(kModalTransitionDuration);
    // The presentation completes in full first. The waiting dismissal then starts within the same
    // step, which the alpha of 0 shows.
    EXPECT_EQ(take(log_), (Log{"willBegin coordinator=yes", "didEnd", "presented"}));
    EXPECT_EQ(delegate_->sheet->dimming->alpha(), 0) << "the dismissal has begun";

    // A single slide of 0.4 s serves both requests, and their completions run in the order they
    // were asked.
    time_.advance(0.4);
    EXPECT_EQ(take(log_), (Log{"dismissal didEnd", "alongside dismissal done", "dismissed",
                               "dismissed again"}));
    EXPECT_EQ(host_->presentedViewController(), nullptr);
    EXPECT_FALSE(sheetController_->view()->window());
    EXPECT_EQ(tessaline::platform::Console::endCapture(), "");

    // A dismissal under way makes one asked meanwhile wait as well.
    host_->present(sheetController_, false);
    time_.runUntilIdle();
    host_->dismiss(true, [log = log_] { log->push_back("dismissed"); });
    // Not animated, yet it waits for the slide under way. By then nothing is presented any more,
    // and its completion runs all the same.
    host_->dismiss(false, [log = log_] { log->push_back("nothing left"); });
    time_.advance(0.4);
    EXPECT_EQ(take(log_), (Log{"willBegin coordinator=yes", "didEnd", "dismissal didEnd",
                               "alongside dismissal done", "dismissed", "nothing left"}));
}

// Whoever presents over a controller, an observer learns each change, once the completion of
// what ended has run, and reads the controllers again.
TEST_F(PresentationTest, EveryChangeOfWhatIsPresentedIsPosted) {
    auto observation = tessaline::platform::NotificationCenter::defaultCenter().addObserver(
        ViewController::presentationsDidChangeNotification, [this](const auto&) {
            // Reads the controller at the moment of the post, so the log holds what an observer
            // would find and not only that it was called.
            log_->push_back(host_->presentedViewController() ? "posted: covered"
                                                             : "posted: uncovered");
        });
    auto alert = ViewController::create();
    host_->present(alert, true, [log = log_] { log->push_back("presented"); });
    EXPECT_EQ(take(log_), Log{"posted: covered"}) << "as the presentation begins";
    time_.advance(kModalTransitionDuration);
    // The end of the presentation posts a second time, after the completion, so one presentation
    // brings two posts with the same answer.
    EXPECT_EQ(take(log_), (Log{"presented", "posted: covered"}));

    // Called on the alert, while the observer looks at host_: the presenter's state changes
    // whichever of the two is asked.
    alert->dismiss(true, [log = log_] { log->push_back("dismissed"); });
    EXPECT_TRUE(take(log_).empty()) << "still there while it goes";
    time_.advance(kModalTransitionDuration);
    EXPECT_EQ(take(log_), (Log{"dismissed", "posted: uncovered"}));
}

TEST_F(PresentationTest, DismissWithNothingPresentedRunsTheCompletion) {
    bool ran = false;
    // With no transition to wait for, the completion runs before the call returns, although
    // animation was asked for.
    host_->dismiss(true, [&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(PresentationTest, APresentationAskedWhileTheLastSheetSlidesDownStartsWhenItHasGone) {
    tessaline::platform::Console::beginCapture();
    host_->present(sheetController_, false);
    time_.runUntilIdle();
    take(log_);

    host_->dismiss(true, [log = log_] { log->push_back("dismissed"); });
    auto next = ViewController::create();
    // The host still presents the outgoing sheet, so this request is held back. Even the view of
    // next is not loaded until its turn comes.
    host_->present(next, true, [log = log_] { log->push_back("next presented"); });
    EXPECT_EQ(host_->presentedViewController(), sheetController_) << "still sliding down";
    EXPECT_FALSE(next->isViewLoaded());

    // This step ends the slide and begins the next presentation, whose completion needs a full
    // duration of its own.
    time_.advance(0.4);
    EXPECT_EQ(take(log_), (Log{"dismissal didEnd", "alongside dismissal done", "dismissed"}));
    EXPECT_EQ(host_->presentedViewController(), next) << "begun once the sheet has gone";
    EXPECT_TRUE(next->view()->window());
    time_.advance(kModalTransitionDuration);
    EXPECT_EQ(take(log_), Log{"next presented"});
    EXPECT_EQ(tessaline::platform::Console::endCapture(), "");

    // A controller that really presents still refuses a second presentation.
    tessaline::platform::Console::beginCapture();
    bool ran = false;
    // Here next is settled and nobody is dismissing it, so the request is refused and not queued:
    // its completion does not run even once everything is idle, and a message is printed.
    host_->present(ViewController::create(), false, [&] { ran = true; });
    time_.runUntilIdle();
    EXPECT_FALSE(ran);
    EXPECT_EQ(host_->presentedViewController(), next);
    EXPECT_NE(tessaline::platform::Console::endCapture().find("Refused to present"),
              std::string::npos);
}

TEST_F(PresentationTest, APresentationAskedDuringADismissalIsPendingAndPostedUntilItBegins) {
    auto observation = tessaline::platform::NotificationCenter::defaultCenter().addObserver(
        ViewController::presentationsDidChangeNotification, [this](const auto&) {
            log_->push_back(std::string("posted: ") +
                            (host_->hasPendingPresentation() ? "pending" : "not pending"));
        });
    auto first = ViewController::create();
    host_->present(first, false);
    time_.runUntilIdle();
    // Begun but not ended, since no time is advanced. The take() that follows drops the earlier
    // posts and leaves the dismissal running.
    first->dismiss(true);
    take(log_);

    auto next = ViewController::create();
    host_->present(next, true);
    EXPECT_TRUE(host_->hasPendingPresentation());
    EXPECT_FALSE(first->hasPendingPresentation()) << "the context's, not what it presents";
    EXPECT_EQ(take(log_), Log{"posted: pending"}) << "observers learn that it waits";

    time_.advance(kModalTransitionDuration);
    EXPECT_FALSE(host_->hasPendingPresentation());
    EXPECT_EQ(host_->presentedViewController(), next);
    // The test asks that something was posted and that the last post says "not pending". How many
    // came before it is left open.
    const auto log = take(log_);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "posted: not pending");
}

TEST_F(PresentationTest, WhatAppearsAsAPresentationEndsMayPresentInTurn) {
    // Holds what it must show until it is on screen, as a screen with a pending alert does.
    struct Holding : ViewController {
        void viewDidAppear(bool) override {
            // This runs while the outer presentation is just ending, and the request must be
            // neither refused nor lost.
            present(dialog, true, [this] { shown = true; });
        }
        ViewControllerPtr dialog = ViewController::create();
        bool shown = false;
    };
    tessaline::platform::Console::beginCapture();
    auto holding = std::make_shared<Holding>();
    host_->present(holding, true);
    // The first duration ends the outer presentation and starts the dialog's. The second ends that
    // one and runs its completion, which sets shown.
    time_.advance(kModalTransitionDuration);
    EXPECT_EQ(holding->presentedViewController(), holding->dialog);
    time_.advance(kModalTransitionDuration);
    EXPECT_TRUE(holding->shown);
    EXPECT_TRUE(holding->dialog->view()->window());
    EXPECT_EQ(tessaline::platform::Console::endCapture(), "");
}

} // namespace
