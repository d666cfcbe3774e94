/*
 * Checks that a new content offset takes effect within the call, even when animation is requested,
 * and that the animation flag is kept only as a record of the latest change.
 */
#include <gtest/gtest.h>

#include <tessaline/platform/ui/ScrollView.hpp>

namespace {

using namespace tessaline::platform::ui;

TEST(ScrollViewTest, AnOffsetChangeLandsAtOnceAndRecordsWhetherItAnimated) {
    auto screen = View::create({0, 0, 320, 480});
    auto scroll = ScrollView::create({0, 0, 320, 480});
    screen->addSubview(scroll);
    auto content = View::create({0, 0, 320, 1000});
    auto row = View::create({0, 600, 320, 40});
    scroll->addSubview(content);
    content->addSubview(row);
    EXPECT_FALSE(scroll->lastOffsetChangeAnimated());

    scroll->setContentOffset({0, 250}, true);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 250}));
    EXPECT_TRUE(scroll->lastOffsetChangeAnimated());
    // The row keeps its place in the content, and moves up on screen.
    EXPECT_EQ(row->convertTo({0, 0}, scroll.get()), (Point{0, 600}));
    // Converting to the screen subtracts the offset, 600 - 250 = 350, while converting to the
    // scroll view yields plain content coordinates.
    EXPECT_EQ(row->convertTo({0, 0}, screen.get()), (Point{0, 350}));

    scroll->setContentOffset({0, 0}, false);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    EXPECT_FALSE(scroll->lastOffsetChangeAnimated());
}

} // namespace
