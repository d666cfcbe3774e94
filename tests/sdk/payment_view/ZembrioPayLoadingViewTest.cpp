/*
 * Builds a loading view and reads the constraints of its status view to check that it is inset
 * equally on each side.
 */
#include <gtest/gtest.h>

#include "sdk/payment_view/ZembrioPayLoadingView.hpp"

#include <tessaline/testing/VirtualTime.hpp>

#include <map>
#include <memory>

namespace tessaline {
namespace {

using platform::ui::LayoutAttribute;

TEST(ZembrioPayLoadingViewTest, ItsStatusViewSits24PointsInsideEveryEdge) {
    testing::VirtualTime time;
    auto view = ZembrioPayLoadingView::create();
    const auto& status = *view->statusView();
    ASSERT_EQ(status.superview(), view.get());
    EXPECT_EQ(status.style(), StatusView::Style::normal);

    // Keyed by edge, so the order in which the constraints were made does not matter.
    std::map<LayoutAttribute, double> insets;
    for (const auto& constraint : status.constraints()) {
        // Constraints that do not refer to the loading view say nothing about the insets.
        if (constraint->secondItem() != view.get())
            continue;
        EXPECT_EQ(constraint->firstAttribute(), constraint->secondAttribute());
        EXPECT_EQ(constraint->relation(), platform::ui::LayoutRelation::equal);
        insets[constraint->firstAttribute()] = constraint->constant();
    }
    // Bottom and trailing are negative because they move inwards: in a view 200 high the status
    // view would end at 200 - 24 = 176.
    EXPECT_EQ(insets, (std::map<LayoutAttribute, double>{{LayoutAttribute::top, 24},
                                                         {LayoutAttribute::leading, 24},
                                                         {LayoutAttribute::bottom, -24},
                                                         {LayoutAttribute::trailing, -24}}));
}

} // namespace
} // namespace tessaline
