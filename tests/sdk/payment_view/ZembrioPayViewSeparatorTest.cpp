/*
 * Places a separator in a vertical stack and reads its colours and constraints, without a screen
 * or a layout pass. It checks that the height comes from an inner view and the width from the
 * stack.
 */
#include "WidgetCellTestSupport.hpp"

#include "sdk/payment_view/ZembrioPayViewSeparator.hpp"

#include <tessaline/platform/ui/StackView.hpp>

#include <string>
#include <vector>

namespace tessaline::widgettest {
namespace {

TEST(ZembrioPayViewSeparatorTest, IsAOnePointLightGreyLineAsWideAsItsStack) {
    auto stack = platform::ui::StackView::create();
    stack->setAxis(platform::ui::LayoutAxis::vertical);
    auto separator = ZembrioPayViewSeparator::create();
    stack->addArrangedSubview(separator);

    EXPECT_EQ(separator->backgroundColor(), platform::ui::Color(0.87, 0.87, 0.87, 1));
    // The inner view is read by index next, so there must be exactly one.
    ASSERT_EQ(separator->subviews().size(), 1u);
    const auto& line = *separator->subviews()[0];
    EXPECT_EQ(line.backgroundColor(), std::nullopt) << "the grey is the separator's own";
    // The inner view fixes the height at one point; a stack that fills gives the width.
    EXPECT_EQ(constraintTexts(line), (std::vector<std::string>{
                                         "View.bottom = ZembrioPayViewSeparator.bottom",
                                         "View.height = 1",
                                         "View.left = ZembrioPayViewSeparator.left",
                                         "View.right = ZembrioPayViewSeparator.right",
                                         "View.top = ZembrioPayViewSeparator.top",
                                     }));
    // None of the constraints above sets a width, so the separator relies on the stack's fill
    // alignment, which the test leaves at its default.
    EXPECT_EQ(stack->alignment(), platform::ui::StackView::Alignment::fill);
}

} // namespace
} // namespace tessaline::widgettest
