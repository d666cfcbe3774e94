/*
 * Checks how TextLayout turns a range of text into one rectangle: the text wraps at the
 * container's width, and the range is given as start and length in UTF-16 units. The table covers
 * wrapping, cutting and empty answers under one font; the second test mixes two sizes.
 */
#include <gtest/gtest.h>

#include <tessaline/platform/ui/TextLayout.hpp>

#include <string>
#include <vector>

namespace {

using namespace tessaline::platform::ui;

TEST(TextLayoutTest, AnswersTheRectangleOfTheGlyphsOfARange) {
    // A 10-point font advances 5 points a unit; lines are 10 high.
    struct Case {
        const char* name;
        std::string text;
        double width;
        TextRange range;
        Rect expected;
    };
    // In the first case the range {3, 2} starts after three units of 5 points, so x is 15, and its
    // two units make it 10 wide.
    const std::vector<Case> cases = {
        {"one line", "Ab cd", 100, {3, 2}, {15, 0, 10, 10}},
        {"the word that does not fit starts the next line",
         "abcd efgh",
         30,
         {5, 4},
         {0, 10, 20, 10}},
        {"a space may hang past the edge", "abcdef gh", 30, {7, 2}, {0, 10, 10, 10}},
        {"a word wider than the line breaks inside", "abcdefgh", 20, {4, 4}, {0, 10, 20, 10}},
        {"a range over two lines", "abcdefgh", 20, {2, 4}, {0, 0, 20, 20}},
        {"a line break", "ab\ncd", 100, {3, 1}, {0, 10, 5, 10}},
        {"a scalar outside the basic plane is two units",
         "\xF0\x9F\x98\x80"
         "a",
         100,
         {2, 1},
         {10, 0, 5, 10}},
        {"a range cut at the text's end", "abcd", 100, {2, 10}, {10, 0, 10, 10}},
        {"a range past the end has no glyph", "abcd", 100, {4, 3}, {}},
        {"an empty range has no glyph", "abcd", 100, {1, 0}, {}},
        {"a container without width lays out nothing", "abcd", 0, {0, 2}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextLayout layout(AttributedString(c.text), {c.width, 100}, Font::systemFont(10));
        EXPECT_EQ(layout.boundingRect(c.range), c.expected);
    }
}

TEST(TextLayoutTest, ARunsFontSetsItsAdvanceAndItsLinesHeight) {
    AttributedString text("abcd");
    text.addAttributes({.font = Font::systemFont(20)}, {1, 1});
    const TextLayout layout(text, {100, 100}, Font::systemFont(10));
    // Unit 1 is set at 20 points and advances 10, so unit 2 starts at 5 + 10 = 15. Unit 2 keeps
    // its own advance of 5 but is 20 high, because the tallest font sets the line.
    EXPECT_EQ(layout.boundingRect({1, 1}), (Rect{5, 0, 10, 20}));
    EXPECT_EQ(layout.boundingRect({2, 1}), (Rect{15, 0, 5, 20}));
}

} // namespace
