/*
 * Shows installment widget cells on the test screen and checks the title, the one-line description
 * and the action text. The second test covers a widget that has a title only.
 */
#include "WidgetCellTestSupport.hpp"

#include "sdk/payment_view/ZembrioPayInstallmentWidgetView.hpp"

#include <string>

namespace tessaline::widgettest {
namespace {

using platform::ui::LayoutAxis;

class ZembrioPayInstallmentWidgetViewTest : public CellScreenTest {};

TEST_F(ZembrioPayInstallmentWidgetViewTest, ShowsTitleAndOneLineOfDescriptionButNoOptions) {
    // There is an action text but no step, and the dump ends with the "Ver" label instead of an
    // arrow.
    auto offer = widget<ZembrioPayInstallmentWidget>("Parcele sem juros", std::nullopt, "Ver");
    offer->description = "Em até 12x de R$ 16,58 no cartão de crédito";
    // An option is set so that the dump can show that its text, "1x de R$ 199,00", appears nowhere
    // in the cell.
    offer->options = {
        Installment{.identifier = 1, .text = "1x de R$ 199,00", .number = 1, .selected = true}};
    auto cell = show(ZembrioPayInstallmentWidgetView::create(offer, delegate_));
    EXPECT_EQ(shown(), "ZembrioPayInstallmentWidgetView\n"
                       "  View\n"
                       "    StackView\n"
                       "      Label \"Parcele sem juros\"\n"
                       "      Label \"Em até 12x de R$ 16,58 no cartão de crédito\"\n"
                       "  Label \"Ver\"\n");
    EXPECT_EQ(cell->descriptionLabel()->numberOfLines(), 1) << "cut to one line";
    EXPECT_EQ(cell->stack()->spacing(), 3);
    EXPECT_EQ(cell->title()->contentHuggingPriority(LayoutAxis::vertical), 250);
}

TEST_F(ZembrioPayInstallmentWidgetViewTest, WithoutDescriptionAnEmptyLineStaysUnderTheTitle) {
    // Unlike the generic cell, this one keeps its description label when there is no description,
    // so the dump has a line with an empty text.
    show(ZembrioPayInstallmentWidgetView::create(
        widget<ZembrioPayInstallmentWidget>("Parcele sem juros"), delegate_));
    EXPECT_EQ(shown(), "ZembrioPayInstallmentWidgetView\n"
                       "  View\n"
                       "    StackView\n"
                       "      Label \"Parcele sem juros\"\n"
                       "      Label \"\"\n");
}

} // namespace
} // namespace tessaline::widgettest
