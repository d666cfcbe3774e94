/*
 * Covers splitting UTF-8 text into the characters a user perceives, measuring and replacing in
 * UTF-16 units, and asking whether a character belongs to a set. Three measures of length meet
 * here: bytes in the string, scalars, and UTF-16 units, with a perceived character made of one or
 * more scalars. The split and replace tests run from tables, while the set tests loop over
 * scalars. Malformed bytes and out-of-range positions are part of the tables and must give a
 * defined result.
 */
#include <gtest/gtest.h>

#include <tessaline/platform/TextCharacters.hpp>
#include <tessaline/platform/UnicodeCharacterSet.hpp>

#include <cstddef>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tessaline::platform::UnicodeCharacterSet;
using tessaline::platform::UTF16Range;

// "1" with a combining acute accent; one character, two scalars, two UTF-16 units.
const std::string kMarkedOne = "1\u0301";
// A face outside the basic plane: one character, one scalar, two UTF-16 units.
const std::string kFace = "\U0001F600";

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> characters;
    // Differs from the number of characters as soon as one has several scalars or lies outside the
    // basic plane.
    std::size_t utf16Units;
};

// Has to stand in the same namespace as the struct, or GoogleTest would not find it and would dump
// the raw value.
void PrintTo(const SplitCase& c, std::ostream* out) {
    *out << c.name;
}

class TextCharactersSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(TextCharactersSplitTest, SplitsIntoUserPerceivedCharactersThatJoinBackToTheText) {
    const auto& c = GetParam();
    // The pieces are checked against the table, the separate counting function against the number
    // of pieces, and their concatenation against the input, so no byte may be lost or altered, not
    // even an invalid one.
    const auto split = tessaline::platform::characters(c.text);
    EXPECT_EQ(split, c.characters);
    EXPECT_EQ(tessaline::platform::characterCount(c.text), c.characters.size());
    std::string joined;
    for (const auto& character : split)
        joined += character;
    EXPECT_EQ(joined, c.text);
    EXPECT_EQ(tessaline::platform::utf16Length(c.text), c.utf16Units);
}

