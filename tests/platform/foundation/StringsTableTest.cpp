/*
 * Checks the strings-file parser on text in memory, then the bundle lookup that reads such files
 * from disk. The parser returns either its entries or an error with a reason and a line. The
 * lookup picks a localization folder from the locale, parses the named table once and keeps it
 * until the test hook resets it. Whenever no text can be found it answers the key itself, so the
 * bundle tests tell a miss from a hit by comparing with the key.
 */
#include <gtest/gtest.h>

#include <tessaline/platform/Bundle.hpp>
#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/TestHooks.hpp>

#include "StringsFile.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using tessaline::platform::Bundle;
using tessaline::platform::detail::parseStrings;

struct ParseCase {
    const char* name;
    std::string text;
    std::map<std::string, std::string> expected;

    // GoogleTest finds this through the argument's namespace and prints the case name in place of
    // the whole struct.
    friend void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }
};

class StringsParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(StringsParseTest, ReadsEntries) {
    // The parser returns a value or an error, so the assertion has to come before the entries are
    // read; on failure it prints the parser's own reason and line.
    auto parsed = parseStrings(GetParam().text);
    ASSERT_TRUE(parsed) << parsed.error().reason << " at line " << parsed.error().line;
    // Copied into an ordered map so the comparison does not depend on the order in which the
    // parser holds its entries.
    std::map<std::string, std::string> entries(parsed->begin(), parsed->end());
    EXPECT_EQ(entries, GetParam().expected);
}

