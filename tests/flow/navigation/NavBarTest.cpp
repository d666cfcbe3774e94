/*
 * Checks what configNavBar gives a screen's bar and bar items, how the back arrow pops the stack,
 * and how a push dressed as a pop animates. The fixture lays screen B over screen A without
 * animation and lets the clock run idle, so its tests start from a settled stack of two. They then
 * style a controller, tap arrows or push, and advance time_ by a transition's length before
 * reading what is left. The last test works without the fixture, on a controller that no
 * navigation controller holds.
 */
#include "support/SheetTestSupport.hpp"

#include "flow/navigation/ShownScreens.hpp"

#include "flow/navigation/ViewController+NavBar.hpp"
#include "ui/navigation/CloseBarButton.hpp"
#include "ui/navigation/NavigationController+PushAsPop.hpp"
#include "ui/navigation/ZembrioNavigationView.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/ImageView.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>

namespace tessaline::sheettest {
namespace {

using platform::ui::BarButtonItem;
using platform::ui::Color;
using platform::ui::NavigationController;
using platform::ui::Transition;
using platform::ui::ViewController;

class NavBarTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        a_ = pushScreen();
        nameScreen(*a_, "A");
        b_ = ScreenCoordinator::make();
        nameScreen(*b_, "B");
        // B gets its right item before it is pushed, so the styling that comes with showing a
        // screen already finds an item on that side.
        b_->rootViewController()->navigationItem().setRightBarButtonItem(
            BarButtonItem::create("Ajuda"));
        a_->push(Presentable(b_), false);
        // Runs what the push left scheduled, so a test's own change is the first one pending.
        time_.runUntilIdle();
    }

    std::shared_ptr<ScreenCoordinator> a_, b_;
};

// The rows run in order on the same controller, so the third also proves that going from pink to
// translucent removes the logo the first two put in the title view.
TEST_F(NavBarTest, EachStyleHasItsBarAndItsTints) {
    const Color blue(0, 0, 1, 1);
    struct Case {
        NavBarStyle style;
        // Without a tint a style uses its own colours, which may differ by side: translucent gives
        // greyish on the left and cerise on the right. A tint replaces both, so blue yields blue
        // and blue.
        std::optional<Color> tint;
        Color left, right;
    };
    for (const auto& c : std::vector<Case>{
             {NavBarStyle::pink, std::nullopt, Color::white(), Color::white()},
             {NavBarStyle::pink, blue, blue, blue},
             {NavBarStyle::translucent, std::nullopt, Palette::greyish(), Palette::cerise()},
             {NavBarStyle::translucent, blue, blue, blue},
         }) {
        SCOPED_TRACE(int(c.style));
        auto& controller = *b_->rootViewController();
        configNavBar(controller, c.style, c.tint);
        const auto& item = controller.navigationItem();
        const auto& bar = navigation_->navigationBar();

        EXPECT_EQ(item.leftBarButtonItem()->tintColor(), c.left);
        EXPECT_EQ(item.rightBarButtonItem()->tintColor(), c.right);
        EXPECT_EQ(bar.backIndicatorTransitionMaskImage()->name(), "icoArrowBack");
        EXPECT_EQ(bar.backIndicatorImage()->name(), "") << "no platform chevron";
        if (c.style == NavBarStyle::pink) {
            EXPECT_FALSE(bar.isTranslucent());
            EXPECT_EQ(bar.backgroundImage()->name(), "bgNavbar");
            auto title = std::dynamic_pointer_cast<ZembrioNavigationView>(item.titleView());
            // The checks below dereference the title view and index its subviews, so a failure
            // here has to end the test.
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->frame(), (platform::ui::Rect{0, 0, 200, 44}));
            ASSERT_EQ(title->subviews().size(), 1u);
            auto logo = std::dynamic_pointer_cast<platform::ui::ImageView>(title->subviews()[0]);
            ASSERT_NE(logo, nullptr);
            EXPECT_EQ(logo->image()->name(), "logoZembrio");
            EXPECT_EQ(logo->contentMode(), platform::ui::ContentMode::scaleAspectFit);
            // The logo sits below the middle of the title view: 15 above it and 44 - 15 - 20 = 9
            // under it.
            EXPECT_EQ(logo->frame(), (platform::ui::Rect{0, 15, 200, 20}));
        } else {
            EXPECT_TRUE(bar.isTranslucent());
            EXPECT_EQ(bar.backgroundImage()->name(), "");
            EXPECT_EQ(bar.shadowImage()->name(), "");
            EXPECT_EQ(item.titleView(), nullptr);
        }
    }
}

