/*
 * Empties a stack view that holds two arranged subviews and one plain subview, then looks at what
 * is left of the view tree and of three constraints. A second call on the emptied stack must leave
 * it as it is.
 */
#include <gtest/gtest.h>

#include "sdk/payment_view/StackView+RemoveArrangedSubviews.hpp"

#include <tessaline/platform/ui/LayoutConstraint.hpp>

#include <memory>

namespace tessaline {
namespace {

using platform::ui::View;

TEST(RemoveArrangedSubviewsTest, TheViewsLeaveWithTheirConstraintsAndOtherSubviewsStay) {
    auto stack = platform::ui::StackView::create();
    auto first = View::create();
    auto second = View::create();
    auto inner = View::create();
    auto plain = View::create();
    stack->addArrangedSubview(first);
    stack->addArrangedSubview(second);
    second->addSubview(inner);
    stack->addSubview(plain);
    // The handles are read by index below: held[0] fixes the height of a removed view, held[1]
    // ties a nested view to its removed parent.
    const auto held = platform::ui::layout::activate({
        first->heightAnchor().equalToConstant(1),
        inner->topAnchor().equalTo(second->topAnchor()),
    });
    const auto kept = platform::ui::layout::activate({plain->heightAnchor().equalToConstant(3)});

    removeArrangedSubviews(*stack);

    EXPECT_TRUE(stack->arrangedSubviews().empty());
    // The arranged views must leave the subviews too, not just the arranged list.
    EXPECT_EQ(stack->subviews(), std::vector<platform::ui::ViewPtr>{plain});
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_EQ(inner->superview(), second.get()) << "a removed view keeps its own subviews";
    EXPECT_FALSE(held[0]->isActive());
    EXPECT_TRUE(held[1]->isActive()) << "held by the inner view, within the removed one";
    EXPECT_TRUE(kept[0]->isActive());

    removeArrangedSubviews(*stack);
    EXPECT_EQ(stack->subviews().size(), 1u) << "an empty stack stays as it is";
}

} // namespace
} // namespace tessaline
