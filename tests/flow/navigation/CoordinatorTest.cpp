/*
 * Checks the tree of coordinators behind the sheet: who keeps a screen's coordinator alive, who is
 * its parent, and how requests for screens, heights, gestures, steps and ends climb to the root
 * and its flow. A pushed coordinator is kept in the root's map under its view controller, while
 * its parent is the screen that opened it; a presented one is kept by its presenter. The tests
 * therefore compare the controller stack with these maps and parent links. To prove a release,
 * they drop their own pointers, move the clock past the transition where there is one, and look at
 * weak pointers.
 */
#include "support/SheetTestSupport.hpp"

#include "flow/navigation/ShownScreens.hpp"

#include "ui/navigation/CloseBarButton.hpp"

#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/TestHooks.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>

namespace tessaline::sheettest {
namespace {

using platform::ui::ViewController;

class CoordinatorTest : public FlowTest {};

// The simplest shape of the tree: for the first screen, the coordinator that keeps it and its
// parent are one and the same, the root.
TEST_F(CoordinatorTest, TheFirstScreenGetsTheRootAsParentAndIsItsOnlyEntry) {
    auto a = pushScreen();

    EXPECT_EQ(a->parentCoordinator(), root_);
    ASSERT_EQ(root_->coordinatorForViewController().size(), 1u);
    EXPECT_EQ(root_->coordinator(*a->rootViewController()), a);
    EXPECT_EQ(stack(), std::vector<const ViewController*>{a->rootViewController().get()});
    // The screen's controller knows its coordinator, weakly.
    EXPECT_EQ(a->screen().coordinator(), a);
    EXPECT_EQ(a->rootViewController()->navigationItem().backBarButtonItem()->title(), "");
}

TEST_F(CoordinatorTest, AScreenPushedFromAnotherHasItAsParentButIsKeptByTheRoot) {
    auto a = pushScreen();
    nameScreen(*a, "A");
    auto b = ScreenCoordinator::make();
    nameScreen(*b, "B");
    // The push is asked of the screen but ends up at the root, which is why the new entry lands in
    // the root's map and not in this one's.
    a->push(Presentable(b), true);
    time_.advance(platform::ui::NavigationController::kTransitionDuration);
    EXPECT_EQ(shownScreens(), std::vector<std::string>{"B"});

    EXPECT_EQ(b->parentCoordinator(), a);
    EXPECT_EQ(root_->coordinator(*b->rootViewController()), b);
    // Being a parent does not mean being an owner: this map stays empty although the other screen
    // names it as parent.
    EXPECT_TRUE(a->coordinatorForViewController().empty());
    EXPECT_EQ(stack().size(), 2u);

    // Popping it clears the entry and the parent link, and frees the coordinator.
    std::weak_ptr<Coordinator> weakB = b;
    // Used only as a key for the lookup below. The controller may be gone by then, so this pointer
    // must not be dereferenced.
    auto* bController = b->rootViewController().get();
    // Drops the test's own hold, so from here the tree alone decides how long the coordinator
    // lives.
    b.reset();
    root_->popLast(false);
    EXPECT_TRUE(navigation_->lastStackChangeAnimated()) << "the sheet always pops animated";
    // The stack is already short when the pop starts, but the entry and the coordinator are
    // checked only after the transition has run.
    time_.advance(platform::ui::NavigationController::kTransitionDuration);
    EXPECT_EQ(stack(), std::vector<const ViewController*>{a->rootViewController().get()});
    EXPECT_EQ(shownScreens(), std::vector<std::string>{"A"});
    EXPECT_EQ(root_->coordinatorForViewController().count(bController), 0u);
    EXPECT_TRUE(weakB.expired());
}

// With no parent to climb to, a request simply stops. The completion isn't called either, so a
// caller can't count on hearing back.
TEST_F(CoordinatorTest, RequestsOnACoordinatorWithoutParentDoNothing) {
    auto loose = ScreenCoordinator::make();
    auto other = ScreenCoordinator::make();
    bool completed = false;

    loose->push(Presentable(other), false);
    loose->changeScaleIfNeeded(SlideUpScale::reduced, [&] { completed = true; });
    // Asks for true because the gesture is off to begin with; asking for false would prove
    // nothing.
    loose->configureSwipeBackGesture(true);

    EXPECT_TRUE(stack().empty());
    EXPECT_EQ(other->parentCoordinator(), nullptr);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(navigation_->enableSwipeBackGesture());
}

TEST_F(CoordinatorTest, ChangeRootLeavesOnlyTheNewScreenWithTheRootAsParent) {
    auto a = pushScreen();
    auto b = ScreenCoordinator::make();
    a->push(Presentable(b), false);
    auto c = ScreenCoordinator::make();
    nameScreen(*c, "C");
    b->push(Presentable(c), false);
    time_.runUntilIdle();
    ASSERT_EQ(stack().size(), 3u);
    // Weak pointers are taken while the three are alive, and then the test gives up its own.
    // Whatever survives the root change after that would be held by the tree.
    std::vector<std::weak_ptr<Coordinator>> old{a, b, c};
    a.reset(), b.reset(), c.reset();

    auto d = ScreenCoordinator::make();
    nameScreen(*d, "D");
    // Replaces the whole stack of three, not just its bottom screen, and the entries of the old
    // screens leave the root's map with them.
    root_->changeRoot(d, false);
    time_.runUntilIdle();

    EXPECT_EQ(stack(), std::vector<const ViewController*>{d->rootViewController().get()});
    EXPECT_EQ(shownScreens(), std::vector<std::string>{"D"});
    EXPECT_EQ(d->parentCoordinator(), root_);
    EXPECT_EQ(root_->coordinatorForViewController().size(), 1u);
    for (const auto& weak : old)
        EXPECT_TRUE(weak.expired());
}

// Changing the root is all or nothing: if one controller on the stack has no entry in the map, the
// stack stays as it was and the new coordinator gets neither a parent nor an entry.
TEST_F(CoordinatorTest, ChangeRootDoesNothingWhenAStackedScreenHasNoCoordinator) {
    auto a = pushScreen();
    // Pushed straight onto the navigation controller, past the coordinators, so the root knows
    // nothing of it.
    navigation_->pushViewController(std::make_shared<ScreenController>(), false);
    auto d = ScreenCoordinator::make();

    root_->changeRoot(d, false);

    EXPECT_EQ(stack().size(), 2u);
    EXPECT_EQ(d->parentCoordinator(), nullptr);
    EXPECT_EQ(root_->coordinator(*d->rootViewController()), nullptr);
}

TEST_F(CoordinatorTest, RemovingAScreenGivesItsParentToTheScreenOpenedFromIt) {
    auto a = pushScreen();
    auto b = ScreenCoordinator::make();
    a->push(Presentable(b), false);
    time_.runUntilIdle();
    std::weak_ptr<Coordinator> weakA = a;
    a.reset();

    auto c = ScreenCoordinator::make();
    // Opens the third screen from the second and takes the first out in the same call, so the
    // stack goes from first, second to second, third. The locked pointer is a temporary that ends
    // with this statement, so it doesn't keep the removed coordinator alive.
    root_->push(c, b, false, {weakA.lock()});
    time_.runUntilIdle();

    EXPECT_EQ(stack(), (std::vector<const ViewController*>{b->rootViewController().get(),
                                                           c->rootViewController().get()}));
    // Its parent was the removed screen, so it inherits that screen's parent. A link to the
    // removed one would leave its later requests with nowhere to climb.
    EXPECT_EQ(b->parentCoordinator(), root_);
    EXPECT_EQ(c->parentCoordinator(), b);
    EXPECT_TRUE(weakA.expired());
}

// The bottom screen can't be popped, so a sheet is not left without a screen; its parent link
// stays too.
TEST_F(CoordinatorTest, PopLastLeavesASingleScreenInPlace) {
    auto a = pushScreen();
    root_->popLast(true);
    time_.runUntilIdle();
    EXPECT_EQ(stack().size(), 1u);
    EXPECT_EQ(a->parentCoordinator(), root_);
}

TEST_F(CoordinatorTest, PopToRemovesTheScreensAboveAfterDismissingTheirDialogs) {
    auto a = pushScreen();
    nameScreen(*a, "A");
    auto b = ScreenCoordinator::make();
    a->push(Presentable(b), false);
    auto c = ScreenCoordinator::make();
    nameScreen(*c, "C");
    b->push(Presentable(c), false);
    time_.runUntilIdle();
    // The top screen opens a dialog backed by a coordinator.
    auto dialog = ScreenCoordinator::make();
    c->present(Presentable(dialog), false, nullptr);
    // The dialog was asked for without animation, but presenting takes its 0.3 s all the same, so
    // the clock has to cover it.
    time_.advance(0.3);
    ASSERT_EQ(navigation_->presentedViewController(), dialog->rootViewController());
    EXPECT_EQ(c->coordinator(*dialog->rootViewController()), dialog);
    // Three different holds are tested together: two screens kept by the root, and a dialog kept
    // by the top screen.
    std::vector<std::weak_ptr<Coordinator>> gone{b, c, dialog};
    b.reset(), c.reset(), dialog.reset();

    // Things go in stages: the stack is short at once, the dialog is gone on the next turn, and
    // the screens' release is checked after the pop's own transition.
    root_->popTo(a, true);
    EXPECT_EQ(stack(), std::vector<const ViewController*>{a->rootViewController().get()});
    EXPECT_TRUE(navigation_->lastStackChangeAnimated());
    // The dialog went without animation: on the next turn, not after a transition's length.
    time_.runUntilIdle();
    EXPECT_EQ(navigation_->presentedViewController(), nullptr);
    time_.advance(platform::ui::NavigationController::kTransitionDuration);
    EXPECT_EQ(shownScreens(), std::vector<std::string>{"A"});
    for (const auto& weak : gone)
        EXPECT_TRUE(weak.expired());
    EXPECT_EQ(root_->coordinatorForViewController().size(), 1u);
}

TEST_F(CoordinatorTest, PopToAndPopToRootIgnoreWhatIsNotOnTheStack) {
    auto a = pushScreen();
    nameScreen(*a, "A");
    auto b = ScreenCoordinator::make();
    nameScreen(*b, "B");
    a->push(Presentable(b), false);
    time_.runUntilIdle();

    // Neither a coordinator that was never pushed nor a null one is a valid target, and both calls
    // leave the two screens in place.
    root_->popTo(ScreenCoordinator::make(), false);
    root_->popTo(nullptr, false);
    EXPECT_EQ(stack().size(), 2u);

    root_->popToRoot(false);
    EXPECT_EQ(stack(), std::vector<const ViewController*>{a->rootViewController().get()});
    EXPECT_EQ(shownScreens(), std::vector<std::string>{"A"});
    // Here the caller's wish for no animation is kept, unlike with popLast, which animates
    // whatever it is told.
    EXPECT_FALSE(navigation_->lastStackChangeAnimated());
    // The test still holds this coordinator, so its cleared parent link can be seen directly
    // instead of through a release.
    EXPECT_EQ(b->parentCoordinator(), nullptr);
}

TEST_F(CoordinatorTest, APresentedCoordinatorIsKeptByItsPresenterUntilItsDismissalEnds) {
    auto a = pushScreen();
    auto dialog = ScreenCoordinator::make();
    bool presented = false;
    a->present(Presentable(dialog), false, [&] { presented = true; });

    EXPECT_TRUE(dialog->presentedModally());
    EXPECT_EQ(dialog->parentCoordinator(), a);
    EXPECT_EQ(a->coordinator(*dialog->rootViewController()), dialog);
    // A dialog belongs to the screen that presented it, so the root's map must not list it.
    EXPECT_EQ(root_->coordinator(*dialog->rootViewController()), nullptr);
    time_.advance(0.29);
    EXPECT_FALSE(presented) << "always animated";
    time_.advance(0.01);
    EXPECT_TRUE(presented);

    // Dismissing the dialog from itself climbs to the presenter.
    std::weak_ptr<Coordinator> weakDialog = dialog;
    bool dismissed = false;
    dialog->dismiss(nullptr, true, [&] { dismissed = true; });
    // Given up in the middle of the dismissal on purpose: for the rest of the animation the
    // presenter's entry is the only thing that keeps the dialog's coordinator alive.
    dialog.reset();
    time_.advance(0.29);
    EXPECT_FALSE(dismissed);
    EXPECT_FALSE(a->coordinatorForViewController().empty());
    time_.advance(0.01);
    EXPECT_TRUE(dismissed);
    EXPECT_TRUE(a->coordinatorForViewController().empty());
    EXPECT_TRUE(weakDialog.expired());
    EXPECT_EQ(navigation_->presentedViewController(), nullptr);
}

// An empty Presentable has nothing to show and is skipped. A bare controller is shown, but there
// is no coordinator to keep, so the presenter's map stays empty.
TEST_F(CoordinatorTest, APlainControllerIsPresentedWithoutRegistrationAndNothingIsIgnored) {
    auto a = pushScreen();
    a->present(Presentable(), true, nullptr);
    EXPECT_EQ(navigation_->presentedViewController(), nullptr);

    auto plain = ViewController::create();
    a->present(Presentable(plain), false, nullptr);
    EXPECT_EQ(navigation_->presentedViewController(), plain);
    EXPECT_TRUE(a->coordinatorForViewController().empty());

    // A coordinator that was not presented dismisses what it presented.
    time_.advance(0.3);
    bool dismissed = false;
    // This screen was pushed, not presented, so the request isn't about the screen itself but
    // about the dialog above it. Without animation it is done as soon as the queued work has run.
    a->dismiss(nullptr, false, [&] { dismissed = true; });
    time_.runUntilIdle();
    EXPECT_EQ(navigation_->presentedViewController(), nullptr);
    EXPECT_TRUE(dismissed);
}

// A fixed preference wins over the parent's height, a flexible one follows the parent, and a
// flexible one without a parent height falls back to reduced.
TEST_F(CoordinatorTest, AScreenAnswersItsPreferredHeightOrTheHeightInForce) {
    using P = PreferredScale;
    const auto full = SlideUpScale::fullScreen, reduced = SlideUpScale::reduced;
    struct Case {
        P preferred;
        std::optional<SlideUpScale> parentScale;
        SlideUpScale expected;
    };
    // For example, a fixed full screen under a reduced parent answers full, while a flexible one
    // under the same parent answers reduced. The fourth field of the tree, the sheet, plays no
    // part here: the parent's height is passed in directly.
    for (const auto& c : std::vector<Case>{
             {P::fixed(full), reduced, full},
             {P::fixed(reduced), full, reduced},
             {P::flexible(), full, full},
             {P::flexible(), reduced, reduced},
             {P::flexible(), std::nullopt, reduced},
         }) {
        auto screen = ScreenCoordinator::make(c.preferred, c.parentScale);
        EXPECT_EQ(screen->scale(), c.expected)
            << "preferred " << int(c.preferred.kind()) << ", parent "
            << (c.parentScale ? toString(*c.parentScale) : "none");
    }
    // A base Coordinator, made without the test's own subclass, answers a fixed full height.
    EXPECT_EQ(
        Coordinator::create(std::nullopt, std::make_shared<ScreenController>())->preferredScale(),
        P::fixed(full));
}

TEST_F(CoordinatorTest, HeightRequestsClimbToTheRootsSheet) {
    auto a = pushScreen();
    auto b = ScreenCoordinator::make();
    a->push(Presentable(b), false);
    time_.runUntilIdle();
    int completions = 0;

    // Without a sheet the root answers no height and drops requests.
    EXPECT_EQ(root_->scale(), std::nullopt);
    // Dropped, not queued: the completion isn't run now, and the request isn't replayed once a
    // sheet is set.
    b->changeScaleIfNeeded(SlideUpScale::fullScreen, [&] { ++completions; });
    EXPECT_EQ(completions, 0);

    auto sheet = std::make_shared<FakeSheet>(SlideUpScale::reduced);
    root_->setScaler(sheet);
    EXPECT_EQ(root_->scale(), SlideUpScale::reduced);
    b->changeScaleIfNeeded(SlideUpScale::fullScreen, [&] { ++completions; });
    // The request climbs from the second screen by way of the first to the root, which hands it to
    // the sheet. One entry in the list and one completion also show that the earlier request
    // didn't come back.
    EXPECT_EQ(sheet->asked, std::vector<SlideUpScale>{SlideUpScale::fullScreen});
    EXPECT_EQ(completions, 1);

    // The root holds the sheet weakly.
    sheet.reset();
    EXPECT_EQ(root_->scale(), std::nullopt);
}

TEST_F(CoordinatorTest, TheSwipeBackSettingClimbsToTheSheetsNavigationController) {
    auto a = pushScreen();
    auto b = ScreenCoordinator::make();
    a->push(Presentable(b), false);

    // Asked of the second screen, yet it takes effect on the navigation controller that the whole
    // stack shares.
    b->configureSwipeBackGesture(true);
    EXPECT_TRUE(navigation_->enableSwipeBackGesture());
    // Turning the setting on attaches the recogniser to the navigation view, and turning it off
    // takes it away again, as the null view below shows.
    EXPECT_EQ(navigation_->swipeBackGesture()->view(), navigation_->view().get());
    b->configureSwipeBackGesture(false);
    EXPECT_FALSE(navigation_->enableSwipeBackGesture());
    EXPECT_EQ(navigation_->swipeBackGesture()->view(), nullptr);
}

TEST_F(CoordinatorTest, ScreenRequestsGoThroughTheRunningFlow) {
    auto a = pushScreen();
    auto b = ScreenCoordinator::make();
    a->push(Presentable(b), false);
    time_.runUntilIdle();

    // The step is recorded together with the screen that asked for it, so the flow knows where it
    // came from.
    b->next(Step(Module::card, "list"), true);
    ASSERT_EQ(navigator().requests.size(), 1u);
    EXPECT_EQ(navigator().requests[0].module, Module::card);
    EXPECT_EQ(navigator().requests[0].from, b);
    EXPECT_TRUE(navigator().requests[0].animated);

    b->finish();
    b->cancel();
    auto error = InjectionError::dependencyNotRegistered();
    b->abort(error);
    EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"finish", "cancel", "abort"}));
    // Compared as pointers: the delegate gets the very error object the screen passed in.
    EXPECT_EQ(delegate_->lastError, error);

    // The stack is shorter as soon as the call returns, so no clock is needed between the two
    // calls.
    b->back();
    EXPECT_EQ(stack().size(), 1u);
    b->back(); // a single screen stays
    EXPECT_EQ(stack().size(), 1u);
}

