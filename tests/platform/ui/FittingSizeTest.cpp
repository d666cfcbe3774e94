/*
 * Checks the size a view takes when its constraints alone decide, as compressedFittingSize() works
 * it out. A table of constraint sets is run, each against a fresh tree of boxes, and the expected
 * height is the distance from the box's top to its bottom along the linked edges and heights. An
 * axis on which no chain joins both edges of the box gives 0.
 */
#include <gtest/gtest.h>

#include <tessaline/platform/ui/LayoutConstraint.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <functional>
#include <vector>

namespace {

using namespace tessaline::platform::ui;

/// A box holding `inner`, which holds `leaf`; `outside` is a sibling of the box.
struct Boxes {
    ViewPtr screen = View::create();
    ViewPtr box = View::create();
    ViewPtr inner = View::create();
    ViewPtr leaf = View::create();
    ViewPtr outside = View::create();

    Boxes() {
        screen->addSubview(box);
        screen->addSubview(outside);
        box->addSubview(inner);
        inner->addSubview(leaf);
    }
};

TEST(FittingSizeTest, TheCompressedHeightFollowsTheEqualEdgeChainsAndFixedHeights) {
    struct Case {
        const char* name;
        std::function<std::vector<ConstraintPtr>(Boxes&)> constraints;
        double height;
    };
    const std::vector<Case> cases = {
        {"one subview: its height and the margins around it",
         [](Boxes& b) {
             // Inner's top is at 24, its bottom at 24 + 50 = 74, and the box ends 16 below that,
             // at 90. A priority of 750 does not keep the height from counting.
             return std::vector{b.inner->topAnchor().equalTo(b.box->topAnchor(), 24),
                                b.inner->bottomAnchor().equalTo(b.box->bottomAnchor(), -16),
                                b.inner->heightAnchor().equalToConstant(50)->withPriority(750)};
         },
         90},
        {"the same margins written the other way round",
         [](Boxes& b) {
             // The box's edges come first here, so the constants change sign: inner's top is 0 +
             // 24, its bottom 74, and the box's bottom 74 + 16 = 90.
             return std::vector{b.box->topAnchor().equalTo(b.inner->topAnchor(), -24),
                                b.box->bottomAnchor().equalTo(b.inner->bottomAnchor(), 16),
                                b.inner->heightAnchor().equalToConstant(50)};
         },
         90},
        {"a nested subview spans its container",
         [](Boxes& b) {
             // The leaf's top is at 8 + 4 = 12. Its minimum height of 30 is taken as its height,
             // which puts its bottom at 42, inner's at 46 and the box's there too.
             return std::vector{b.inner->topAnchor().equalTo(b.box->topAnchor(), 8),
                                b.box->bottomAnchor().equalTo(b.inner->bottomAnchor()),
                                b.leaf->topAnchor().equalTo(b.inner->topAnchor(), 4),
                                b.leaf->bottomAnchor().equalTo(b.inner->bottomAnchor(), -4),
                                b.leaf->heightAnchor().greaterThanOrEqualToConstant(30)};
         },
         46},
        {"the higher priority fixes an edge first",
         [](Boxes& b) {
             // Either height would close the chain. The one of 40 has no lowered priority and
             // beats the 250 of the other, although it stands later in the list.
             return std::vector{b.inner->topAnchor().equalTo(b.box->topAnchor()),
                                b.inner->bottomAnchor().equalTo(b.box->bottomAnchor()),
                                b.inner->heightAnchor().equalToConstant(50)->withPriority(250),
                                b.inner->heightAnchor().equalToConstant(40)};
         },
         40},
        {"inequalities and views outside the subtree play no part",
         [](Boxes& b) {
             // Inner's bottom is known to be at 20, but the box's bottom is tied to it by an
             // inequality only, and otherwise to a view that is not inside the box.
             return std::vector{b.inner->topAnchor().equalTo(b.box->topAnchor()),
                                b.inner->heightAnchor().equalToConstant(20),
                                b.box->bottomAnchor().greaterThanOrEqualTo(b.inner->bottomAnchor()),
                                b.box->bottomAnchor().equalTo(b.outside->topAnchor())};
         },
         0},
        {"a chain that never reaches the bottom",
         [](Boxes& b) {
             // Inner ends at 10 + 20 = 30, and no constraint leads from there to the box's bottom.
             return std::vector{b.inner->topAnchor().equalTo(b.box->topAnchor(), 10),
                                b.inner->heightAnchor().equalToConstant(20)};
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New views for each case, so that constraints activated by an earlier one cannot take
        // part.
        Boxes boxes;
        boxes.box->setFrame({0, 0, 320, 500});
        layout::activate(c.constraints(boxes));
        EXPECT_EQ(boxes.box->compressedFittingSize().height, c.height);
        // The frame plays no part.
        EXPECT_EQ(boxes.box->compressedFittingSize().width, 0);
    }
}

TEST(FittingSizeTest, TheCompressedWidthReadsLeadingAndTrailingAsLeftAndRight) {
    Boxes boxes;
    // The chain closes only if leading and left name one edge, and trailing and right the other:
    // 12 + 62 + 12 = 86. Nothing constrains the vertical axis, hence the height of 0.
    layout::activate({boxes.inner->leadingAnchor().equalTo(boxes.box->leftAnchor(), 12),
                      boxes.inner->widthAnchor().equalToConstant(62),
                      boxes.box->trailingAnchor().equalTo(boxes.inner->rightAnchor(), 12)});
    EXPECT_EQ(boxes.box->compressedFittingSize(), (Size{86, 0}));
}

} // namespace
