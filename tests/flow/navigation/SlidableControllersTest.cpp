/*
 * Tests how the screen on top of a navigation stack controls the edge swipe back, the bar's back
 * request and the height of a slide-up sheet. Flow tests push screens through coordinators and
 * then read back the controller stack, the titles in the driver's dump or a screen's didScale
 * counter. Time is virtual: a transition or a height change finishes only when the test advances
 * the clock far enough, so checks after an advance depend on its length. Two tests build a bare
 * navigation controller to show what it does with no flow behind it.
 */
#include "support/SheetTestSupport.hpp"

#include "flow/navigation/ShownScreens.hpp"

#include "foundation/identifiers/UsageStatus.hpp"
#include "foundation/persistence/DefaultStorage.hpp"
#include "ui/navigation/ZembrioNavigationView.hpp"
#include "ui/presentation/SlideUpPresentationController.hpp"
#include "ui/presentation/SlideUpTransitioningDelegate.hpp"

#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/TestHooks.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>

namespace tessaline::sheettest {
namespace {

using platform::ui::NavigationController;
using platform::ui::RectEdge;
using platform::ui::ViewController;
using tessaline::testing::UIDriver;
using SwipeEnd = UIDriver::SwipeEnd;

class SlidableControllersTest : public FlowTest {
protected:
    /// Pushes a screen from the top one (or the root), with the given swipe-back setting.
    std::shared_ptr<ScreenCoordinator>
    show(bool swipeBack,
         PreferredScale preferred = PreferredScale::fixed(SlideUpScale::fullScreen)) {
        // The swipe setting is stored before the push, so it is already in place when the screen
        // comes to the top.
        auto screen = ScreenCoordinator::make(preferred);
        screen->screen().setEnableSwipeBackGesture(swipeBack);
        auto top = navigation_->topViewController();
        // The new screen becomes a child of the coordinator that owns the top controller. The
        // first call finds an empty stack and pushes from the root; a second call pushes from the
        // first screen, which gives a chain rather than siblings.
        if (auto from = top ? root_->coordinator(*top) : nullptr)
            from->push(Presentable(screen), true);
        else
            root_->push(screen, nullptr, true, {});
        // Completes the push, so callers see a settled stack.
        time_.advance(NavigationController::kTransitionDuration);
        return screen;
    }

    UIDriver driver_;
};

TEST_F(SlidableControllersTest, TheEdgeSwipeFollowsTheScreenThatIsShown) {
    auto a = show(false);
    nameScreen(*a, "A");
    auto b = show(true);
    nameScreen(*b, "B");
    // The built-in pop recognizer stays off even while the shown screen allows swiping; the pop
    // below comes from the controller's own swipeBackGesture().
    EXPECT_FALSE(navigation_->interactivePopGestureRecognizer()->isEnabled());
    EXPECT_GE(b->screen().configuredNavBar, 1);
    EXPECT_TRUE(navigation_->enableSwipeBackGesture());

    ASSERT_TRUE(driver_.edgeSwipe(RectEdge::left));
    time_.advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(stack(), std::vector<const ViewController*>{a->rootViewController().get()});
    EXPECT_EQ(shownScreens(), std::vector<std::string>{"A"});
    EXPECT_FALSE(navigation_->enableSwipeBackGesture()) << "the first screen's setting is back";

    EXPECT_FALSE(driver_.edgeSwipe(RectEdge::left)) << "no swipe is attached";
    EXPECT_EQ(stack().size(), 1u);
}

TEST_F(SlidableControllersTest, OnlyTheEndOfASwipePopsAndItPopsOneScreen) {
    show(true);
    show(true);
    show(true);
    for (auto end : {SwipeEnd::cancelled, SwipeEnd::stillMoving}) {
        // Each pass starts with a fresh recognizer, so the state left by the previous swipe, such
        // as one still moving, can't affect the next.
        navigation_->swipeBackGesture()->reset();
        ASSERT_TRUE(driver_.edgeSwipe(RectEdge::left, end));
        time_.advance(NavigationController::kTransitionDuration);
        EXPECT_EQ(stack().size(), 3u) << int(end);
    }
    navigation_->swipeBackGesture()->reset();
    ASSERT_TRUE(driver_.edgeSwipe(RectEdge::left));
    time_.advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(stack().size(), 2u);
}

TEST_F(SlidableControllersTest, TheBarsBackRequestPopsOneScreenThroughTheTree) {
    nameScreen(*show(false), "A");
    auto shown = show(false);
    nameScreen(*shown, "B");
    std::weak_ptr<Coordinator> top = shown;
    // Drops the test's own strong reference. After the pop, the weak pointer can expire only if
    // the coordinator tree has let go of the screen too.
    shown.reset();
    auto& bar = navigation_->navigationBar();

    EXPECT_TRUE(navigation_->navigationBarShouldPop(bar, *bar.topItem()));
    time_.advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(stack().size(), 1u);
    EXPECT_EQ(shownScreens(), std::vector<std::string>{"A"});
    EXPECT_TRUE(top.expired());
}

TEST(SlidableNavigationControllerTest, WithoutARunningFlowASwipePopsNothing) {
    // The application object is shared by the whole process, so it is reset here and again at the
    // end to keep this root controller out of other tests.
    tessaline::platform::TestHooks::reset(platform::ui::Application::shared());
    tessaline::testing::VirtualTime time;
    auto navigation = SlidableNavigationController::create();
    navigation->setViewControllers(
        {std::make_shared<ScreenController>(), std::make_shared<ScreenController>()}, false);
    platform::ui::Application::shared().setRootViewController(navigation);
    // The flag is set after the controller is installed as root, because setting it before the
    // view is loaded attaches no recognizer.
    navigation->setEnableSwipeBackGesture(true);

    // True means only that a recognizer took the swipe. The stack keeps both controllers, since no
    // coordinator is there to carry out the pop.
    EXPECT_TRUE(UIDriver().edgeSwipe(RectEdge::left));
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    tessaline::platform::TestHooks::reset(platform::ui::Application::shared());
}

TEST(SlidableNavigationControllerTest, AFlagSetBeforeTheViewLoadedActsAtTheNextSetting) {
    auto navigation = SlidableNavigationController::create();
    navigation->setEnableSwipeBackGesture(true);
    EXPECT_EQ(navigation->swipeBackGesture(), nullptr);

    navigation->loadViewIfNeeded();
    ASSERT_NE(navigation->swipeBackGesture(), nullptr);
    EXPECT_EQ(navigation->swipeBackGesture()->edges(), RectEdge::left);
    // Loading the view creates the recognizer but doesn't attach it, although the flag is already
    // true. Setting the same value again attaches it, so the setter must not return early when the
    // value is unchanged.
    EXPECT_EQ(navigation->swipeBackGesture()->view(), nullptr);
    navigation->setEnableSwipeBackGesture(true);
    EXPECT_EQ(navigation->swipeBackGesture()->view(), navigation->view().get());
}

TEST_F(SlidableControllersTest, TheDefaultHookGivesThePinkBar) {
    auto a = show(false);
    // The cast gives null for a missing title view as well as for one of another type.
    EXPECT_NE(std::dynamic_pointer_cast<ZembrioNavigationView>(
                  a->rootViewController()->navigationItem().titleView()),
              nullptr);
    EXPECT_FALSE(navigation_->navigationBar().isTranslucent());
}

TEST_F(SlidableControllersTest, AScreenWithoutScalerOrProviderIsNeverTold) {
    // The root has no sheet: the request is dropped.
    auto a = show(false);
    EXPECT_EQ(a->screen().didScale, 0);

    // A screen without a provider asks for nothing.
    auto plain = std::make_shared<ScreenController>();
    navigation_->pushViewController(plain, false);
    EXPECT_EQ(plain->didScale, 0);
}

// The flow's navigation controller presented as the slide-up sheet by the host's screen.
class SheetFlowTest : public SlidableControllersTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // The usage record is written before the sheet is presented, so the sheet opens at the
        // reduced scale of a returning user.
        DefaultStorage::open()->write(Usage{.firstUsageDate = platform::Date(1600000000)},
                                      UsageStatus::usageKey, StorageExpiry::never());
        platform::ui::Application::shared().setRootViewController(host_);
        // Style and transitioning delegate must be set before present(), which uses them to obtain
        // the custom presentation controller fetched below.
        navigation_->setModalPresentationStyle(platform::ui::ModalPresentationStyle::custom);
        navigation_->setTransitioningDelegate(transitions_);
        host_->present(navigation_, true);
        sheet_ = std::dynamic_pointer_cast<SlideUpPresentationController>(
            navigation_->presentationController());
        // Both the root coordinator and the navigator get the same sheet as scaler.
        root_->setScaler(sheet_);
        navigator().setScaler(sheet_);
        time_.advance(platform::ui::kModalTransitionDuration);
    }