TEST_F(CoordinatorTest, ScreenRequestsGoToTheirOwnFlowWhateverTheSlotHoldsAndNowhereWithoutOne) {
    auto a = pushScreen();
    auto b = ScreenCoordinator::make();
    a->push(Presentable(b), false);
    time_.runUntilIdle();
    // The test must own its flow from here on. Otherwise replacing the navigator in the slot would
    // release it, and its release pops the sheet to the bottom screen.
    auto flow = navigator_.lock();
    // Sends one step and the three ends from a given screen, then lets queued work run, so that a
    // wrongly routed call would have shown up too.
    auto ask = [&](Coordinator& screen) {
        screen.next(Step(Module::card), false);
        screen.finish();
        screen.cancel();
        screen.abort(nullptr);
        time_.runUntilIdle();
    };

    // A newer sheet's flow in the slot, or none: the screen's steps and ends are its own flow's.
    auto newer = std::make_shared<RecordingDelegate>();
    auto newerFlow =
        std::make_shared<RecordingNavigator>(newer, std::make_shared<DependencyInjector>());
    // The first pass has the newer flow in the slot and the second has nothing there; the results
    // must be the same, since the screen finds its flow through its own tree.
    for (const auto& slot : {newerFlow, std::shared_ptr<RecordingNavigator>()}) {
        SCOPED_TRACE(slot ? "a newer flow in the slot" : "an empty slot");
        Core::setNavigator(slot);
        // Cleared on each pass, so the exact counts below belong to this slot state and not to the
        // one before.
        flow->requests.clear();
        delegate_->calls.clear();
        ask(*b);
        ASSERT_EQ(flow->requests.size(), 1u);
        EXPECT_EQ(flow->requests[0].from, b);
        EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"finish", "cancel", "abort"}));
        EXPECT_TRUE(newerFlow->requests.empty());
        EXPECT_TRUE(newer->calls.empty());
    }
    // The slot is still empty from the last pass, so the pop can't depend on it.
    b->back();
    time_.runUntilIdle();
    EXPECT_EQ(stack(),
              std::vector<const platform::ui::ViewController*>{a->rootViewController().get()})
        << "its own sheet's top screen popped";

    // A coordinator outside any flow's tree: nothing moves and the ends go nowhere.
    flow->requests.clear();
    delegate_->calls.clear();
    auto loose = ScreenCoordinator::make();
    ask(*loose);
    loose->back();
    EXPECT_EQ(stack().size(), 1u);
    EXPECT_TRUE(flow->requests.empty());
    EXPECT_TRUE(delegate_->calls.empty());

    // Its flow's delegate gone: the ends go nowhere, and nothing moves.
    delegate_.reset();
    a->finish();
    a->cancel();
    a->abort(nullptr);
    time_.runUntilIdle();
    EXPECT_EQ(stack().size(), 1u);
    EXPECT_TRUE(flow->requests.empty());
}

