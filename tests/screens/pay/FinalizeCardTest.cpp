/*
 * Builds one row and compares its whole set of layout constraints, as text, with the expected one,
 * so that a missing, an extra and a changed constraint all fail the same comparison.
 */
#include <gtest/gtest.h>

#include "platform/ui/UITestSupport.hpp"
#include "screens/pay/FinalizeCard.hpp"
#include "ui/style/Margin.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace tessaline {
namespace {

class FinalizeCardTest : public uitest::UITest {};

TEST_F(FinalizeCardTest, TheCardViewSitsBelowTheRowsTopWithinTheSideMarginsDownToItsBottom) {
    auto row = FinalizeCard::create();
    ASSERT_NE(row->cardView(), nullptr);
    EXPECT_EQ(row->subviews(), std::vector<platform::ui::ViewPtr>{row->cardView()});

    std::vector<std::string> constraints;
    for (const auto& constraint : row->constraintsInvolving())
        constraints.push_back(constraint->description());
    // The order in which the row adds its constraints does not matter: sorting gives bottom, left,
    // right, top, the order of the expected list.
    std::sort(constraints.begin(), constraints.end());
    auto offset = [](const char* sign, double points) {
        // The cast drops the decimals that std::to_string prints for a double: 16.0 gives " + 16".
        return std::string(" ") + sign + " " + std::to_string(static_cast<int>(points));
    };
    EXPECT_EQ(
        constraints,
        (std::vector<std::string>{
            "CardView.bottom = FinalizeCard.bottom",
            "CardView.left = FinalizeCard.left" + offset("+", Margin::horizontal()),
            "CardView.right = FinalizeCard.right" + offset("-", Margin::horizontal()),
            "CardView.top = FinalizeCard.top" + offset("+", Margin::Reduced::verticalNormal()),
        }));
}

} // namespace
} // namespace tessaline
