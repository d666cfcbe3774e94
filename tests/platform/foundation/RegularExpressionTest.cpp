/*
 * Compiles patterns and checks where they match, with one helper running a table of texts against
 * each pattern. Compiling gives an optional, so a bad pattern is an empty result. Searching looks
 * for a match anywhere in the text unless the pattern itself carries anchors. A last test shares
 * one expression and its copy among four threads.
 */
#include <gtest/gtest.h>

#include <tessaline/platform/RegularExpression.hpp>

#include <string>
#include <thread>
#include <vector>

namespace {

using tessaline::platform::RegularExpression;

TEST(RegularExpressionTest, APatternThatDoesNotCompileGivesNone) {
    for (const char* pattern : {"(", "[a-", "*", "a{2,1}", "\\", "(?<name"})
        EXPECT_FALSE(RegularExpression::compile(pattern).has_value()) << pattern;
    // The empty pattern is valid, unlike the broken ones above, and finds its empty match even in
    // empty text.
    const auto empty = RegularExpression::compile("");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->matchesAnywhere(""));
}

struct SearchCase {
    std::string text;
    bool matches;
};

// Stops at the first assertion if the pattern does not compile, because every search below
// dereferences the result.
void expectSearches(const char* pattern, const std::vector<SearchCase>& cases) {
    const auto expression = RegularExpression::compile(pattern);
    ASSERT_TRUE(expression.has_value()) << pattern;
    EXPECT_EQ(expression->pattern(), pattern);
    for (const auto& c : cases)
        EXPECT_EQ(expression->matchesAnywhere(c.text), c.matches) << pattern << " on " << c.text;
}

TEST(RegularExpressionTest, AnUnanchoredPatternMatchesAnywhere) {
    // Needs a word character, one or more characters, a space and one or more characters. "A B"
    // fails: after "A", ".+" has to take the space, and "B" is then no whitespace.
    expectSearches(R"((\w.+\s).+)", {
                                        {"Ana Souza", true},
                                        {"Zoé Lima", true},
                                        {"  Ana Souza  ", true},
                                        {"Ana", false},
                                        {"A B", false},
                                        {"", false},
                                    });
    expectSearches(R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,64})",
                   {
                       {"ana@example.com", true},
                       {"write to ana.souza+pay@mail.example.org today", true},
                       {"ana@example", false},
                       {"ana@example.c", false},
                       {"@example.com", false},
                   });
}

TEST(RegularExpressionTest, AnAnchoredPatternMatchesTheWholeText) {
    // Both digits in the brackets must be 1 to 9, which rules out "(10)". The anchors reject a
    // leading space or one digit too many, which a plain search would skip over.
    expectSearches(R"(^\([1-9]{2}\) 9[0-9]{4}\-[0-9]{4}$)", {
                                                                {"(11) 98765-4321", true},
                                                                {"(10) 98765-4321", false},
                                                                {"(11) 88765-4321", false},
                                                                {"(11) 98765-432", false},
                                                                {"(11) 9876", false},
                                                                {" (11) 98765-4321", false},
                                                                {"(11) 98765-43210", false},
                                                            });
}

TEST(RegularExpressionTest, CompilesWithNoOptions) {
    // Case-sensitive, "." stops at a line end, "^" only at the text's start.
    expectSearches("abc", {{"xabcx", true}, {"ABC", false}});
    expectSearches("a.b", {{"a-b", true}, {"a\nb", false}});
    // With a multi-line option "^" would also match after the newline, and the second text would
    // be found.
    expectSearches("^b", {{"b", true}, {"a\nb", false}});
}

TEST(RegularExpressionTest, OneCompiledExpressionServesCopiesAndThreads) {
    const auto expression = RegularExpression::compile("^[0-9]+$");
    ASSERT_TRUE(expression.has_value());
    const RegularExpression copy = *expression;
    std::vector<std::thread> threads;
    // Each thread adds only to its own element, so the counters need no lock; they are read after
    // the joins.
    std::vector<int> matches(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // A round counts 1 only if the copy accepts the digits and the original rejects the
            // same digits after an "x", so 200 rounds must add up to 200.
            for (int i = 0; i < 200; ++i)
                matches[t] += copy.matchesAnywhere(std::to_string(i)) &&
                              !expression->matchesAnywhere("x" + std::to_string(i));
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(matches, std::vector<int>(4, 200));
}

} // namespace
