/*
 * Follows a log line from the call on the logger, through the formatter that turns level, message,
 * place and date into text, to the destinations that decide what to do with it. The formatter is
 * first driven alone with a fixed date, so its text is repeatable. The LoggerTest cases then go
 * through the process-wide logger, with recording or counting doubles plugged in or the console
 * output captured. That logger and the capture are shared state, so the fixture resets the logger
 * and starts and ends the capture around each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/logger/Log.hpp"

#include <tessaline/ZembrioPayConsoleDestination.hpp>
#include <tessaline/ZembrioPayLogFormatter.hpp>
#include <tessaline/ZembrioPayLogger.hpp>
#include <tessaline/platform/Console.hpp>

namespace tessaline {
namespace {

using Level = ZembrioPayLogger::Level;

// 1700000000 is hh:mm:20 in every whole-hour or half-hour zone; .125 is exact in binary.
constexpr platform::Date kDate(1'700'000'000.125);

// One row of the table below. The name becomes part of a test name, so it must be unique and hold
// only letters, digits or underscores.
struct FormatCase {
    const char* name;
    std::string pattern;
    Level level;
    std::string expected;

    friend void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }
};

class LogFormatterPatternTest : public ::testing::TestWithParam<FormatCase> {};

// The pattern is cut at each "$". A piece's first letter is its token and the text after it is
// normally kept, except after "D", where it is the date format. So "$Dss.SSS$d|" gives "20.125"
// from the "D" piece, nothing for "d" itself, and then "|".
TEST_P(LogFormatterPatternTest, FormatsEachPieceByItsToken) {
    ZembrioPayLogFormatter formatter;
    formatter.setFormat(GetParam().pattern);
    EXPECT_EQ(formatter.format(GetParam().level, "msg", "/a/b/core.txt", "run(with:)", 42, kDate),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, LogFormatterPatternTest,
    ::testing::Values(
        FormatCase{"Message", "$M", Level::warning, "msg"},
        FormatCase{"DateEndAddsTheRestOfItsPiece", "$M$d!", Level::warning, "msg!"},
        FormatCase{"FirstLetterOfAPieceIsItsToken", "Log: $M", Level::info,
                   "\U0001F4B3 \U0001F535og: msg"},
        FormatCase{"TextBeforeTheFirstTokenIsDropped", "x$M", Level::info, "msg"},
        FormatCase{"UnknownTokenDropsItsPiece", "$Qabc$M", Level::info, "msg"},
        FormatCase{"FileName", "$N", Level::info, "core.txt"},
        FormatCase{"FunctionAndTheRestOfItsPiece", "$F()", Level::info, "run(with:)()"},
        FormatCase{"LineAndTheRestOfItsPiece", "$I:", Level::info, "42:"},
        FormatCase{"EmptyDateFormat", "$D$M", Level::info, "msg"},
        FormatCase{"DateInTheFormatOfItsPiece", "$Dss.SSS$d|", Level::info, "20.125|"},
        FormatCase{"EmptyPiecesAreSkipped", "$$M$$", Level::info, "msg"},
        FormatCase{"DebugMarker", "$L", Level::debug, "\U0001F4B3 \u26AA\uFE0F"},
        FormatCase{"InfoMarker", "$L", Level::info, "\U0001F4B3 \U0001F535"},
        FormatCase{"WarningMarker", "$L", Level::warning, "\U0001F4B3 \u26A0\uFE0F"},
        FormatCase{"ErrorMarker", "$L", Level::error, "\U0001F4B3 \U0001F534"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LogFormatterTest, FileWithoutSlashIsNamedWhole) {
    ZembrioPayLogFormatter formatter;
    formatter.setFormat("$N");
    EXPECT_EQ(formatter.format(Level::info, "m", "core.txt", "f", 1, kDate), "core.txt");
}

TEST(LogFormatterTest, DefaultPatternGivesTimeMarkerAndMessage) {
    ZembrioPayLogFormatter formatter;
    EXPECT_EQ(formatter.formatPattern(), "$DHH:mm:ss.SSS$d $L - $M");
    const std::string line =
        formatter.format(Level::warning, "start method already called!", "f", "g", 1, kDate);
    // Hours and minutes depend on the machine's time zone, so only seconds and milliseconds are
    // pinned.
    EXPECT_THAT(line, ::testing::MatchesRegex("[0-9][0-9]:[0-9][0-9]:20\\.125 .*"));
    // "HH:mm:ss.SSS" takes 12 characters (2+1+2+1+2+1+3), so the rest starts at index 12, with the
    // space that follows "$d".
    EXPECT_EQ(line.substr(12), " \U0001F4B3 \u26A0\uFE0F - start method already called!");
}

// Keeps each line it is handed without looking at the level, so a test sees what the logger passes
// on, not what a console would print.
class RecordingDestination : public LogDestination {
public:
    struct Entry {
        std::string message;
        Level messageLevel;
        Level currentLevel;
    };
    void log(const std::string& message, Level messageLevel, Level currentLevel) override {
        entries.push_back({message, messageLevel, currentLevel});
    }
    std::vector<Entry> entries;
};

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetLoggerForTesting();
        platform::Console::beginCapture();
    }
    void TearDown() override {
        platform::Console::endCapture();
        resetLoggerForTesting();
    }
    static ZembrioPayLogger& logger() { return ZembrioPayLogger::shared(); }
};

TEST_F(LoggerTest, StartsAtWarningWithOneConsoleDestination) {
    EXPECT_EQ(logger().currentLevel(), Level::warning);
    ASSERT_EQ(logger().destinations().size(), 1u);
    EXPECT_NE(dynamic_cast<ZembrioPayConsoleDestination*>(logger().destinations()[0].get()),
              nullptr);
    auto formatter = dynamic_cast<ZembrioPayLogFormatter*>(logger().formatter().get());
    ASSERT_NE(formatter, nullptr);
    EXPECT_EQ(formatter->formatPattern(), ZembrioPayLogFormatter::defaultFormat);
}

TEST_F(LoggerTest, ConsolePrintsOnlyLinesAtOrAboveTheCurrentLevel) {
    struct Case {
        Level current;
        std::string expected;
    };
    for (const auto& [current, expected] :
         {Case{Level::debug, "d\ni\nw\ne\n"}, Case{Level::info, "i\nw\ne\n"},
          Case{Level::warning, "w\ne\n"}, Case{Level::error, "e\n"}}) {
        // Each round captures afresh, so the text compared holds this level's lines alone.
        platform::Console::beginCapture();
        auto formatter = std::make_shared<ZembrioPayLogFormatter>();
        formatter->setFormat("$M");
        logger().setFormatter(formatter);
        logger().setCurrentLevel(current);
        logger().debug("d");
        logger().info("i");
        logger().warning("w");
        logger().error("e");
        EXPECT_EQ(platform::Console::endCapture(), expected) << rawValue(current);
    }
}

TEST_F(LoggerTest, EveryDestinationGetsEveryLineInOrderAndMessagesAreEvaluatedOnce) {
    auto first = std::make_shared<RecordingDestination>();
    auto second = std::make_shared<RecordingDestination>();
    logger().setDestinations({first, second});
    auto formatter = std::make_shared<ZembrioPayLogFormatter>();
    // A value of 7 logged on line n becomes "7@n", which ties an entry to its call.
    formatter->setFormat("$M@$I");
    logger().setFormatter(formatter);

    int evaluations = 0;
    // The logger runs a callable message to get its value; the count shows that two destinations
    // do not make it run twice.
    const auto message = [&] {
        ++evaluations;
        return 7;
    };
    // The next statement works out this call's line as __LINE__ - 1, so the two must stay
    // adjacent: even a comment between them would shift the number and fail the check.
    logger().debug(message);
    const int line = __LINE__ - 1;
    logger().error(2.5);

    // Formatted whatever the level: the level decision is the destination's.
    EXPECT_EQ(evaluations, 1);
    for (const auto* destination : {first.get(), second.get()}) {
        ASSERT_EQ(destination->entries.size(), 2u);
        EXPECT_EQ(destination->entries[0].message, "7@" + std::to_string(line));
        EXPECT_EQ(destination->entries[0].messageLevel, Level::debug);
        // The debug line arrived although the current level is warning; both levels are handed
        // over so that the destination can compare them.
        EXPECT_EQ(destination->entries[0].currentLevel, Level::warning);
        EXPECT_EQ(destination->entries[1].message.substr(0, 4), "2.5@");
        EXPECT_EQ(destination->entries[1].messageLevel, Level::error);
    }
}

// Returns the message untouched, so the printed text is the same whatever the count.
class CountingFormatter : public LogFormatter {
public:
    std::string format(Level, const std::string& message, const std::string&, const std::string&,
                       int, platform::Date) override {
        ++calls;
        return message;
    }
    int calls = 0;
};

// A host's own console: the logger cannot know what it does with a line.
class HostConsole : public ZembrioPayConsoleDestination {};

// At warning, the kit's console prints two of the four lines, so just those two are formatted.
// Another destination, or a subclass that may override log, could use the other two, so there all
// four are.
TEST_F(LoggerTest, OnlyALineNoDestinationWouldPrintGoesUnformatted) {
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<LogDestination>> destinations;
        int formatted; // of one line at each level, at the default level warning
    };
    const auto recording = std::make_shared<RecordingDestination>();
    for (const auto& [name, destinations, formatted] :
         {Case{"the kit's console alone", {std::make_shared<ZembrioPayConsoleDestination>()}, 2},
          Case{"the console and another destination",
               {std::make_shared<ZembrioPayConsoleDestination>(), recording},
               4},
          Case{"a subclass of the console", {std::make_shared<HostConsole>()}, 4}}) {
        platform::Console::beginCapture();
        auto formatter = std::make_shared<CountingFormatter>();
        logger().setFormatter(formatter);
        logger().setDestinations(destinations);
        logger().debug("d");
        logger().info("i");
        logger().warning("w");
        logger().error("e");
        EXPECT_EQ(formatter->calls, formatted) << name;
        EXPECT_EQ(platform::Console::endCapture(), "w\ne\n") << name;
    }
    EXPECT_EQ(recording->entries.size(), 4u); // a destination of its own sees every level
}

// Checks both ends of the range and their outer neighbours: -1 and 4 give nullopt rather than
// being clamped to debug or error.
TEST(LogLevelTest, RawValuesOutsideZeroToThreeGiveNoLevel) {
    EXPECT_EQ(logLevelFromRawValue(0), Level::debug);
    EXPECT_EQ(logLevelFromRawValue(3), Level::error);
    EXPECT_EQ(logLevelFromRawValue(-1), std::nullopt);
    EXPECT_EQ(logLevelFromRawValue(4), std::nullopt);
}

} // namespace
} // namespace tessaline
