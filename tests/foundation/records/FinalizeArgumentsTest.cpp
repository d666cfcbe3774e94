/*
 * Checks that FinalizeArguments are written as StepContext entries, with the installment as JSON
 * text, and read back from them. Each field is optional and stands alone: an absent one writes no
 * entry, and an installment that cannot be read does not affect the card.
 */
#include <gtest/gtest.h>

#include "foundation/records/FinalizeArguments.hpp"

#include <optional>
#include <string>

namespace {

using namespace tessaline;

Installment sevenTimes() {
    // The two sevens are the identifier and the number of installments; the text and the selected
    // flag are matched by name when it is read back below.
    return Installment{7, "7x de R$ 2,84", 7, true};
}

// Compared as text when writing, so the key order counts: selected comes before
// numberOfInstallments.
constexpr const char* kSevenTimesText =
    R"({"id":7,"text":"7x de R$ 2,84","selected":true,"numberOfInstallments":7})";

TEST(FinalizeArgumentsTest, WritesAnEntryForEachFieldPresentAndReadsItBack) {
    struct Case {
        const char* name;
        FinalizeArguments arguments;
        StepContext context;
    };
    const Case cases[] = {
        {"both", {"c1", sevenTimes()}, {{"cardId", "c1"}, {"installment", kSevenTimesText}}},
        {"card alone", {"c1", std::nullopt}, {{"cardId", "c1"}}},
        {"installment alone", {std::nullopt, sevenTimes()}, {{"installment", kSevenTimesText}}},
        {"neither", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.arguments.asContext(), c.context);

        auto read = FinalizeArguments::fromStepContext(c.context);
        EXPECT_EQ(read.cardIdentifier, c.arguments.cardIdentifier);
        // Stops the test on a mismatch, because the checks below need to open the installment.
        ASSERT_EQ(read.installment.has_value(), c.arguments.installment.has_value());
        if (read.installment) {
            EXPECT_EQ(read.installment->identifier, 7);
            EXPECT_EQ(read.installment->text, "7x de R$ 2,84");
            EXPECT_EQ(read.installment->number, 7);
            EXPECT_TRUE(read.installment->selected);
        }
    }
}

TEST(FinalizeArgumentsTest, AnUnreadableInstallmentIsNoneAndLeavesTheCard) {
    // Three ways to be unreadable: broken JSON, an object without selected, and an array in place
    // of an object. The extra "other" entry in the context must be ignored.
    for (const char* text : {"{", R"({"id":7,"text":"7x","numberOfInstallments":7})", "[]"}) {
        SCOPED_TRACE(text);
        auto read = FinalizeArguments::fromStepContext(
            {{"cardId", "c1"}, {"installment", text}, {"other", "x"}});
        EXPECT_EQ(read.cardIdentifier, "c1");
        EXPECT_FALSE(read.installment);
    }
}

} // namespace
