/*
 * Checks what the error view shows and how its button reaches the delegate. Events are sent
 * straight to the button, so the view needs no screen. The delegate belongs to the test, which
 * drops it to see that the view holds no owning reference.
 */
#include <gtest/gtest.h>

#include "sdk/payment_view/ZembrioPayErrorView.hpp"
#include "ui/generated/Localization.hpp"

#include <tessaline/testing/VirtualTime.hpp>

#include <tessaline/platform/ui/Control.hpp>

#include <memory>

namespace tessaline {
namespace {

class CountingDelegate : public ZembrioPayErrorViewDelegate {
public:
    void didTapTryAgain() override { ++taps; }
    int taps = 0;
};

class ZembrioPayErrorViewTest : public ::testing::Test {
protected:
    testing::VirtualTime time_;
};

TEST_F(ZembrioPayErrorViewTest, TryAgainReachesItsDelegateOnceAndNobodyOnceItHasGone) {
    auto view = ZembrioPayErrorView::create();
    auto delegate = std::make_shared<CountingDelegate>();
    view->setDelegate(delegate);

    view->button()->sendActions(platform::ui::ControlEvent::touchUpInside);
    EXPECT_EQ(delegate->taps, 1);

    // The weak pointer can expire only if the test held the last owning reference.
    std::weak_ptr<CountingDelegate> weak = delegate;
    delegate.reset();
    ASSERT_TRUE(weak.expired()) << "the view does not keep its delegate";
    // No delegate is left to count this tap; the test passes when the call simply returns.
    view->button()->sendActions(platform::ui::ControlEvent::touchUpInside);
}

TEST_F(ZembrioPayErrorViewTest, ItShowsTheReloadImageTheGenericErrorAndTheTryAgainButton) {
    auto view = ZembrioPayErrorView::create();
    EXPECT_EQ(view->image()->image()->name(), "icoReload");
    EXPECT_EQ(view->message()->text(), Localization::errorGeneric());
    EXPECT_EQ(view->button()->style(), Button::Style::secondary);
    EXPECT_EQ(view->button()->title(platform::ui::ControlState::normal),
              Localization::paymentViewTryAgain());
    // The exact list fixes the order and rules out further subviews.
    EXPECT_EQ(view->subviews(),
              (std::vector<platform::ui::ViewPtr>{view->image(), view->message(), view->button()}));
}

} // namespace
} // namespace tessaline
