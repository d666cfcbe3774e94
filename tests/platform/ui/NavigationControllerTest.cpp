/*
 * Checks a navigation controller's stack through pushes, pops, replaced stacks, the swipe from the
 * left edge and the back button. The fixture's screens write their lifecycle calls to a shared
 * log, and take() empties it, so a test compares just the calls made since the last take. Animated
 * changes end when a test moves time_ forward, while a swipe ends with the state of its
 * recognizer. In between, content() tells which screens' views are in place.
 */
#include "UITestSupport.hpp"

#include <tessaline/platform/ui/Button.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <algorithm>
#include <functional>

namespace {

using namespace tessaline::platform::ui;
using tessaline::testing::UIDriver;
using uitest::Log;
using uitest::take;

// Starts each test with second_ on top of first_, in a navigation controller that is the
// application's root.
class NavigationControllerTest : public uitest::UITest {
protected:
    // Notes the navigation controller's pop-gesture state whenever it leaves its parent.
    struct Screen : uitest::Recording<ViewController> {
        using Recording::Recording;
        void willMove(ViewController* parent) override {
            Recording::willMove(parent);
            // A null parent means the screen is leaving. The state is noted right here because it
            // may have moved on by the time the test looks. A screen without a navigation
            // controller has no gesture to read.
            if (!parent && navigationController())
                gestureStateOnLeaving =
                    navigationController()->interactivePopGestureRecognizer()->state();
        }
        // Empty until the screen is told to leave, so "never asked" differs from every real state.
        std::optional<GestureRecognizer::State> gestureStateOnLeaving;
    };

    void SetUp() override {
        navigation_->pushViewController(second_, false);
        Application::shared().setRootViewController(navigation_);
        // Drops the calls caused by the setup, so that tests compare only what they bring about
        // themselves.
        take(log_);
    }

    /// The controllers whose views are in the navigation controller's content, back to front.
    std::vector<const ViewController*> content() const {
        std::vector<const ViewController*> shown;
        // Subviews that belong to no controller are passed over.
        for (const auto& view : navigation_->view()->subviews())
            if (view->viewController())
                shown.push_back(view->viewController());
        return shown;
    }

