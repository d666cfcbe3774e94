/*
 * Runs the number and phone formatters through one table of inputs and expected results. Each row
 * carries a plain function pointer, so a single parameterised test covers all three operations,
 * and an empty optional stands for text without digits.
 */
#include <gtest/gtest.h>

#include "ui/formatter/NumberSequenceFormatter.hpp"
#include "ui/formatter/PhoneFormatter.hpp"

#include <optional>
#include <ostream>
#include <string>

namespace {

using tessaline::Formatter;
using tessaline::NumberSequenceFormatter;
using tessaline::PhoneFormatter;

using Operation = std::optional<std::string> (*)(std::string_view);

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct Case {
    const char* name;
    Operation operation;
    std::string value;
    std::optional<std::string> expected;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// A form component reaches the number formatter through its type.
const Operation numbers = Formatter::type<NumberSequenceFormatter>();
// Eleven digits gain the prefix 55, so "(11) 98765-4321" becomes "5511987654321"; ten or thirteen
// digits pass without it.
const Operation transport = &PhoneFormatter::formatForTransportation;
// Keeps at most the last eleven digits: "5511987654321" loses its leading 55, while shorter
// numbers stay whole.
const Operation exhibit = &PhoneFormatter::formatForExibition;

class FormatterTest : public ::testing::TestWithParam<Case> {};

TEST_P(FormatterTest, FormatsTheValue) {
    const Case& c = GetParam();
    EXPECT_EQ(c.operation(c.value), c.expected);
}

// The rows with other scripts show that digits are counted as characters and not bytes: two
// full-width digits plus nine ASCII ones make eleven and get the prefix.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatterTest,
    ::testing::Values(
        Case{"NumbersDropPunctuation", numbers, "1.2-3", "123"},
        Case{"NumbersOfAMaskedCpf", numbers, "529.982.247-25", "52998224725"},
        Case{"NumbersWithoutDigitsAreNone", numbers, "abc-.", std::nullopt},
        Case{"NumbersOfTheEmptyTextAreNone", numbers, "", std::nullopt},
        Case{"NumbersKeepArabicIndicDigits", numbers, "\u0661.\u0662-\u0663", "\u0661\u0662\u0663"},
        Case{"NumbersKeepFullWidthDigits", numbers, "\uFF11 \uFF12", "\uFF11\uFF12"},
        Case{"NumbersKeepADigitWholeWithItsMark", numbers, "1\u0301-2", "1\u03012"},
        Case{"NumbersKeepADigitOutsideTheBasicPlane", numbers, "\U0001D7CF-2", "\U0001D7CF2"},
        Case{"TransportPrefixesElevenMaskedDigits", transport, "(11) 98765-4321", "5511987654321"},
        Case{"TransportKeepsTenDigits", transport, "(11) 8765-4321", "1187654321"},
        Case{"TransportKeepsThirteenDigits", transport, "+55 (11) 98765-4321", "5511987654321"},
        Case{"TransportCountsOtherScriptsDigits", transport, "\uFF11\uFF11987654321",
             "55\uFF11\uFF11987654321"},
        Case{"TransportWithoutDigitsIsNone", transport, "()-", std::nullopt},
        Case{"ExhibitionShowsTheLastElevenOfThirteen", exhibit, "5511987654321", "11987654321"},
        Case{"ExhibitionShowsElevenDigits", exhibit, "(11) 98765-4321", "11987654321"},
        Case{"ExhibitionKeepsFewerDigits", exhibit, "98765-4321", "987654321"},
        Case{"ExhibitionKeepsOneDigit", exhibit, "7", "7"},
        Case{"ExhibitionWithoutDigitsIsNone", exhibit, "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
