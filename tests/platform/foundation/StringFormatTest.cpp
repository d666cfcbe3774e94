/*
 * Runs a table of patterns and arguments through the formatter and compares the resulting text,
 * covering widths, flags, numbered arguments and input that does not fit the pattern.
 */
#include <gtest/gtest.h>

#include <tessaline/platform/StringFormat.hpp>

namespace {

using tessaline::platform::FormatArg;

TEST(StringFormatTest, FormatsLikeThePlatformFormatter) {
    struct Case {
        std::string pattern;
        std::vector<FormatArg> args;
        std::string expected;
    };
    // Width counts the sign, so "%03d" of -5 is "-05". A missing argument gives empty text, and an
    // unknown or unfinished specifier stays as written. The huge width is cut to 4096: 4095 spaces
    // and the "1".
    const std::vector<Case> cases = {
        {"Olá, %@!", {"Ana"}, "Olá, Ana!"},
        {"%@ e %@", {"Termos", "Privacidade"}, "Termos e Privacidade"},
        {"%d parcelas de %@", {12, "R$ 10,00"}, "12 parcelas de R$ 10,00"},
        {"%02d:%02d", {5, 7}, "05:07"},
        {"%03d", {-5}, "-05"},
        {"%+d %+03d", {5, -5}, "+5 -05"},
        {"[%4d|%-4d]", {42, 42}, "[  42|42  ]"},
        {"%ld %lld %i", {1, 2, 3}, "1 2 3"},
        {"100%% seguro", {}, "100% seguro"},
        {"%2$@ %1$@", {"a", "b"}, "b a"},
        {"%@", {7}, "7"},
        {"%d", {"texto"}, "texto"},
        {"[%@|%@]", {"só um"}, "[só um|]"},
        {"%@", {}, ""},
        {"%5$@", {"a"}, ""},
        {"%", {}, "%"},
        {"fim %", {"x"}, "fim %"},
        {"%q", {}, "%q"},
        {"%y %@", {"a"}, "%y a"},
        {"%99999999999999999999d", {1}, std::string(4095, ' ') + "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tessaline::platform::format(c.pattern, c.args), c.expected) << c.pattern;
}

} // namespace
