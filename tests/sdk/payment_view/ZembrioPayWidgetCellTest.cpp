/*
 * Checks two things the widget cells share: the factory picks the cell class that matches the
 * widget's kind, and the labels have the expected font, colour and line limit. Both tests run
 * through a table and need no screen. The factory test also checks that widget and delegate arrive
 * in the cell unchanged.
 */
#include "WidgetCellTestSupport.hpp"

#include "sdk/payment_view/ZembrioPayCardWidgetView.hpp"
#include "sdk/payment_view/ZembrioPayGenericWidgetView.hpp"
#include "sdk/payment_view/ZembrioPayInstallmentWidgetView.hpp"
#include "sdk/payment_view/ZembrioPayWidgetCell.hpp"

#include <tessaline/platform/ui/Font.hpp>

#include <string>
#include <vector>

namespace tessaline::widgettest {
namespace {

using platform::ui::Color;
using platform::ui::Font;

TEST(ZembrioPayWidgetCellTest, EachKindOfWidgetGetsItsOwnCell) {
    struct Case {
        ZembrioPayWidgetPtr widget;
        std::string cell;
    };
    const std::vector<Case> cases = {
        {widget<ZembrioPayCardWidget>("Cartões"), "ZembrioPayCardWidgetView"},
        {widget<ZembrioPayGenericWidget>("Pix"), "ZembrioPayGenericWidgetView"},
        {widget<ZembrioPayInstallmentWidget>("Parcelado"), "ZembrioPayInstallmentWidgetView"},
        {widget<ZembrioPayButtonWidget>("Pagar"), "ZembrioPayButtonWidgetView"},
    };
    auto delegate = std::make_shared<RecordingDelegate>();
    // All four cells get the same delegate, so each must answer that very object.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        auto cell = makeWidgetCell(c.widget, delegate);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->typeName(), c.cell);
        // The factory's result is cast to the common widget cell type to reach its widget and
        // delegate.
        auto* widgetCell = dynamic_cast<ZembrioPayWidgetView*>(cell.get());
        ASSERT_TRUE(widgetCell);
        // Pointers are compared, so the cell must hold the same widget and not a copy of it.
        EXPECT_EQ(widgetCell->widget(), c.widget);
        EXPECT_EQ(widgetCell->delegate(), delegate);
    }
}

TEST(ZembrioPayWidgetCellTest, TheCellsTextsHaveTheirStyles) {
    // Colour channels run from 0 to 1, so 137 becomes 137 / 255, about 0.537.
    const Color grey137(137 / 255.0, 137 / 255.0, 137 / 255.0, 1);
    // The delegate is left empty, as nothing is tapped here.
    auto card = ZembrioPayCardWidgetView::create(widget<ZembrioPayCardWidget>("Cartões"), {});
    auto generic = ZembrioPayGenericWidgetView::create(widget<ZembrioPayGenericWidget>("Pix"), {});
    auto installment = ZembrioPayInstallmentWidgetView::create(
        widget<ZembrioPayInstallmentWidget>("Parcelado"), {});
    struct Case {
        const char* name;
        // Only a reference: the three cells above own the labels and must outlive the table.
        const platform::ui::Label& label;
        double size;
        Font::Weight weight;
        Color color;
        // The line limit, where 0 stands for none; only the generic description has it.
        int lines;
    };
    const std::vector<Case> cases = {
        {"card title", *card->title(), 13, Font::Weight::medium, grey137, 1},
        {"card description", *card->descriptionLabel(), 14, Font::Weight::medium, Color::black(),
         1},
        {"generic title", *generic->title(), 14, Font::Weight::medium, Color::black(), 1},
        {"generic description", *generic->descriptionLabel(), 13, Font::Weight::regular, grey137,
         0},
        {"installment title", *installment->title(), 14, Font::Weight::medium, Color::black(), 1},
        {"installment description", *installment->descriptionLabel(), 13, Font::Weight::regular,
         grey137, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.label.font(), Font::systemFont(c.size, c.weight));
        EXPECT_EQ(c.label.textColor(), c.color);
        EXPECT_EQ(c.label.numberOfLines(), c.lines);
    }
}

} // namespace
} // namespace tessaline::widgettest
