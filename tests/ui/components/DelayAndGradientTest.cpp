/*
 * Checks two small view helpers: a delayed call, run on a virtual clock so that no real time
 * passes, and the set-up of a gradient layer from a list of colours.
 */
#include <gtest/gtest.h>

#include "ui/components/GradientBuilder.hpp"
#include "ui/components/View+Async.hpp"

#include <tessaline/testing/VirtualTime.hpp>

#include <tessaline/platform/ui/Layer.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>
#include <vector>

namespace tessaline {
namespace {

using platform::ui::Color;
using platform::ui::GradientLayer;
using platform::ui::Point;
using platform::ui::View;

TEST(ViewAsyncTest, RunsOnceAfterTheIntervalAndNeverAtOnce) {
    testing::VirtualTime time;
    auto view = View::create();
    std::weak_ptr<View> weak = view;
    int zero = 0, half = 0;

    async(*view, 0, [&] { ++zero; });
    async(*view, 0.5, [&] { ++half; });
    // Dropped before the clock moves, so both calls have to run without the view that they were
    // requested through.
    view.reset();
    EXPECT_TRUE(weak.expired()) << "the view is not kept";
    EXPECT_EQ(zero, 0);

    time.runUntilIdle();
    EXPECT_EQ(zero, 1);
    // Stops just short of the interval; 0.49 and 0.01 then add up to the 0.5 at which the call is
    // due.
    time.advance(0.49);
    EXPECT_EQ(half, 0);
    time.advance(0.01);
    EXPECT_EQ(half, 1);
    time.advance(5);
    EXPECT_EQ(zero + half, 2);
}

TEST(GradientBuilderTest, SpreadsTheColoursEvenlyFromLeftToRight) {
    const Color red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
    struct Case {
        std::vector<Color> colors;
        std::vector<double> locations;
    };
    // Places run from 0 to 1 in equal steps: three colours give 0, 0.5 and 1. A single colour has
    // no step to divide by and sits at 0.
    for (const auto& c : std::vector<Case>{
             {{red, red}, {0, 1}},
             {{red, green, blue}, {0, 0.5, 1}},
             {{red}, {0}},
         }) {
        auto layer = GradientLayer::create();
        GradientBuilder::buildGradient(layer.get(), c.colors);
        EXPECT_EQ(layer->colors(), c.colors);
        EXPECT_EQ(layer->locations(), c.locations);
        EXPECT_EQ(layer->startPoint(), (Point{0, 1}));
        EXPECT_EQ(layer->endPoint(), (Point{1, 1}));
    }
}

TEST(GradientBuilderTest, LeavesTheLayerAloneWithoutLayerOrColours) {
    GradientBuilder::buildGradient(nullptr, {Color::white(), Color::white()});

    auto layer = GradientLayer::create();
    layer->setColors({Color::black()});
    GradientBuilder::buildGradient(layer.get(), {});
    EXPECT_EQ(layer->colors(), std::vector<Color>{Color::black()});
    EXPECT_TRUE(layer->locations().empty());
    // Still the layer's own starting point; a build would have moved it to (0, 1).
    EXPECT_EQ(layer->startPoint(), (Point{0.5, 0}));
}

} // namespace
} // namespace tessaline
