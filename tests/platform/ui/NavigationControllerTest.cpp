#include "UITestSupport.hpp"

#include <platform/ui/NavigationController.hpp>
#include <tessaline/testing/UIDriver.hpp>

namespace {

using namespace platform::ui;
using tessaline::testing::UIDriver;
using uitest::Log;
using uitest::take;

class NavigationControllerTest : public uitest::UITest {
protected:
    // Notes the navigation controller's pop-gesture state whenever it leaves its parent.
    struct Screen : uitest::Recording<ViewController> {
        using Recording::Recording;
        void willMove(ViewController* parent) override {
            Recording::willMove(parent);
            if (!parent && navigationController())
                gestureStateOnLeaving =
                    navigationController()->interactivePopGestureRecognizer()->state();
        }
        std::optional<GestureRecognizer::State> gestureStateOnLeaving;
    };

    void SetUp() override {
        navigation_->pushViewController(second_, false);
        Application::shared().setRootViewController(navigation_);
        take(log_);
    }

    std::shared_ptr<Log> log_ = std::make_shared<Log>();
    std::shared_ptr<Screen> first_ = std::make_shared<Screen>("first", log_);
    std::shared_ptr<Screen> second_ = std::make_shared<Screen>("second", log_);
    NavigationControllerPtr navigation_ = NavigationController::create(first_);
    UIDriver driver_;
};

TEST_F(NavigationControllerTest, InteractivePopBeginsWithTheGestureInBeganState) {
    ASSERT_TRUE(driver_.edgeSwipe(RectEdge::left, UIDriver::SwipeEnd::stillMoving));
    EXPECT_EQ(second_->gestureStateOnLeaving, GestureRecognizer::State::began);
    EXPECT_EQ(navigation_->topViewController(), second_);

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
    EXPECT_EQ(
        take(log_),
        (Log{"second.willMove(none)", "second.viewWillDisappear(animated)", "first.viewDidLoad",
             "first.viewWillAppear(animated)", "second.viewWillAppear(animated)",
             "first.viewWillDisappear(animated)", "second.viewDidAppear(animated)",
             "first.viewDidDisappear(animated)", "second.didMove(parent)"}));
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
    navigation_->view()->layer().addAnimation(transition, "pushViewController");

    auto third = ViewController::create();
    navigation_->pushViewController(third, false);
    EXPECT_EQ(navigation_->lastStackChangeTransition(), transition);
    EXPECT_FALSE(navigation_->lastStackChangeAnimated());

    time_.advance(0.2); // the transition is done with and removed
    EXPECT_EQ(navigation_->view()->layer().animation("pushViewController"), nullptr);
    navigation_->popViewController(false);
    EXPECT_EQ(navigation_->lastStackChangeTransition(), nullptr);
}

TEST_F(NavigationControllerTest, ChangeDuringAnAnimatedChangeEndsThatOneFirst) {
    auto third = ViewController::create();
    navigation_->pushViewController(third, true);
    EXPECT_TRUE(navigation_->isTransitioning());
    navigation_->popToRootViewController(false);
    EXPECT_FALSE(navigation_->isTransitioning());
    EXPECT_EQ(navigation_->viewControllers(), (std::vector<ViewControllerPtr>{first_}));
    EXPECT_EQ(third->parent(), nullptr);
    EXPECT_EQ(third->appearance(), ViewController::Appearance::disappeared);
    EXPECT_EQ(first_->appearance(), ViewController::Appearance::appeared);
    time_.advance(1); // the first change's timer finds nothing left to do
    EXPECT_EQ(first_->appearance(), ViewController::Appearance::appeared);
}

} // namespace
