/*
 * Checks that a card's expiration date is its month and year joined by a slash.
 */
#include <gtest/gtest.h>

#include "foundation/records/Card.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tessaline {
namespace {

TEST(CardTest, ExpirationDateIsTheTwoDigitMonthAndTheYearAsStored) {
    struct Case {
        std::int64_t month, year;
        std::string expected;
    };
    // The month is filled up to two digits and not cut, so 3 gives 03 and 123 stays 123. The year
    // is neither padded nor shortened: 5 stays 5.
    for (const auto& c : std::vector<Case>{
             {7, 2031, "07/2031"},
             {12, 31, "12/31"},
             {3, 5, "03/5"},
             {0, 2027, "00/2027"},
             {123, 2027, "123/2027"},
         }) {
        Card card;
        card.expirationMonth = c.month;
        card.expirationYear = c.year;
        EXPECT_EQ(card.expirationDate(), c.expected) << c.month << "/" << c.year;
    }
}

} // namespace
} // namespace tessaline
