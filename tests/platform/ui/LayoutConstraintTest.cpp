/*
 * Checks a constraint from its creation to its end: how it is described and listed, how a group
 * swaps its members, and what happens when a view leaves its superview or is destroyed. The tests
 * build small view trees, activate constraints and read back isActive() and the lists the views
 * keep.
 */
#include <gtest/gtest.h>

#include <tessaline/platform/ui/StackView.hpp>
#include <tessaline/platform/ui/View.hpp>

namespace {

using namespace tessaline::platform::ui;

TEST(LayoutConstraintTest, RecordsRelationsAsStated) {
    auto parent = View::create();
    auto child = View::create();
    parent->addSubview(child);
    auto height = child->heightAnchor().lessThanOrEqualTo(parent->heightAnchor(), -48);
    auto preferred = child->heightAnchor().equalToConstant(153)->withPriority(1);
    EXPECT_FALSE(height->isActive());
    layout::activate({height, preferred});

    EXPECT_EQ(height->description(), "View.height <= View.height - 48");
    EXPECT_EQ(preferred->description(), "View.height = 153 @1");
    // The child is the first item of both constraints and lists them in order of activation. The
    // parent is only the second item of one, and finds it through constraintsInvolving().
    EXPECT_EQ(child->constraints(), (std::vector<ConstraintPtr>{height, preferred}));
    EXPECT_EQ(parent->constraintsInvolving(), std::vector<ConstraintPtr>{height});
}

TEST(LayoutConstraintTest, GroupReplacementSwapsWhatItHeld) {
    auto parent = View::create();
    auto content = View::create();
    parent->addSubview(content);
    ConstraintGroup group;
    group.replace(layout::edges(*content, *parent));
    // A copy, so the four edge constraints can still be examined after the group has let go of
    // them.
    auto old = group.constraints();
    ASSERT_EQ(old.size(), 4u);

    group.replace({content->bottomAnchor().equalTo(parent->bottomAnchor(), -24)});
    for (const auto& constraint : old)
        EXPECT_FALSE(constraint->isActive());
    // The view lists the new constraint alone, so the four old ones have left it and are not just
    // switched off.
    EXPECT_EQ(content->constraints(), group.constraints());
}

TEST(LayoutConstraintTest, LeavingTheSuperviewDropsConstraintsToTheOutside) {
    auto stack = StackView::create();
    auto button = View::create();
    auto icon = View::create();
    stack->addArrangedSubview(button);
    button->addSubview(icon);
    auto toStack = button->widthAnchor().equalTo(stack->widthAnchor());
    auto inside = icon->centerXAnchor().equalTo(button->centerXAnchor());
    auto own = button->heightAnchor().equalToConstant(50);
    layout::activate({toStack, inside, own});

    // Only toStack crosses the border of the button's subtree. The constraint inside joins the
    // button to its own subview, and own has no second view, so both stay.
    button->removeFromSuperview();
    EXPECT_TRUE(stack->arrangedSubviews().empty());
    EXPECT_FALSE(toStack->isActive());
    EXPECT_TRUE(inside->isActive());
    EXPECT_TRUE(own->isActive());
}

TEST(LayoutConstraintTest, ConstraintOutlivingItsViewIsEmptyAndInactive) {
    auto view = View::create();
    ConstraintPtr constraint;
    {
        // Destroyed at the end of this block although the constraint is still held: a constraint
        // does not keep its second view alive.
        auto other = View::create();
        constraint = view->topAnchor().equalTo(other->bottomAnchor(), 8);
        constraint->setActive(true);
    }
    EXPECT_FALSE(constraint->isActive());
    EXPECT_EQ(constraint->secondItem(), nullptr);
    EXPECT_TRUE(view->constraints().empty());
    constraint->setActive(true); // nothing left to relate to
    EXPECT_FALSE(constraint->isActive());
}

} // namespace
