#include <gtest/gtest.h>

#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace {

using namespace tessaline::platform::ui;

// Keys are addresses private to their user.
char firstKey;
char secondKey;

TEST(ViewAssociationTest, KeepsOneValuePerKeyUntilReplacedOrRemoved) {
    auto view = View::create();
    EXPECT_EQ(view->associatedObject(&firstKey), nullptr);

    auto kept = std::make_shared<int>(1);
    std::weak_ptr<int> watch = kept;
    view->setAssociatedObject(&firstKey, std::move(kept));
    view->setAssociatedObject(&secondKey, std::string("other"));
    EXPECT_FALSE(watch.expired()); // the view keeps the value alive
    ASSERT_NE(view->associatedObject(&firstKey), nullptr);
    EXPECT_EQ(*std::any_cast<std::shared_ptr<int>>(*view->associatedObject(&firstKey)), 1);

    view->setAssociatedObject(&firstKey, 2);
    EXPECT_TRUE(watch.expired()); // replaced: the former value is let go
    EXPECT_EQ(std::any_cast<int>(*view->associatedObject(&firstKey)), 2);

    view->setAssociatedObject(&firstKey, std::any());
    EXPECT_EQ(view->associatedObject(&firstKey), nullptr);
    EXPECT_EQ(std::any_cast<std::string>(*view->associatedObject(&secondKey)), "other");

    auto last = std::make_shared<int>(3);
    watch = last;
    view->setAssociatedObject(&firstKey, std::move(last));
    view.reset();
    EXPECT_TRUE(watch.expired()); // and ends with the view
}

} // namespace