// A swipe back can be abandoned halfway, so the coordinator must survive the start of the gesture
// and be let go only when the pop goes through.
TEST_F(CoordinatorTest, AControllerKeepsItsCoordinatorWhileAnInteractivePopHasBegun) {
    // The platform's own navigation controller, whose interactive pop works.
    auto plain = platform::ui::NavigationController::create();
    platform::ui::Application::shared().setRootViewController(plain);
    // Not on the stack at all: it takes the root's place as the one that keeps the top screen's
    // coordinator.
    auto keeper = ScreenCoordinator::make();
    auto bottom = std::make_shared<ScreenController>();
    auto top = ScreenCoordinator::make();
    keeper->retain(top, keeper);
    plain->setViewControllers({bottom, top->rootViewController()}, false);
    time_.runUntilIdle();
    std::weak_ptr<Coordinator> weakTop = top;
    // From here only the keeper's entry holds the coordinator, so its expiry tells exactly when
    // that entry is removed.
    top.reset();

    plain->interactivePopGestureRecognizer()->setState(
        platform::ui::GestureRecognizer::State::began);
    EXPECT_FALSE(weakTop.expired()) << "the swipe may still be let go";
    plain->interactivePopGestureRecognizer()->setState(
        platform::ui::GestureRecognizer::State::ended);
    EXPECT_TRUE(weakTop.expired());
    EXPECT_TRUE(keeper->coordinatorForViewController().empty());
}

