/*
 * Checks how AddCardArguments are turned into the text entries of a StepContext and read back.
 * Writing puts down all three keys, even for default arguments. Reading is strict about insertion,
 * without which there are no arguments, and lenient about the other two keys.
 */
#include <gtest/gtest.h>

#include "foundation/records/AddCardArguments.hpp"

#include <optional>

namespace {

using namespace tessaline;

TEST(AddCardArgumentsTest, WritesTheThreeKeysAndReadsThemBack) {
    const AddCardArguments arguments{
        .insertion = true, .from = AddCardOrigin::cardsList, .animateBackWhenLeaving = false};
    const StepContext context{
        {"insertion", "true"}, {"from", "cardsList"}, {"animateBackWhenLeaving", "false"}};
    EXPECT_EQ(arguments.asContext(), context);

    const auto read = AddCardArguments::fromStepContext(context);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->insertion);
    EXPECT_EQ(read->from, AddCardOrigin::cardsList);
    EXPECT_FALSE(read->animateBackWhenLeaving);

    // Default arguments still give three entries: false is written out, and the origin "other" has
    // the empty text.
    EXPECT_EQ(
        AddCardArguments{}.asContext(),
        (StepContext{{"insertion", "false"}, {"from", ""}, {"animateBackWhenLeaving", "false"}}))
        << "the other origin is the empty text";
}

TEST(AddCardArgumentsTest, ReadsEachKeyByItsOwnRule) {
    struct Case {
        const char* name;
        StepContext context;
        std::optional<AddCardArguments> expected;
    };
    // A missing insertion, or one that is not a flag such as "yes", gives no arguments at all. The
    // other keys fall back instead: "Finalize" with a capital is not a known origin and becomes
    // other, and "1" is not "true" and becomes false.
    const Case cases[] = {
        {"no insertion", {{"from", "finalize"}}, std::nullopt},
        {"an insertion that is no flag", {{"insertion", "yes"}}, std::nullopt},
        {"insertion alone", {{"insertion", "false"}}, AddCardArguments{}},
        {"from the summary",
         {{"insertion", "true"}, {"from", "finalize"}, {"animateBackWhenLeaving", "true"}},
         AddCardArguments{true, AddCardOrigin::finalize, true}},
        {"an unknown origin and flag",
         {{"insertion", "true"}, {"from", "Finalize"}, {"animateBackWhenLeaving", "1"}},
         AddCardArguments{true, AddCardOrigin::other, false}},
        {"an empty origin",
         {{"insertion", "true"}, {"from", ""}},
         AddCardArguments{true, AddCardOrigin::other, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = AddCardArguments::fromStepContext(c.context);
        // This must be an ASSERT, since the lines below open both optionals.
        ASSERT_EQ(read.has_value(), c.expected.has_value());
        // Both sides are empty here, so there are no fields to compare.
        if (!read)
            continue;
        EXPECT_EQ(read->insertion, c.expected->insertion);
        EXPECT_EQ(read->from, c.expected->from);
        EXPECT_EQ(read->animateBackWhenLeaving, c.expected->animateBackWhenLeaving);
    }
}

} // namespace
