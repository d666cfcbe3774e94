/*
 * Posts notifications on the process-wide default center and checks which handlers run and in what
 * order. Handlers append a word to one shared list, so a single comparison shows who ran, who did
 * not and the sequence. A handler stays registered while its returned observation lives, and stops
 * running once that object is destroyed or cancelled, or the center is reset.
 */
#include <gtest/gtest.h>

#include <tessaline/platform/NotificationCenter.hpp>
#include <tessaline/platform/TestHooks.hpp>

#include <optional>
#include <string>
#include <vector>

namespace {

using tessaline::platform::Notification;
using tessaline::platform::NotificationCenter;

class NotificationCenterTest : public ::testing::Test {
protected:
    // The center outlives each test while the handlers refer to the fixture's list, so
    // registrations must not carry over into the next test.
    void TearDown() override { tessaline::platform::TestHooks::reset(center); }
    NotificationCenter& center = NotificationCenter::defaultCenter();
    std::vector<std::string> calls;
};

TEST_F(NotificationCenterTest, CallsMatchingObserversInRegistrationOrder) {
    // The observation is kept in a variable because dropping it would end the registration before
    // the post.
    auto first = center.addObserver("didEnterBackground",
                                    [&](const Notification&) { calls.push_back("first"); });
    auto other = center.addObserver("willEnterForeground",
                                    [&](const Notification&) { calls.push_back("other"); });
    auto second = center.addObserver("didEnterBackground", [&](const Notification& n) {
        calls.push_back("second " + std::any_cast<std::string>(n.userInfo.at("why")));
    });
    // The value is wrapped in std::string because any_cast needs the exact type; a bare literal
    // would be held as a const char* and the cast would throw.
    center.post("didEnterBackground", {{"why", std::string("home")}});
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second home"}));
}

TEST_F(NotificationCenterTest, ReleasedOrCancelledObserversAreNotCalled) {
    std::optional<NotificationCenter::Observation> released =
        center.addObserver("n", [&](const Notification&) { calls.push_back("released"); });
    auto cancelled =
        center.addObserver("n", [&](const Notification&) { calls.push_back("cancelled"); });
    auto kept = center.addObserver("n", [&](const Notification&) { calls.push_back("kept"); });
    released.reset();
    cancelled.cancel();
    EXPECT_FALSE(cancelled.isActive());
    center.post("n");
    EXPECT_EQ(calls, std::vector<std::string>{"kept"});
}

TEST_F(NotificationCenterTest, ObserverMayRemoveItselfAndOthersDuringAPost) {
    // Declared empty before registering, so the first handler can capture both by reference and
    // clear them later.
    std::optional<NotificationCenter::Observation> self, later;
    self = center.addObserver("n", [&](const Notification&) {
        calls.push_back("self");
        self.reset();  // destroys the running observer's registration
        later.reset(); // an observer still to come in this post
    });
    later = center.addObserver("n", [&](const Notification&) { calls.push_back("later"); });
    auto last = center.addObserver("n", [&](const Notification&) { calls.push_back("last"); });
    center.post("n");
    // The first post gives "self" and then "last", since "later" was removed before its turn. The
    // second finds only "last" still registered.
    center.post("n");
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "last", "last"}));
}

TEST_F(NotificationCenterTest, ResetMakesObservationsInert) {
    auto observation = center.addObserver("n", [&](const Notification&) { calls.push_back("x"); });
    tessaline::platform::TestHooks::reset(center);
    center.post("n");
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(observation.isActive());
}

} // namespace
