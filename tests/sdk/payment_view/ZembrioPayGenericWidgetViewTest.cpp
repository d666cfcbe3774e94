/*
 * Shows generic widget cells on the test screen and compares the dump with and without a
 * description. The first test also reads the spacing, line limit and hugging priorities that let
 * the text grow downwards.
 */
#include "WidgetCellTestSupport.hpp"

#include "sdk/payment_view/ZembrioPayGenericWidgetView.hpp"

#include <string>

namespace tessaline::widgettest {
namespace {

using platform::ui::LayoutAxis;

class ZembrioPayGenericWidgetViewTest : public CellScreenTest {};

TEST_F(ZembrioPayGenericWidgetViewTest, TheTitleStandsOverADescriptionOfAnyLength) {
    // The widget has a step but no action text, and the dump ends with the arrow image.
    auto pix = widget<ZembrioPayGenericWidget>("Pix", Module::installments);
    pix->description = "Aprovação na hora, sem taxas e disponível todos os dias";
    auto cell = show(ZembrioPayGenericWidgetView::create(pix, delegate_));
    EXPECT_EQ(shown(), "ZembrioPayGenericWidgetView\n"
                       "  View\n"
                       "    StackView\n"
                       "      Label \"Pix\"\n"
                       "      Label \"Aprovação na hora, sem taxas e disponível todos os dias\"\n"
                       "  ImageView [image=arrow1click]\n");
    EXPECT_EQ(cell->stack()->axis(), LayoutAxis::vertical);
    EXPECT_EQ(cell->stack()->spacing(), 3);
    // Zero lines means no limit.
    EXPECT_EQ(cell->descriptionLabel()->numberOfLines(), 0) << "it wraps";
    EXPECT_EQ(cell->title()->contentHuggingPriority(LayoutAxis::vertical), 1000);
    EXPECT_EQ(cell->descriptionLabel()->contentHuggingPriority(LayoutAxis::vertical), 1000);
}

TEST_F(ZembrioPayGenericWidgetViewTest, WithoutDescriptionTheTitleIsAlone) {
    // With neither step nor description, both the arrow and the second label are missing from the
    // dump, rather than present and empty.
    show(ZembrioPayGenericWidgetView::create(widget<ZembrioPayGenericWidget>("Boleto"), delegate_));
    EXPECT_EQ(shown(), "ZembrioPayGenericWidgetView\n"
                       "  View\n"
                       "    StackView\n"
                       "      Label \"Boleto\"\n");
}

} // namespace
} // namespace tessaline::widgettest