    // Members are built in the order of declaration: the log comes before the screens that take
    // it, and first_ before the navigation controller it becomes the root of.
    std::shared_ptr<Log> log_ = std::make_shared<Log>();
    std::shared_ptr<Screen> first_ = std::make_shared<Screen>("first", log_);
    std::shared_ptr<Screen> second_ = std::make_shared<Screen>("second", log_);
    NavigationControllerPtr navigation_ = NavigationController::create(first_);
    UIDriver driver_;
};

TEST_F(NavigationControllerTest, InteractivePopBeginsWithTheGestureInBeganState) {
    // The finger stays down, so the pop has begun but is not settled: second_ has been told that
    // it will leave, yet it still counts as the top controller.
    ASSERT_TRUE(driver_.edgeSwipe(RectEdge::left, UIDriver::SwipeEnd::stillMoving));
    EXPECT_EQ(second_->gestureStateOnLeaving, GestureRecognizer::State::began);
    EXPECT_EQ(navigation_->topViewController(), second_);

    // Ending the gesture completes the pop without any time passing. The log below covers both
    // halves. First's view loads only now, since second_ covered it from the start, and
    // didMove(none) comes after the appearance calls have finished.
    navigation_->interactivePopGestureRecognizer()->setState(GestureRecognizer::State::ended);
    EXPECT_EQ(take(log_), (Log{"second.willMove(none)", "second.viewWillDisappear(animated)",
                               "first.viewDidLoad", "first.viewWillAppear(animated)",
                               "second.viewDidDisappear(animated)", "first.viewDidAppear(animated)",
                               "second.didMove(none)"}));
    EXPECT_EQ(navigation_->viewControllers(), (std::vector<ViewControllerPtr>{first_}));
}

TEST_F(NavigationControllerTest, CancelledInteractivePopKeepsTheTopController) {
    ASSERT_TRUE(driver_.edgeSwipe(RectEdge::left, UIDriver::SwipeEnd::cancelled));
    EXPECT_EQ(navigation_->topViewController(), second_);
    EXPECT_EQ(second_->parent(), navigation_.get());
    // A cancelled swipe runs the appearance calls back the other way: second_ appears again,
    // first_ disappears, and the willMove(none) from the start is answered by didMove(parent).
    EXPECT_EQ(
        take(log_),
        (Log{"second.willMove(none)", "second.viewWillDisappear(animated)", "first.viewDidLoad",
             "first.viewWillAppear(animated)", "second.viewWillAppear(animated)",
             "first.viewWillDisappear(animated)", "second.viewDidAppear(animated)",
             "first.viewDidDisappear(animated)", "second.didMove(parent)"}));
    // The view of first_ was shown for the length of the swipe only.
    EXPECT_FALSE(first_->view()->window());
}

TEST_F(NavigationControllerTest, DisabledPopGestureTakesNoSwipe) {
    navigation_->interactivePopGestureRecognizer()->setEnabled(false);
    EXPECT_FALSE(driver_.edgeSwipe(RectEdge::left));
    EXPECT_EQ(navigation_->topViewController(), second_);
}

TEST_F(NavigationControllerTest, BackControlAsksTheShouldPopHook) {
    struct Guarded : NavigationController {
        using NavigationController::NavigationController;
        // Refuses the pop and keeps the item it was asked about, so the test can tell that the
        // hook ran and for which screen.
        bool navigationBarShouldPop(NavigationBar&, NavigationItem& item) override {
            asked = &item;
            return false;
        }
        NavigationItem* asked = nullptr;
    };
    auto guarded = std::make_shared<Guarded>(ViewController::create());
    auto top = ViewController::create();
    guarded->pushViewController(top, false);
    Application::shared().setRootViewController(guarded);

    EXPECT_TRUE(guarded->navigationBar().showsBackButton());
    // False because the hook said no. The item it was given is that of the screen to be left, not
    // of the one below.
    EXPECT_FALSE(guarded->navigationBar().tapBackButton());
    EXPECT_EQ(guarded->asked, &top->navigationItem());
    EXPECT_EQ(guarded->topViewController(), top);

    top->navigationItem().setLeftBarButtonItem(BarButtonItem::create("Fechar"));
    EXPECT_FALSE(guarded->navigationBar().showsBackButton()); // a left item replaces it
}

TEST_F(NavigationControllerTest, StackChangeIsDrawnWithTheLayerTransitionPresent) {
    auto transition = Transition::create();
    transition->setType(Transition::Type::push);
    transition->setSubtype(Transition::Subtype::fromLeft);
    transition->setDuration(0.2);
    // Attached before the push, which notes the transition it finds on the layer. The push itself
    // is not animated, and lastStackChangeAnimated() says so regardless of the transition.
    navigation_->view()->layer().addAnimation(transition, "pushViewController");

    auto third = ViewController::create();
    navigation_->pushViewController(third, false);
    EXPECT_EQ(navigation_->lastStackChangeTransition(), transition);
    EXPECT_FALSE(navigation_->lastStackChangeAnimated());

    time_.advance(0.2); // the transition is done with and removed
    EXPECT_EQ(navigation_->view()->layer().animation("pushViewController"), nullptr);
    // A change that finds no transition sets the record back to null and does not leave the
    // previous one standing.
    navigation_->popViewController(false);
    EXPECT_EQ(navigation_->lastStackChangeTransition(), nullptr);
}

TEST_F(NavigationControllerTest, ChangeDuringAnAnimatedChangeEndsThatOneFirst) {
    auto third = ViewController::create();
    navigation_->pushViewController(third, true);
    EXPECT_TRUE(navigation_->isTransitioning());
    // Asked while third is still sliding in. The pop does not wait for that: when the call returns
    // no transition is left, third is detached and first_ has appeared.
    navigation_->popToRootViewController(false);
    EXPECT_FALSE(navigation_->isTransitioning());
    EXPECT_EQ(navigation_->viewControllers(), (std::vector<ViewControllerPtr>{first_}));
    EXPECT_EQ(third->parent(), nullptr);
    EXPECT_EQ(third->appearance(), ViewController::Appearance::disappeared);
    EXPECT_EQ(first_->appearance(), ViewController::Appearance::appeared);
    time_.advance(1); // the first change's timer finds nothing left to do
    EXPECT_EQ(first_->appearance(), ViewController::Appearance::appeared);
}

TEST_F(NavigationControllerTest, EveryChangeLeavesOnlyTheTopsViewInTheContent) {
    auto third = std::make_shared<Screen>("third", log_);
    auto fresh = std::make_shared<Screen>("fresh", log_);
    navigation_->pushViewController(third, false);
    take(log_);
    const std::vector<ViewControllerPtr> stack{first_, second_, third};

    struct Case {
        const char* name;
        std::function<void(bool animated)> change;
        // From the bottom of the stack to the top, so the last entry is the screen expected to
        // show.
        std::vector<const ViewController*> stackAfter;
    };
    const Case cases[] = {
        {"back",
         [&](bool animated) { navigation_->popViewController(animated); },
         {first_.get(), second_.get()}},
        {"to the root",
         [&](bool animated) { navigation_->popToRootViewController(animated); },
         {first_.get()}},
        {"to a controller",
         [&](bool animated) { navigation_->popToViewController(*second_, animated); },
         {first_.get(), second_.get()}},
        {"stack replaced",
         [&](bool animated) { navigation_->setViewControllers({fresh}, animated); },
         {fresh.get()}},
        {"stack replaced, keeping the root",
         [&](bool animated) { navigation_->setViewControllers({first_}, animated); },
         {first_.get()}},
    };
    for (const auto& c : cases)
        for (bool animated : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (animated ? ", animated" : ""));
            // Ten runs, five changes each with and without animation, all start from the same
            // three screens. The calls made by putting them back are taken out of the log.
            navigation_->setViewControllers(stack, false);
            take(log_);
            ASSERT_EQ(content(), std::vector<const ViewController*>{third.get()});

            c.change(animated);
            const ViewController* top = c.stackAfter.back();
            if (animated) {
                // A top from the stack is uncovered by the leaving view; a new one slides over it.
                const auto during = top == fresh.get()
                                        ? std::vector<const ViewController*>{third.get(), top}
                                        : std::vector<const ViewController*>{top, third.get()};
                EXPECT_EQ(content(), during) << "the leaving view stays until the change ends";
                // Exactly the full duration, so the change must be over at that moment and not a
                // step later.
                time_.advance(NavigationController::kTransitionDuration);
            }
            EXPECT_EQ(content(), std::vector<const ViewController*>{top});
            std::vector<const ViewController*> after;
            for (const auto& controller : navigation_->viewControllers())
                after.push_back(controller.get());
            EXPECT_EQ(after, c.stackAfter);
            // The leaving screen must get each of its two disappearance calls once, whether or not
            // the change was animated. Counting finds a repeated call as well as an absent one.
            const auto log = take(log_);
            for (const char* call : {"third.viewWillDisappear", "third.viewDidDisappear"})
                EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                        [&](const auto& line) { return line.starts_with(call); }),
                          1)
                    << call;
            // Screens hidden under third were not showing, so they get no disappearance calls,
            // even when the change drops them from the stack.
            for (const auto& line : log)
                EXPECT_FALSE(line.starts_with("second.viewWillDisappear") ||
                             line.starts_with("first.viewWillDisappear"))
                    << line;
            EXPECT_EQ(third->appearance(), ViewController::Appearance::disappeared);
            EXPECT_EQ(navigation_->viewControllers().back()->appearance(),
                      ViewController::Appearance::appeared);
        }
}

