/*
 * Checks the operator+ that merges two dictionaries into a new one, with the right operand's value
 * winning for a shared key. It runs on std::map, std::unordered_map and the JSON library's
 * insertion-ordered map. The using declaration is needed because argument-dependent lookup for
 * standard containers would not search the tessaline namespace.
 */
#include <gtest/gtest.h>

#include "foundation/helpers/DictionaryMerge.hpp"

#include <map>
#include <string>
#include <unordered_map>

namespace {

using tessaline::operator+;
using Context = std::map<std::string, std::string>;

struct MergeCase {
    const char* name;
    Context lhs;
    Context rhs;
    Context expected;
};

// The presence of a key decides, not its content: an empty text on the right still replaces "1".
TEST(DictionaryMergeTest, RightOperandWinsAndOperandsStay) {
    const MergeCase cases[] = {
        {"shared key", {{"a", "1"}, {"b", "2"}}, {{"b", "3"}}, {{"a", "1"}, {"b", "3"}}},
        {"empty right", {{"a", "1"}, {"b", "2"}}, {}, {{"a", "1"}, {"b", "2"}}},
        {"empty left", {}, {{"a", "1"}}, {{"a", "1"}}},
        {"disjoint", {{"a", "1"}}, {{"c", "3"}}, {{"a", "1"}, {"c", "3"}}},
        {"empty right value", {{"a", "1"}}, {{"a", ""}}, {{"a", ""}}},
    };
    for (const auto& c : cases) {
        // Const operands are compared with the table row afterwards, which shows that merging
        // leaves both untouched.
        const Context lhs = c.lhs;
        const Context rhs = c.rhs;
        EXPECT_EQ(lhs + rhs, c.expected) << c.name;
        EXPECT_EQ(lhs, c.lhs) << c.name;
        EXPECT_EQ(rhs, c.rhs) << c.name;
    }
}

TEST(DictionaryMergeTest, WorksForOtherDictionaryTypes) {
    const std::unordered_map<std::string, int> hashedLeft{{"a", 1}, {"b", 2}};
    const std::unordered_map<std::string, int> hashedRight{{"b", 20}, {"c", 30}};
    EXPECT_EQ(hashedLeft + hashedRight,
              (std::unordered_map<std::string, int>{{"a", 1}, {"b", 20}, {"c", 30}}));

    // Both sides hold "a", so two entries plus two entries give three.
    nlohmann::ordered_map<std::string, int> orderedLeft;
    orderedLeft.emplace("z", 1);
    orderedLeft.emplace("a", 2);
    nlohmann::ordered_map<std::string, int> orderedRight;
    orderedRight.emplace("a", 3);
    orderedRight.emplace("m", 4);
    auto merged = orderedLeft + orderedRight;
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged.at("a"), 3);
    EXPECT_EQ(orderedLeft.at("a"), 2);

    // Chains read left to right: the last operand wins.
    const Context first{{"k", "1"}}, second{{"k", "2"}}, third{{"k", "3"}};
    EXPECT_EQ((first + second + third).at("k"), "3");
}

} // namespace