    // Built before SetUp runs, so it is in place when the usage record is written.
    testing::TemporaryStores stores_;
    std::shared_ptr<ViewController> host_ = ViewController::create();
    std::shared_ptr<SlideUpTransitioningDelegate> transitions_ =
        std::make_shared<SlideUpTransitioningDelegate>();
    // Null if the presentation controller has another type, which the test checks first.
    std::shared_ptr<SlideUpPresentationController> sheet_;
};

TEST_F(SheetFlowTest, EachScreenGetsItsHeightAndHearsWhenTheSheetHasIt) {
    ASSERT_NE(sheet_, nullptr);
    ASSERT_EQ(sheet_->scale(), SlideUpScale::reduced) << "a returning user";

    // A screen that wants the height in force hears at once.
    auto a = show(false, PreferredScale::fixed(SlideUpScale::reduced));
    EXPECT_EQ(a->screen().didScale, 1);

    // A screen that wants the full screen hears once the sheet has grown.
    auto b = show(true, PreferredScale::fixed(SlideUpScale::fullScreen));
    EXPECT_EQ(b->screen().didScale, 0);
    // show() has already used up the push transition, and the growth takes 0.3 more: at 0.29 the
    // old scale still holds, and the last 0.01 brings both the new scale and the callback.
    time_.advance(0.29);
    EXPECT_EQ(b->screen().didScale, 0);
    EXPECT_EQ(sheet_->scale(), SlideUpScale::reduced);
    time_.advance(0.01);
    EXPECT_EQ(b->screen().didScale, 1);
    EXPECT_EQ(sheet_->scale(), SlideUpScale::fullScreen);
    EXPECT_EQ(navigation_->view()->frame(), sheet_->containerView()->frame());

    // Back on the first screen, the sheet shrinks again, and the screen hears once more.
    ASSERT_TRUE(UIDriver().edgeSwipe(RectEdge::left));
    time_.advance(NavigationController::kTransitionDuration);
    // The pop alone doesn't notify the first screen; its count goes from 1 to 2 only after the 0.3
    // of shrinking.
    EXPECT_EQ(a->screen().didScale, 1);
    time_.advance(0.3);
    EXPECT_EQ(a->screen().didScale, 2);
    EXPECT_EQ(sheet_->scale(), SlideUpScale::reduced);
    // The reduced sheet starts at 207 and is 460 high, so its lower edge is at 207 + 460 = 667.
    EXPECT_EQ(navigation_->view()->frame(), (platform::ui::Rect{0, 207, 375, 460}));
}

} // namespace
} // namespace tessaline::sheettest