// The root has to notice controllers that leave the stack without any coordinator being asked, or
// its map would keep their coordinators for good.
TEST_F(CoordinatorTest, AControllerPoppedByOtherMeansGivesUpItsCoordinator) {
    auto a = pushScreen();
    auto b = ScreenCoordinator::make();
    a->push(Presentable(b), false);
    nameScreen(*a, "A");
    nameScreen(*b, "B");
    std::weak_ptr<Coordinator> weakB = b;
    b.reset();

    // Goes straight to the navigation controller. Without animation, the release is visible at
    // once and the clock isn't moved.
    navigation_->popViewController(false);
    EXPECT_EQ(shownScreens(), std::vector<std::string>{"A"});
    EXPECT_TRUE(weakB.expired());
    EXPECT_EQ(root_->coordinatorForViewController().size(), 1u);
}

TEST_F(CoordinatorTest, ReleasingTheNavigatorPopsToTheBottomScreenWithoutAnimation) {
    auto a = pushScreen();
    auto b = ScreenCoordinator::make();
    a->push(Presentable(b), false);
    auto c = ScreenCoordinator::make();
    b->push(Presentable(c), false);
    time_.runUntilIdle();
    // The bottom screen is left out of this list because it is the one that has to stay.
    std::vector<std::weak_ptr<Coordinator>> gone{b, c};
    b.reset(), c.reset();

    // A new flow's navigator takes the slot and releases this one.
    auto next =
        std::make_shared<RecordingNavigator>(delegate_, std::make_shared<DependencyInjector>());
    // The slot was the only owner of the old navigator, so this assignment destroys it, and its
    // clean-up pops the screens above the bottom one before the call returns.
    Core::setNavigator(next);
    EXPECT_TRUE(navigator_.expired());
    EXPECT_EQ(Core::navigator(), next);
    EXPECT_EQ(stack(), std::vector<const ViewController*>{a->rootViewController().get()});
    EXPECT_FALSE(navigation_->lastStackChangeAnimated());
    for (const auto& weak : gone)
        EXPECT_TRUE(weak.expired());
}

