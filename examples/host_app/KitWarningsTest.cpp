// The host points to the kit's warnings only when the kit's console printed one: a line below
// the log level, or below warning, is no warning above; and every line still reaches the console.

#include "KitWarnings.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace host {
namespace {

using tessaline::LogLevel;

using Line = std::tuple<std::string, LogLevel, LogLevel>;

class RecordingDestination : public tessaline::LogDestination {
public:
    void log(const std::string& line, LogLevel level, LogLevel current) override {
        lines.emplace_back(line, level, current);
    }
    std::vector<Line> lines;
};

TEST(KitWarningsTest, CountsTheLinesPrintedAtWarningOrAboveAndPassesEveryLineOn) {
    struct Case {
        LogLevel level;
        LogLevel current;
        bool counted;
    };
    const Case cases[] = {
        {LogLevel::info, LogLevel::debug, false},     // printed, but no warning
        {LogLevel::warning, LogLevel::warning, true}, // at the level
        {LogLevel::error, LogLevel::warning, true},   // an error is a warning too
        {LogLevel::warning, LogLevel::error, false},  // below the level: not printed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(rawValue(c.level)) + " at " +
                     std::to_string(rawValue(c.current)));
        auto console = std::make_shared<RecordingDestination>();
        auto other = std::make_shared<RecordingDestination>();
        KitWarnings warnings({console, other});
        warnings.log("a line", c.level, c.current);
        EXPECT_EQ(warnings.printed(), c.counted ? 1 : 0);
        const std::vector<Line> passedOn{{"a line", c.level, c.current}};
        EXPECT_EQ(console->lines, passedOn);
        EXPECT_EQ(other->lines, passedOn);
    }
}

} // namespace
} // namespace host