TEST_F(NavigationControllerTest, AScreenTakesTouchesOnlyOnceItsAnimatedChangeHasEnded) {
    auto third = std::make_shared<Screen>("third", log_);
    struct Case {
        const char* name;
        std::function<void()> change;
        ViewControllerPtr top;
    };
    const Case cases[] = {
        {"pushed", [&] { navigation_->pushViewController(third, true); }, third},
        {"uncovered by a pop", [&] { navigation_->popViewController(true); }, first_},
        {"new stack", [&] { navigation_->setViewControllers({third}, true); }, third},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same two screens with no animation under way, so only the
        // change being tested can hold touches back.
        navigation_->setViewControllers({first_, second_}, false);
        auto button = Button::create();
        button->setFrame({0, 100, 100, 50});
        int taps = 0;
        button->addAction([&] { ++taps; });
        // Placed in the view of the screen that will be on top, before the change begins, so the
        // same button can be tapped during and after it.
        c.top->view()->addSubview(button);

        c.change();
        EXPECT_FALSE(driver_.tap(*button));
        // Touches are still refused 0.01 s before the end, and the remaining 0.01 s completes the
        // duration. A count of 1 afterwards shows that the two refused taps were not delivered
        // late.
        time_.advance(NavigationController::kTransitionDuration - 0.01);
        EXPECT_FALSE(driver_.tap(*button));
        time_.advance(0.01);
        EXPECT_TRUE(driver_.tap(*button));
        EXPECT_EQ(taps, 1);
        // Two of the cases end with third on top, so its view must not keep the button of the
        // earlier one.
        button->removeFromSuperview();
    }

    // A view the host closed to touches stays closed.
    navigation_->view()->setUserInteractionEnabled(false);
    // The last case left third alone in the stack, so second_ can be pushed again. When the push
    // ends, touches must return to the host's setting and not simply be switched on.
    navigation_->pushViewController(second_, true);
    time_.advance(NavigationController::kTransitionDuration);
    EXPECT_FALSE(navigation_->view()->isUserInteractionEnabled());
}

TEST_F(NavigationControllerTest, ACompletedSwipeTakesThePoppedViewAway) {
    ASSERT_TRUE(driver_.edgeSwipe(RectEdge::left, UIDriver::SwipeEnd::stillMoving));
    EXPECT_EQ(content(), (std::vector<const ViewController*>{first_.get(), second_.get()}))
        << "the screen below shows under the one being swiped away";

    // No time has to pass for the popped view to go: ending the gesture is enough.
    navigation_->interactivePopGestureRecognizer()->setState(GestureRecognizer::State::ended);
    EXPECT_EQ(content(), std::vector<const ViewController*>{first_.get()});
    EXPECT_FALSE(second_->view()->window());
}

} // namespace