// Links that point upwards or sideways, such as parent, sheet or a controller's coordinator, must
// not own their target. If one of them did, something here would outlive the flow.
TEST_F(CoordinatorTest, TheTreeHoldsNoCycles) {
    auto a = pushScreen();
    auto b = ScreenCoordinator::make();
    a->push(Presentable(b), true);
    auto dialog = ScreenCoordinator::make();
    b->present(Presentable(dialog), true, nullptr);
    // Long enough for both the animated push and the dialog's 0.3 s, so no running transition
    // holds a controller.
    time_.advance(0.4);
    auto sheet = std::make_shared<FakeSheet>(SlideUpScale::reduced);
    root_->setScaler(sheet);
    navigator().setScaler(sheet);

    std::weak_ptr<Coordinator> weakRoot = root_, weakA = a, weakB = b, weakDialog = dialog;
    std::weak_ptr<ViewController> weakNavigation = navigation_,
                                  weakScreen = a->rootViewController();
    // The test lets go of all its strong pointers into the tree; the root still lives because the
    // navigator in the slot owns it.
    a.reset(), b.reset(), dialog.reset(), root_.reset(), navigation_.reset();
    EXPECT_FALSE(weakRoot.expired()) << "the navigator owns the root";

    // Two owners remain, and both have to go: the slot, which holds the navigator and through it
    // the root, and the application, reset on the next line.
    Core::setNavigator(nullptr);
    tessaline::platform::TestHooks::reset(platform::ui::Application::shared());
    // Queued work may still hold on to controllers, so it runs out before the weak pointers are
    // checked.
    time_.runUntilIdle();
    for (const auto* weak : {&weakRoot, &weakA, &weakB, &weakDialog})
        EXPECT_TRUE(weak->expired());
    EXPECT_TRUE(weakNavigation.expired());
    EXPECT_TRUE(weakScreen.expired());
}

// Needs no flow or sheet, so it uses no fixture, and the action is run directly through perform()
// instead of a driven tap.
TEST(CloseBarButtonTest, ShowsTheCloseImageAndRunsItsAction) {
    int taps = 0;
    auto button = CloseBarButton::create([&] { ++taps; });
    EXPECT_EQ(button->image()->name(), "icoClose");
    EXPECT_EQ(button->style(), platform::ui::BarButtonItem::Style::plain);
    button->perform();
    EXPECT_EQ(taps, 1);
    CloseBarButton::create(nullptr)->perform(); // no action: nothing
}

} // namespace
} // namespace tessaline::sheettest
