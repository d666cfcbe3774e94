#include "UITestSupport.hpp"

#include <platform/ui/Button.hpp>
#include <platform/ui/ImageView.hpp>
#include <platform/ui/NavigationController.hpp>
#include <platform/ui/StackView.hpp>
#include <tessaline/testing/UIDriver.hpp>

namespace {

using namespace platform::ui;
using tessaline::testing::UIDriver;

class UIDriverTest : public uitest::UITest {};

TEST_F(UIDriverTest, DumpsTheVisibleScreen) {
    auto screen = ViewController::create();
    screen->setTitle("Pagamento");
    auto info = BarButtonItem::create(Image::make("icoInfoNavbar", {24, 24}));
    screen->navigationItem().setRightBarButtonItem(info);
    auto logo = ImageView::create(Image::make("logoZembrio", {200, 20}));
    screen->navigationItem().setTitleView(logo);

    auto title = Label::create();
    title->setText("Revise sua compra");
    auto secret = Label::create();
    secret->setText("escondido");
    secret->setHidden(true);
    auto pay = Button::create();
    pay->setTitle("Pagar", ControlState::normal);
    pay->setEnabled(false);
    auto stack = StackView::create({title, secret, pay});
    stack->setAxis(LayoutAxis::vertical);
    screen->view()->addSubview(stack);

    auto navigation = NavigationController::create(screen);
    Application::shared().setRootViewController(navigation);

    UIDriver driver;
    EXPECT_EQ(driver.dump(), "Window\n"
                             "  View\n"
                             "    View\n"
                             "      StackView\n"
                             "        Label \"Revise sua compra\"\n"
                             "        Button \"Pagar\" [disabled]\n"
                             "    NavigationBar [translucent, title=\"Pagamento\", "
                             "right=BarButtonItem(image=icoInfoNavbar)]\n"
                             "      ImageView [image=logoZembrio]\n");
    EXPECT_EQ(driver.find<Button>(), pay);
    EXPECT_TRUE(driver.findByText("escondido").empty());
}

TEST_F(UIDriverTest, TapsBarItemsOnlyWhileTheirBarShowsThem) {
    auto first = ViewController::create();
    int infoTaps = 0;
    auto info = BarButtonItem::create("Ajuda", BarButtonItem::Style::plain, [&] { ++infoTaps; });
    first->navigationItem().setRightBarButtonItem(info);
    auto navigation = NavigationController::create(first);
    Application::shared().setRootViewController(navigation);

    UIDriver driver;
    EXPECT_TRUE(driver.tap(*info));
    EXPECT_EQ(infoTaps, 1);
    EXPECT_FALSE(driver.tapBackButton()); // one screen: no back control

    navigation->pushViewController(ViewController::create(), false);
    EXPECT_FALSE(driver.tap(*info)); // no longer on the bar
    EXPECT_EQ(infoTaps, 1);
    EXPECT_TRUE(driver.tapBackButton());
    time_.advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(navigation->topViewController(), first);
}

} // namespace
