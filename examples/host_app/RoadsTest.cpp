// The walk's last line sums up the roads, never counting the preludes that bring a kit to a
// road's start; the list the demo reads before it builds names the roads the host walks.

#include "Roads.hpp"
#include "RoadList.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace host {
namespace {

using Outcomes = std::vector<std::optional<std::string>>;

// One call of summary(): the road asked for, the outcomes known when the walk stopped and the line
// they must give. The outcomes may be fewer than the purchases.
struct SummaryCase {
    const char* name;
    std::optional<std::string> road; // none: the whole walk
    Outcomes outcomes;
    std::string summary;
};

TEST(RoadsSummaryTest, CountsTheRoadsThatEndedAsExpectedAndNamesTheOthers) {
    // An empty string inside the optional, which means the purchase ended as expected; an optional
    // without a value means it was not walked.
    const std::string asExpected;
    const std::vector<SummaryCase> cases{
        {"every road", std::nullopt, Outcomes(6, asExpected),
         "== 6 of 6 roads ended as expected =="},
        {"a road that did not, and the walk stopped there",
         std::nullopt,
         {asExpected, "ended in failure (Senha incorreta), not success"},
         "== 1 of 6 roads ended as expected; reset did not (ended in failure (Senha incorreta), "
         "not success); not walked: trust-and-card-list, one-click, not-me, refused =="},
        {"a road alone after its prelude",
         "one-click",
         {asExpected, asExpected},
         "== 1 of 1 road ended as expected =="},
        {"a road alone whose prelude did not end as expected",
         "not-me",
         {"gave up waiting for the result"},
         "== 0 of 1 road ended as expected; not walked: not-me =="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto purchases = purchasesFor(c.road);
        ASSERT_TRUE(purchases);
        auto outcomes = c.outcomes;
        // Fills up with empty optionals, as for a walk that stopped early. In the last case the
        // prelude takes the only outcome, so not-me gets none and is listed as not walked, while
        // the prelude's own failure stays out of the line.
        outcomes.resize(purchases->size());
        EXPECT_EQ(summary(*purchases, outcomes), c.summary);
    }
}

// Ties the generated list to roads(): adding, renaming or moving a road in only one of them fails
// here.
TEST(RoadListTest, NamesEachRoadInTheOrderOfTheWalkWithWhatItWalks) {
    std::vector<std::string> listed;
    std::istringstream lines(roadList);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name, firstWord;
        // The first word is the road's name and the second only proves that a description follows.
        // A blank line would fail too, as it leaves both empty.
        words >> name >> firstWord;
        EXPECT_FALSE(firstWord.empty()) << "the line of " << name << " says nothing of it";
        listed.push_back(name);
    }
    std::vector<std::string> walked;
    for (const auto& road : roads())
        walked.push_back(road.name);

    // Comparing the vectors whole checks the names, their number and their order at once.
    EXPECT_EQ(listed, walked);
}

} // namespace
} // namespace host