// The two escapes D83D and DE00 are a surrogate pair and join into one character of four UTF-8
// bytes. D83D alone has no partner and becomes U+FFFD, the bytes EF BF BD. Comment marks inside
// quotes are plain text, and a key without a value stands for itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringsParseTest,
    ::testing::Values(
        ParseCase{"Plain",
                  R"("OK" = "Certo"; "TERMS"="Termos";)",
                  {{"OK", "Certo"}, {"TERMS", "Termos"}}},
        ParseCase{"Escapes",
                  R"("A" = "diz \"oi\"\\ fim"; "B" = "um\ndois\tres"; "C" = "\'s\/";)",
                  {{"A", "diz \"oi\"\\ fim"}, {"B", "um\ndois\tres"}, {"C", "'s/"}}},
        ParseCase{"UnicodeEscapes",
                  R"("A" = "caf\U00e9"; "B" = "\UD83D\UDE00"; "C" = "\uD83D";)",
                  {{"A", "café"}, {"B", "\xF0\x9F\x98\x80"}, {"C", "\xEF\xBF\xBD"}}},
        ParseCase{"Comments",
                  "/* header \"X\" = \"no\"; */\n"
                  "\"A\" /* between */ = // to the end \"B\" = \"no\";\n"
                  " \"valor // não é comentário\"; // trailing\n"
                  "/**/\"B\"=\"/* nem isto */\";",
                  {{"A", "valor // não é comentário"}, {"B", "/* nem isto */"}}},
        ParseCase{"BareWordsAndKeyOnly",
                  "OK = Certo.1; \"ALONE\";",
                  {{"OK", "Certo.1"}, {"ALONE", "ALONE"}}},
        ParseCase{"LaterEntryWins", R"("A" = "um"; "A" = "dois";)", {{"A", "dois"}}},
        ParseCase{"BracesBomAndEmpty", "\xEF\xBB\xBF{ \"A\" = \"\"; }\n", {{"A", ""}}},
        ParseCase{"Nothing", "  /* só comentário */ \n", {}},
        ParseCase{
            "Utf8AsItStands", R"("PERCENT" = "100%% · ✓ %@";)", {{"PERCENT", "100%% · ✓ %@"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StringsParseErrorTest, ReportsTheReasonAndLine) {
    struct Case {
        std::string text;
        std::string reason;
        std::size_t line;
    };
    for (const auto& c : std::vector<Case>{
             {"\"A\" = \"x\";\n\"B\" = \"unterminated;\n", "unterminated string", 2},
             {"\"A\" = \"x\"\n\"B\" = \"y\";", "expected \";\"", 2},
             {"\"A\" = \"x\"; /* open", "unterminated comment", 1},
             {"\"A\" = ;", "expected a string", 1},
             {"\"A\" =", "unexpected end of file", 1},
             {"{ \"A\" = \"x\"; } \"B\";", "unexpected text after \"}\"", 1},
             {"\"A\" = \"\\U12G4\";", "bad \\U escape", 1},
         }) {
        auto parsed = parseStrings(c.text);
        ASSERT_FALSE(parsed) << c.text;
        EXPECT_EQ(parsed.error().reason, c.reason) << c.text;
        EXPECT_EQ(parsed.error().line, c.line) << c.text;
    }
}

// A bundle folder of our own, with the locale pinned so the chosen localization is known.
class StringsTableTest : public ::testing::Test {
protected:
    // Runs before each test, so every one gets a fresh folder and starts in the same locale.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tessaline-strings-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place with a unique suffix, so it needs the
        // string's own writable buffer, and the path is stored only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Copied at once because the setenv below may invalidate the pointer. An unset variable
        // leaves the optional empty, which TearDown answers by unsetting it again.
        if (const char* old = std::getenv("LC_ALL"))
            savedLocale_ = old;
        ::setenv("LC_ALL", "pt_BR.UTF-8", 1);
    }
    void TearDown() override {
        // Tables already read are kept outside the bundle object, so they are dropped here before
        // the next test.
        tessaline::platform::TestHooks::resetBundle();
        savedLocale_ ? ::setenv("LC_ALL", savedLocale_->c_str(), 1) : ::unsetenv("LC_ALL");
        fs::remove_all(root_);
    }
    // Puts a table where the bundle looks for it: pt-BR and Localizable give
    // pt-BR.lproj/Localizable.strings under the root. An existing file is replaced, and the
    // temporary stream closes at the end of its statement, so the text is on disk when this
    // returns.
    void write(const std::string& localization, const std::string& table, const std::string& text) {
        fs::create_directories(root_ / (localization + ".lproj"));
        std::ofstream(root_ / (localization + ".lproj") / (table + ".strings")) << text;
    }

    fs::path root_;
    std::optional<std::string> savedLocale_;
};

TEST_F(StringsTableTest, AnswersTheTextOrTheKeyItself) {
    write("pt-BR", "Localizable", "/* textos */\n\"OK\" = \"Certo\";\n\"EMPTY\" = \"\";\n");
    Bundle bundle(root_);
    EXPECT_EQ(bundle.localizedString("OK", "Localizable"), "Certo");
    // An entry with empty text counts as found; only a missing key, table or folder, as below,
    // falls back to the key.
    EXPECT_EQ(bundle.localizedString("EMPTY", "Localizable"), "");
    EXPECT_EQ(bundle.localizedString("ADD_CARD_BODY", "Localizable"), "ADD_CARD_BODY");
    EXPECT_EQ(bundle.localizedString("OK", "Other"), "OK");
    EXPECT_EQ(bundle.localizedString("OK", ""), "OK");
    EXPECT_EQ(Bundle(root_ / "missing").localizedString("OK", "Localizable"), "OK");
}

TEST_F(StringsTableTest, ReadsEachTableOnceUntilReset) {
    write("pt-BR", "Localizable", "\"OK\" = \"primeiro\";");
    Bundle bundle(root_);
    EXPECT_EQ(bundle.localizedString("OK", "Localizable"), "primeiro");
    write("pt-BR", "Localizable", "\"OK\" = \"segundo\";");
    // The file already says "segundo", yet the kept table answers. After the reset the same bundle
    // object reads the file again, so no new bundle is needed.
    EXPECT_EQ(bundle.localizedString("OK", "Localizable"), "primeiro");
    tessaline::platform::TestHooks::resetBundle();
    EXPECT_EQ(bundle.localizedString("OK", "Localizable"), "segundo");
}

TEST_F(StringsTableTest, AnUnparseableTableAnswersKeysAndSaysWhy) {
    write("pt-BR", "Localizable", "\"OK\" = \"Certo\";\n\"BROKEN\" = \"no end;\n");
    tessaline::platform::Console::beginCapture();
    // The first entry is well formed but is lost with the rest, because one error discards the
    // whole table. The second bundle is a separate object on the same folder, so a single report
    // shows that the failure is remembered across bundles.
    EXPECT_EQ(Bundle(root_).localizedString("OK", "Localizable"), "OK");
    EXPECT_EQ(Bundle(root_).localizedString("OK", "Localizable"), "OK");
    std::string said = tessaline::platform::Console::endCapture();
    EXPECT_NE(said.find("Localizable.strings at line 2: unterminated string."), std::string::npos)
        << said;
    // The first newline is also the last character, so exactly one line was written.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "reported once: " << said;
}

TEST_F(StringsTableTest, PrefersTheLocalesLocalizationThenTheDevelopmentOne) {
    write("pt-BR", "Localizable", "\"OK\" = \"Certo\"; \"ONLY_PT\" = \"só aqui\";");
    write("en", "Localizable", "\"OK\" = \"Right\";");
    Bundle bundle(root_);
    // The locale pt_BR.UTF-8 selects the folder pt-BR: the encoding is ignored, and the underscore
    // and hyphen count as the same.
    EXPECT_EQ(bundle.localizedString("OK", "Localizable"), "Certo");

    ::setenv("LC_ALL", "en_GB.UTF-8", 1);
    // The same bundle follows the changed variable, so the locale is looked at on each lookup and
    // not fixed at construction. en_GB has no folder of its own and settles for en.
    EXPECT_EQ(bundle.localizedString("OK", "Localizable"), "Right");
    // Another localization's table is not merged in: a key it lacks reads as the key.
    EXPECT_EQ(bundle.localizedString("ONLY_PT", "Localizable"), "ONLY_PT");

    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    // Neither folder is German, and the text comes from pt-BR although en exists too.
    EXPECT_EQ(bundle.localizedString("OK", "Localizable"), "Certo");
}

} // namespace
