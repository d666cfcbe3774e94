/*
 * Checks when animations report their end, for block-based view animations and for animations
 * added to layers. A test clock drives everything: the tests step to just short of the expected
 * end, see no report, then step over it. Layer animations report through a delegate, which here
 * records each stop and whether it was a finished one.
 */
#include "UITestSupport.hpp"

#include <tessaline/platform/ui/View.hpp>

#include <cfloat>

namespace {

using namespace tessaline::platform::ui;

class AnimationTest : public uitest::UITest {};

// One entry per stop: true for an animation that ran to its end, false for one cut short, and an
// empty list while it still runs.
struct StopRecorder : AnimationDelegate {
    std::vector<bool> stops;
    void animationDidStop(Animation&, bool finished) override { stops.push_back(finished); }
};

// The completion is due at 0.2 + 0.3 = 0.5, delay plus duration, so it is absent at 0.49 and there
// at 0.5. The alpha reads 0 right after the call.
TEST_F(AnimationTest, ViewAnimationRunsItsBlockAtOnceAndItsCompletionOnTheClock) {
    auto view = View::create();
    std::optional<bool> finished;
    View::animate(
        0.3, 0.2, {View::AnimationOptions::Curve::easeOut}, [&] { view->setAlpha(0); },
        [&](bool done) { finished = done; });
    EXPECT_EQ(view->alpha(), 0);
    time_.runUntilIdle();
    time_.advance(0.49);
    EXPECT_FALSE(finished);
    time_.advance(0.01);
    EXPECT_EQ(finished, true);
    ASSERT_EQ(View::startedAnimations().size(), 1u);
    EXPECT_EQ(View::startedAnimations()[0].duration, 0.3);
    EXPECT_EQ(View::startedAnimations()[0].curve, View::AnimationOptions::Curve::easeOut);
}

// Callers may rely on the completion coming after animate has returned, even with nothing to wait
// for.
TEST_F(AnimationTest, ZeroDurationCompletionNeverRunsSynchronously) {
    bool finished = false;
    View::animate(0, nullptr, [&](bool) { finished = true; });
    EXPECT_FALSE(finished);
    time_.runUntilIdle();
    EXPECT_TRUE(finished);
}

TEST_F(AnimationTest, LayerAnimationFinishesOnTheClockAndTellsItsDelegate) {
    auto view = View::create();
    auto delegate = std::make_shared<StopRecorder>();
    auto shake = KeyframeAnimation::create("transform.translation.x");
    shake->setDuration(0.6);
    shake->setValues({-20, 20, 0});
    shake->setDelegate(delegate);
    view->layer().addAnimation(shake, "shake");
    EXPECT_EQ(view->layer().animation("shake"), shake);

    time_.advance(0.59);
    EXPECT_TRUE(delegate->stops.empty());
    time_.advance(0.01);
    EXPECT_EQ(delegate->stops, std::vector<bool>{true});
    EXPECT_EQ(view->layer().animation("shake"), nullptr);
}

TEST_F(AnimationTest, ReplacedOrRemovedAnimationStopsUnfinished) {
    auto layer = Layer::create();
    auto first = std::make_shared<StopRecorder>();
    auto second = std::make_shared<StopRecorder>();
    auto forever = std::make_shared<StopRecorder>();
    // With the default repeat of 0 the animation plays once, for one second.
    auto make = [](const std::shared_ptr<StopRecorder>& delegate, double repeat = 0) {
        auto animation = BasicAnimation::create("transform.rotation");
        animation->setDuration(1);
        animation->setRepeatCount(repeat);
        animation->setDelegate(delegate);
        return animation;
    };
    // The first runs from 0 and is replaced under its key at 0.5, so it stops unfinished. The
    // second runs from 0.5 to 1.5 and finishes; the first's own end at 1.0 must not report again.
    layer->addAnimation(make(first), "key");
    time_.advance(0.5);
    layer->addAnimation(make(second), "key");
    layer->addAnimation(make(forever, FLT_MAX)); // without a key
    time_.runUntilIdle();
    EXPECT_EQ(first->stops, std::vector<bool>{false});

    time_.advance(1);
    EXPECT_EQ(first->stops, std::vector<bool>{false}); // its old end passed unnoticed
    EXPECT_EQ(second->stops, std::vector<bool>{true});
    time_.advance(1e6);
    EXPECT_TRUE(forever->stops.empty());
    ASSERT_EQ(layer->animations().size(), 1u);

    layer->removeAllAnimations();
    time_.runUntilIdle();
    EXPECT_EQ(forever->stops, std::vector<bool>{false});
}

} // namespace