TEST_F(NavBarTest, TheBackArrowGoesOnlyWhereNoLeftItemExists) {
    const auto& arrow = a_->rootViewController()->navigationItem().leftBarButtonItem();
    ASSERT_NE(arrow, nullptr) << "given when the screen was shown";
    EXPECT_EQ(arrow->image()->name(), "icoArrowBack");
    EXPECT_EQ(arrow->style(), BarButtonItem::Style::plain);

    // This controller brings its own left item. Both styles must keep that very object and
    // recolour it, white first and then greyish, instead of putting the arrow in its place.
    auto closing = std::make_shared<ScreenController>();
    auto close = CloseBarButton::create(nullptr);
    closing->navigationItem().setLeftBarButtonItem(close);
    configNavBar(*closing, NavBarStyle::pink, std::nullopt);
    EXPECT_EQ(closing->navigationItem().leftBarButtonItem(), close);
    EXPECT_EQ(close->tintColor(), Color::white());
    configNavBar(*closing, NavBarStyle::translucent, std::nullopt);
    EXPECT_EQ(closing->navigationItem().leftBarButtonItem(), close);
    EXPECT_EQ(close->tintColor(), Palette::greyish());
}

TEST_F(NavBarTest, TheBackArrowPopsTheTopScreenOnceAnimated) {
    testing::UIDriver driver;
    ASSERT_EQ(shownScreens(), std::vector<std::string>{"B"});
    ASSERT_TRUE(driver.tap(*b_->rootViewController()->navigationItem().leftBarButtonItem()));
    EXPECT_TRUE(navigation_->lastStackChangeAnimated());
    // Read before the clock moves: the pop has begun, and A is already in view while B slides off.
    EXPECT_EQ(shownScreens(), (std::vector<std::string>{"A", "B"}))
        << "the screen slides away over the one below";
    time_.advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(stack(), std::vector<const ViewController*>{a_->rootViewController().get()});
    EXPECT_EQ(shownScreens(), std::vector<std::string>{"A"}) << driver.dump();

    // A is alone now. Its arrow still takes the tap, but the pop must leave the last screen where
    // it is.
    ASSERT_TRUE(driver.tap(*a_->rootViewController()->navigationItem().leftBarButtonItem()));
    time_.advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(stack().size(), 1u) << "a single screen stays";
}

TEST_F(NavBarTest, AnyScreensArrowPopsTheTopScreen) {
    // The controller handed over is A's, yet B is the one to go: the pop concerns the top of the
    // stack, not the screen whose arrow was used.
    backNavigation(*a_->rootViewController());
    time_.advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(stack(), std::vector<const ViewController*>{a_->rootViewController().get()});
    EXPECT_EQ(shownScreens(), std::vector<std::string>{"A"});

    Core::setNavigator(nullptr);
    backNavigation(*a_->rootViewController()); // without a flow: nothing
}

TEST_F(NavBarTest, AfterPushAsPopTheNextPushSlidesInFromTheLeft) {
    setPushAsPopAnimation(*navigation_);
    auto c = ScreenCoordinator::make();
    // The push itself is asked for unanimated. The movement comes from the transition on the
    // view's layer, which is why the animated flag is expected to be false below.
    b_->push(Presentable(c), false);

    const auto& transition = navigation_->lastStackChangeTransition();
    ASSERT_NE(transition, nullptr);
    EXPECT_FALSE(navigation_->lastStackChangeAnimated());
    EXPECT_EQ(transition->type(), Transition::Type::push);
    EXPECT_EQ(transition->subtype(), Transition::Subtype::fromLeft);
    EXPECT_EQ(transition->duration(), 0.2);
    EXPECT_EQ(transition->timingFunction(), platform::ui::TimingFunction::easeInEaseOut);
    EXPECT_EQ(navigation_->view()->layer().animation("pushViewController"), transition);

    // Only that change: the transition is gone after its 0.2 s.
    time_.advance(0.2);
    EXPECT_EQ(navigation_->view()->layer().animation("pushViewController"), nullptr);
    // A second stack change, made without asking for the effect again, must carry no transition.
    root_->popLast(false);
    EXPECT_EQ(navigation_->lastStackChangeTransition(), nullptr);
}

TEST(NavBarOutsideNavigationTest, AControllerOutsideANavigationControllerStillGetsItsItems) {
    auto controller = ViewController::create();
    controller->navigationItem().setRightBarButtonItem(BarButtonItem::create("Ajuda"));
    // There is no bar to style here, so what can be checked is the items: the missing arrow is
    // added and both sides get the translucent colours.
    configNavBar(*controller, NavBarStyle::translucent, std::nullopt);

    const auto& item = controller->navigationItem();
    ASSERT_NE(item.leftBarButtonItem(), nullptr);
    EXPECT_EQ(item.leftBarButtonItem()->tintColor(), Palette::greyish());
    EXPECT_EQ(item.rightBarButtonItem()->tintColor(), Palette::cerise());
}

} // namespace
} // namespace tessaline::sheettest
