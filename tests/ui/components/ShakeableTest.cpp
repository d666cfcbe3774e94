/*
 * Checks the sideways shake and, above all, when its completion runs, with virtual time standing
 * in for the clock. The pending completion is shared by all shaking views, not kept per view: a
 * new shake replaces it, and the first shake to finish runs it. The fixture collects the names of
 * the completions that ran, in order. One more test covers the navigation view's frame and lack of
 * subviews.
 */
#include <gtest/gtest.h>

#include "ui/components/Shakeable.hpp"
#include "ui/navigation/ZembrioNavigationView.hpp"

#include <tessaline/testing/VirtualTime.hpp>

#include <tessaline/platform/ui/Animation.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>
#include <string>
#include <vector>

namespace tessaline {
namespace {

using platform::ui::KeyframeAnimation;

class ShakyView : public platform::ui::View, public Shakeable {};

class ShakeableTest : public ::testing::Test {
protected:
    // The pending completion outlives the views, and one made by record() points at this fixture,
    // so it must not survive into the next test.
    ~ShakeableTest() override { Shakeable::resetForTesting(); }

    std::function<void()> record(std::string name) {
        return [this, name] { ran_.push_back(name); };
    }

    testing::VirtualTime time_;
    std::vector<std::string> ran_;
};

TEST_F(ShakeableTest, AShakeMovesSidewaysFor06SecondsThenRunsItsCompletionOnce) {
    auto view = std::make_shared<ShakyView>();
    view->shake(record("done"));

    auto shake = std::dynamic_pointer_cast<KeyframeAnimation>(view->layer().animation("shake"));
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake->keyPath(), "transform.translation.x");
    EXPECT_EQ(shake->values(), (std::vector<double>{-20, 20, -20, 20, -10, 10, -5, 5, 0}));
    EXPECT_TRUE(shake->keyTimes().empty());
    EXPECT_EQ(shake->duration(), 0.6);
    EXPECT_EQ(shake->timingFunction(), platform::ui::TimingFunction::linear);

    time_.advance(0.59);
    EXPECT_TRUE(ran_.empty());
    time_.advance(0.01);
    EXPECT_EQ(ran_, std::vector<std::string>{"done"});
    EXPECT_EQ(view->layer().animation("shake"), nullptr) << "back at rest";
    time_.advance(5);
    EXPECT_EQ(ran_.size(), 1u);

    view->shake(); // without a completion: the same shake, nothing to call
    time_.advance(0.6);
    EXPECT_EQ(ran_.size(), 1u);
}

TEST_F(ShakeableTest, OnlyTheLatestShakesCompletionRuns) {
    auto view = std::make_shared<ShakyView>();
    view->shake(record("first"));
    time_.advance(0.3);
    view->shake(record("second")); // replaces the running shake
    time_.advance(0.59);
    EXPECT_TRUE(ran_.empty());
    time_.advance(0.01);
    EXPECT_EQ(ran_, std::vector<std::string>{"second"});
}

// The first shake lasts from 0 to 0.6 and the second from 0.2 to 0.8. At 0.6 the shared completion
// is already "two"; at 0.8 nothing is left to call, so "one" never runs.
TEST_F(ShakeableTest, TheFirstShakeToFinishRunsTheLatestCompletionWhicheverView) {
    auto one = std::make_shared<ShakyView>();
    auto two = std::make_shared<ShakyView>();
    one->shake(record("one"));
    time_.advance(0.2);
    two->shake(record("two"));

    time_.advance(0.4); // the first view's shake ends
    EXPECT_EQ(ran_, std::vector<std::string>{"two"});
    time_.advance(0.2);
    EXPECT_EQ(ran_, std::vector<std::string>{"two"});
}

TEST_F(ShakeableTest, ACompletionThatShakesAgainKeepsTheNewCompletion) {
    auto view = std::make_shared<ShakyView>();
    view->shake([&] {
        ran_.push_back("first");
        view->shake(record("again"));
    });
    // The first shake ends at 0.6 and its completion starts another, which ends at 1.2. Clearing
    // the stored completion after calling it, instead of before, would lose "again".
    time_.advance(1.2);
    EXPECT_EQ(ran_, (std::vector<std::string>{"first", "again"}));
}

TEST(ZembrioNavigationViewTest, IsAPlainViewMadeWithAFrame) {
    ZembrioNavigationView view({0, 0, 200, 44});
    EXPECT_EQ(view.frame(), (platform::ui::Rect{0, 0, 200, 44}));
    EXPECT_TRUE(view.subviews().empty());
}

} // namespace
} // namespace tessaline