// The family has three faces of two units and two joiners of one, so 8 units make one character. A
// flag is two regional letters of two units each, hence 4. An invalid byte counts as one unit. Its
// literal is split before "b" because a hex escape would otherwise swallow that letter as a
// further digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextCharactersSplitTest,
    ::testing::Values(SplitCase{"Empty", "", {}, 0}, SplitCase{"Ascii", "(1)", {"(", "1", ")"}, 3},
                      SplitCase{"DigitWithCombiningMark", kMarkedOne + "2", {kMarkedOne, "2"}, 3},
                      SplitCase{"OutsideTheBasicPlane", "a" + kFace + "b", {"a", kFace, "b"}, 4},
                      SplitCase{"Flag", "\U0001F1E7\U0001F1F7", {"\U0001F1E7\U0001F1F7"}, 4},
                      SplitCase{"JoinedFamily",
                                "\U0001F468\u200D\U0001F469\u200D\U0001F467",
                                {"\U0001F468\u200D\U0001F469\u200D\U0001F467"},
                                8},
                      SplitCase{"CarriageReturnLineFeed", "a\r\n", {"a", "\r\n"}, 3},
                      SplitCase{
                          "FullWidthAndArabicIndicDigits", "\uFF11\u0662", {"\uFF11", "\u0662"}, 2},
                      SplitCase{"InvalidBytesStandAlone",
                                "a\xFF"
                                "b",
                                {"a", "\xFF", "b"},
                                3}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReplaceCase {
    const char* name;
    std::string text;
    // Location first, then length, both in UTF-16 units and not in bytes or perceived characters.
    UTF16Range range;
    std::string replacement;
    std::string result;
};

void PrintTo(const ReplaceCase& c, std::ostream* out) {
    *out << c.name;
}

class TextCharactersReplaceTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(TextCharactersReplaceTest, ReplacesTheUTF16Range) {
    const auto& c = GetParam();
    EXPECT_EQ(tessaline::platform::replacingCharacters(c.text, c.range, c.replacement), c.result);
}

// Adding to this value wraps around: 1 plus kHuge is 0. A range's end computed before clamping
// would therefore land ahead of its start.
constexpr std::size_t kHuge = std::numeric_limits<std::size_t>::max();

// In "a", face, "b" the face takes units 1 and 2, so "b" is unit 3. Location 2 falls inside the
// face and moves back to 1, which inserts before it. The range {1, 1} ends inside the face, so its
// end moves back to 1 too and nothing is removed. Beyond the end, both values clamp: {10, 2} on
// "abc" becomes an insertion at 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextCharactersReplaceTest,
    ::testing::Values(
        ReplaceCase{"InsertsAtTheEnd", "(11) 98765", {10, 0}, "4", "(11) 987654"},
        ReplaceCase{"ReplacesASelection", "abcdef", {1, 2}, "X", "aXdef"},
        ReplaceCase{"DeletesASelection", "abcdef", {1, 2}, "", "adef"},
        ReplaceCase{"InsertsIntoEmptyText", "", {0, 0}, "5", "5"},
        ReplaceCase{"CountsTwoUnitsOutsideTheBasicPlane",
                    "a" + kFace + "b",
                    {3, 1},
                    "X",
                    "a" + kFace + "X"},
        ReplaceCase{"RemovesACharacterOutsideTheBasicPlane", "a" + kFace + "b", {1, 2}, "", "ab"},
        ReplaceCase{
            "CountsACombiningMarkAsAUnit", kMarkedOne + "2", {2, 0}, "X", kMarkedOne + "X2"},
        ReplaceCase{"ClampsALocationPastTheEnd", "abc", {10, 2}, "X", "abcX"},
        ReplaceCase{"ClampsALengthPastTheEnd", "abc", {1, 99}, "X", "aX"},
        ReplaceCase{"ClampsTheLargestRange", "abc", {kHuge, kHuge}, "X", "abcX"},
        ReplaceCase{"ClampsTheLargestLength", "abc", {1, kHuge}, "X", "aX"},
        ReplaceCase{"ClampsARangeOnEmptyText", "", {3, 1}, "5", "5"},
        ReplaceCase{"NeverCutsAScalarInTwo", "a" + kFace + "b", {2, 0}, "X", "aX" + kFace + "b"},
        ReplaceCase{
            "NeverCutsAScalarInTwoAtTheEnd", "a" + kFace + "b", {1, 1}, "X", "aX" + kFace + "b"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnicodeCharacterSetTest, DecimalDigitsAreEveryScriptsDecimalDigits) {
    // The set is held by reference and queried by scalar value. 0x110000, one past the last
    // Unicode code point, must simply be answered with false.
    const auto& digits = UnicodeCharacterSet::decimalDigits();
    // The cast makes a failure print the code point as a number, since a char32_t cannot be
    // streamed to a narrow stream.
    for (char32_t digit :
         {U'0', U'9', U'\u0660', U'\u0669', U'\u0966', U'\uFF10', U'\uFF19', U'\U0001D7CE'})
        EXPECT_TRUE(digits.contains(digit)) << static_cast<unsigned>(digit);
    // Letters, other numbers (superscripts, fractions, Roman numerals) and marks are not.
    for (char32_t other : {U'a', U'#', U' ', U'\u00B2', U'\u00BD', U'\u216B', U'\u0301',
                           U'\U0001F600', char32_t{0x110000}})
        EXPECT_FALSE(digits.contains(other)) << static_cast<unsigned>(other);
}

TEST(UnicodeCharacterSetTest, ACharacterBelongsWhenAnyOfItsScalarsDoes) {
    const auto& digits = UnicodeCharacterSet::decimalDigits();
    // A second set over the same characters shows that the answer depends on the set and not on
    // the shape of the character.
    const auto hash = UnicodeCharacterSet::characters("#");
    struct Case {
        std::string character;
        bool digit;
        bool isHash;
    };
    // A digit with an accent still counts as a digit through its first scalar, while the accent
    // alone does not. "#" followed by the enclosing keycap mark belongs to the hash set for the
    // same reason. Empty text and an invalid byte have no scalar to offer.
    const Case cases[] = {
        {"5", true, false},      {kMarkedOne, true, false}, {"\u0662", true, false},
        {"\uFF15", true, false}, {"\u0301", false, false},  {"a", false, false},
        {"#", false, true},      {"#\u20E3", false, true},  {"", false, false},
        {"\xFF", false, false},  {kFace, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(digits.containsAnyScalarOf(c.character), c.digit) << c.character;
        EXPECT_EQ(hash.containsAnyScalarOf(c.character), c.isHash) << c.character;
    }
}

TEST(UnicodeCharacterSetTest, CharactersHoldExactlyTheGivenScalars) {
    // The stray byte adds nothing: the loop below checks that it has not slipped in as U+FFFD, the
    // usual replacement character.
    const auto set = UnicodeCharacterSet::characters("(-) " + kFace + "\xFF");
    for (char32_t scalar : {U'(', U'-', U')', U' ', U'\U0001F600'})
        EXPECT_TRUE(set.contains(scalar)) << static_cast<unsigned>(scalar);
    // U+1F601 is the direct neighbour of the face in the set, so a match by range or by shortened
    // value would show up here.
    for (char32_t scalar : {U'#', U'0', U'\uFFFD', U'\U0001F601'})
        EXPECT_FALSE(set.contains(scalar)) << static_cast<unsigned>(scalar);

    // A default-constructed set holds no scalar and can be queried straight away.
    const UnicodeCharacterSet empty;
    EXPECT_FALSE(empty.contains(U'0'));
    EXPECT_FALSE(empty.containsAnyScalarOf("0"));
    // A copy answers as the original.
    const auto copy = set;
    EXPECT_TRUE(copy.contains(U'\U0001F600'));
}

} // namespace
