/*
 * Lays texts out in digit masks and compares the results with a table of expected ones. Each row
 * of the table becomes one test, which builds a fresh editor for the row's mask, passes the text
 * and an optional edit to `apply` and compares the outcome. An absent value and an empty string
 * mean different things throughout, both in what goes in and in what comes out. The rows cover
 * typing, deletion, texts that are too long, ranges outside the text, and characters that take
 * more than one UTF-16 unit.
 */
#include <gtest/gtest.h>

#include "ui/components/InputMaskEditor.hpp"

#include <tessaline/platform/TextCharacters.hpp>
#include <tessaline/platform/UnicodeCharacterSet.hpp>

#include <optional>
#include <ostream>
#include <string>

namespace {

using tessaline::InputMaskEditor;
using tessaline::platform::UTF16Range;
namespace Mask = tessaline::Mask;
using R = UTF16Range;
// Marks an absent text, range, replacement or result in the table. It cannot be swapped for "": an
// empty replacement with a range is a deletion, while an absent one makes the editor lay out the
// whole text.
constexpr std::nullopt_t none = std::nullopt;

// One call of `apply` and its result. A null `mask` or `name` is not allowed for, while the four
// optional fields may each be absent independently of one another.
struct Case {
    const char* name;
    // A "#" in the mask takes one digit and the other characters are literals. A literal is
    // written only once a digit follows it, so a phone text of "11" ends as "(11", without the
    // closing bracket.
    const char* mask;
    // May be raw digits or text that was masked before: the literals already in it are skipped, so
    // laying out "(11) 98765-4321" again leaves it unchanged.
    std::optional<std::string> text;
    // Location and length in UTF-16 units, clamped to the text. With "(11) 9" and a replacement of
    // "5", the range {2, 100} keeps "(1" and replaces the rest, giving "(15", while {100, 5}
    // appends.
    std::optional<UTF16Range> range;
    // With a range, "" deletes the last digit and the literals before it, wherever the range lies:
    // "(11) 98765-4" becomes "(11) 98765". Without a range the replacement has no effect on the
    // result.
    std::optional<std::string> replacement;
    // Absent when the text is absent or too long. The length test leaves out the text's spaces but
    // counts the mask's: a CPF mask has 14 places, so 15 characters are refused, while 17 card
    // digits pass against 19 places and the last one is merely dropped.
    std::optional<std::string> expected;
};

// GoogleTest finds this function through the namespace of `Case` and uses it to print a parameter.
// It must therefore stay in the same namespace as the struct, or failures would no longer show the
// case's name.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Accepts whatever counts as a decimal digit in Unicode, not just 0 to 9, which is why the
// Arabic-Indic and full-width rows succeed.
InputMaskEditor digitEditor(const char* mask) {
    return InputMaskEditor(mask, tessaline::platform::UnicodeCharacterSet::decimalDigits(),
                           tessaline::platform::UnicodeCharacterSet::characters("#"));
}

// The fixture keeps no state, so the rows can run in any order or alone.
class InputMaskEditorTest : public ::testing::TestWithParam<Case> {};

TEST_P(InputMaskEditorTest, LaysTheTextOutInTheMask) {
    const Case& c = GetParam();
    // The optionals are compared as such: an absent result does not equal an empty string, so a
    // refused text cannot pass for an emptied one.
    EXPECT_EQ(digitEditor(c.mask).apply(c.text, c.range, c.replacement), c.expected);
}

// "1́" is a digit with a combining acute accent (one character, two UTF-16 units); "𝟏" is a
// decimal digit outside the basic plane (one character, two UTF-16 units).
INSTANTIATE_TEST_SUITE_P(
    Cases, InputMaskEditorTest,
    ::testing::Values(
        // The phone mask while typing.
        Case{"OneDigitOpensTheAreaCode", Mask::phone, "1", none, none, "(1"},
        Case{"ThirdDigitClosesTheAreaCode", Mask::phone, "119", none, none, "(11) 9"},
        Case{"SeventhDigitWaitsBeforeTheHyphen", Mask::phone, "1198765", none, none, "(11) 98765"},
        Case{"DigitTypedAtTheEndWritesTheHyphen", Mask::phone, "(11) 98765", R{10, 0}, "4",
             "(11) 98765-4"},
        Case{"DeletionTakesTheLiteralsBeforeTheDigit", Mask::phone, "(11) 9", R{6, 0}, "", "(11"},
        Case{"MaskedTextSkipsItsOwnLiterals", Mask::phone, "(11) 98765-4321", none, none,
             "(11) 98765-4321"},
        Case{"DigitBeyondTheMaskIsDropped", Mask::phone, "(11) 98765-43210", none, none,
             "(11) 98765-4321"},
        // The other masks.
        Case{"CpfLaysOutSevenDigits", Mask::cpf, "1234567", none, none, "123.456.7"},
        Case{"CardNumberGetsItsSpace", Mask::cardNumber, "12345", none, none, "1234 5"},
        Case{"ExpiryWithoutItsYearHasNoSlash", Mask::cardExpiry, "12", none, none, "12"},
        Case{"ExpiryGetsItsSlashWithTheYear", Mask::cardExpiry, "123", none, none, "12/3"},
        Case{"LetterUsesUpAPlaceholder", Mask::cardExpiry, "1a23", none, none, "1/23"},
        Case{"TooLongForTheSecurityCode", Mask::securityCode, "12345", none, none, none},
        Case{"TooLongForTheCpf", Mask::cpf, "123.456.789-012", none, none, none},
        // Absent and empty texts.
        Case{"AbsentTextWithoutEdit", Mask::phone, none, none, none, none},
        Case{"AbsentTextWithTypedDigit", Mask::phone, none, R{0, 0}, "1", none},
        Case{"AbsentTextWithDeletion", Mask::phone, none, R{0, 0}, "", none},
        Case{"DeletionOnTheEmptyText", Mask::phone, "", R{0, 0}, "", ""},
        Case{"EmptyTextWithoutEdit", Mask::phone, "", none, none, ""},
        Case{"OnlyUnacceptedCharacters", Mask::phone, "abc-)", none, none, ""},
        // A deletion acts on the end whatever the range, and is never laid out again.
        Case{"DeletionOfAMiddleSelectionTakesTheLastDigit", Mask::phone, "(11) 98765-4321", R{1, 2},
             "", "(11) 98765-432"},
        Case{"DeletionAtTheStartTakesTheHyphenWithTheLastDigit", Mask::phone, "(11) 98765-4",
             R{0, 1}, "", "(11) 98765"},
        Case{"DeletionIsNotReformatted", Mask::cardExpiry, "12/3", R{4, 0}, "", "12"},
        Case{"DeletionOfAnUnmaskedTextIsNotReformatted", Mask::cardExpiry, "1234", R{4, 0}, "",
             "123"},
        // Either half of an edit alone reformats the whole text.
        Case{"RangeWithoutReplacementReformats", Mask::phone, "119", R{0, 3}, none, "(11) 9"},
        Case{"ReplacementWithoutRangeReformats", Mask::phone, "119", none, "5", "(11) 9"},
        // Spaces typed by the user vanish.
        Case{"TypedSpacesVanish", Mask::phone, "11 9 8", none, none, "(11) 98"},
        Case{"TypedSpaceVanishesWhereTheMaskHasNone", Mask::cardNumber, "12 345", none, none,
             "1234 5"},
        Case{"TypedSpaceAtTheEndVanishes", Mask::phone, "(11) 9", R{6, 0}, " ", "(11) 9"},
        // The length test counts the mask's spaces but not the text's.
        Case{"ExtraDigitRefusedByTheSecurityCode", Mask::securityCode, "1234", R{4, 0}, "5", none},
        Case{"ExtraDigitRefusedByTheExpiry", Mask::cardExpiry, "12/34", R{5, 0}, "5", none},
        Case{"ExtraDigitRefusedByTheCpf", Mask::cpf, "123.456.789-01", R{14, 0}, "2", none},
        Case{"ExtraDigitDroppedByTheCardNumber", Mask::cardNumber, "1234 5678 9012 3456", R{19, 0},
             "7", "1234 5678 9012 3456"},
        Case{"SpacedTextFitsWhenItsSpacesAreNotCounted", Mask::securityCode, "1 2 3 4", none, none,
             "1234"},
        // Characters are user-perceived, also inside UTF-16 ranges.
        Case{"DigitWithCombiningMarkIsOneCharacter", Mask::securityCode, "1\u0301234", none, none,
             "1\u0301234"},
        Case{"DigitWithCombiningMarkKeepsItsMark", Mask::cardExpiry, "1\u030123", none, none,
             "1\u03012/3"},
        Case{"RangeAfterACombiningMarkCountsItsUnits", Mask::cardExpiry, "1\u03012", R{2, 0}, "3",
             "1\u03013/2"},
        Case{"DigitOutsideTheBasicPlaneIsOneCharacter", Mask::securityCode, "\U0001D7CF234", none,
             none, "\U0001D7CF234"},
        Case{"RangeAfterACharacterOutsideTheBasicPlaneCountsItsUnits", Mask::cardExpiry,
             "\U0001D7CF2", R{2, 0}, "3", "\U0001D7CF3/2"},
        Case{"CharacterOutsideTheBasicPlaneUsesUpAPlaceholder", Mask::cardExpiry,
             "1\U0001F600"
             "23",
             none, none, "1/23"},
        // Other scripts' digits are accepted.
        Case{"ArabicIndicDigitsAreAccepted", Mask::cardExpiry, "\u0661\u0662\u0663", none, none,
             "\u0661\u0662/\u0663"},
        Case{"FullWidthDigitsAreAccepted", Mask::cardExpiry, "\uFF11\uFF12\uFF13", none, none,
             "\uFF11\uFF12/\uFF13"},
        // A range outside the text is clamped to it.
        Case{"RangePastTheEndAppends", Mask::phone, "(11) 9", R{100, 5}, "8", "(11) 98"},
        Case{"LengthPastTheEndStopsThere", Mask::phone, "(11) 9", R{2, 100}, "5", "(15"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
