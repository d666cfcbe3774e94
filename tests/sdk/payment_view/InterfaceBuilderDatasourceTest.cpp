/*
 * Checks the sample content that InterfaceBuilderDatasource puts into a stack view: the exact view
 * tree, the heights, the steps the sample widgets carry, and that taps have no effect. The fixture
 * fills the stack once in its constructor, and the tests then inspect it through the text of the
 * view tree and through the arranged subviews. Those subviews are addressed by position: 0 is the
 * label already there, 1 the generic cell, 2 the separator, 3 the card cell and 4 the button cell.
 */
#include "WidgetCellTestSupport.hpp"

#include "sdk/payment_view/InterfaceBuilderDatasource.hpp"
#include "sdk/payment_view/ZembrioPayButtonWidgetView.hpp"
#include "sdk/payment_view/ZembrioPayCardWidgetView.hpp"
#include "sdk/payment_view/ZembrioPayGenericWidgetView.hpp"

#include <tessaline/platform/ui/Label.hpp>
#include <tessaline/platform/ui/StackView.hpp>

#include <string>
#include <vector>

namespace tessaline::widgettest {
namespace {

class InterfaceBuilderDatasourceTest : public CellScreenTest {
protected:
    InterfaceBuilderDatasourceTest() {
        stack_->setAxis(platform::ui::LayoutAxis::vertical);
        // A view placed before the datasource runs shows that updateContent appends to the stack
        // and does not replace what it holds.
        stack_->addArrangedSubview(platform::ui::Label::create());
        datasource_.updateContent(*stack_);
    }

    /// The heights that the view's own constraints fix.
    static std::vector<std::string> heights(const platform::ui::View& view) {
        // A constraint's text begins with the type name of its view, so the prefix test drops
        // those on subviews. "ZembrioPayCardWidgetView.height = 74.5" is kept for the card cell,
        // whereas a "Button.height" text would not be.
        std::vector<std::string> found;
        for (const auto& text : constraintTexts(view))
            if (text.starts_with(view.typeName() + ".height"))
                found.push_back(text);
        return found;
    }

    // Declared before the stack, so it is destroyed after it. The samples' delegate, which the
    // datasource keeps alive, thus lasts as long as this reference to their cells.
    InterfaceBuilderDatasource datasource_;
    std::shared_ptr<platform::ui::StackView> stack_ = show(platform::ui::StackView::create());
};

TEST_F(InterfaceBuilderDatasourceTest, AppendsThreeSampleCellsAndOneSeparator) {
    EXPECT_EQ(shown(), "StackView\n"
                       "  Label \"\"\n"
                       "  ZembrioPayGenericWidgetView\n"
                       "    View\n"
                       "      StackView\n"
                       "        Label \"À vista\"\n"
                       "        Label \"Escolha o parcelament\"\n"
                       "    ImageView [image=arrow1click]\n"
                       "  ZembrioPayViewSeparator\n"
                       "    View\n"
                       "  ZembrioPayCardWidgetView\n"
                       "    View\n"
                       "      StackView\n"
                       "        Label \"Aceitamos os cartões\"\n"
                       "        View\n"
                       "          StackView\n"
                       "            ImageView [image=cartaoBandeiraMastercard]\n"
                       "            ImageView [image=cartaoBandeiraVisa]\n"
                       "            ImageView [image=cartaoBandeiraElo]\n"
                       "            ImageView [image=cartaoBandeiraHipercard]\n"
                       "          Label \"\"\n"
                       "  ZembrioPayButtonWidgetView\n"
                       "    View\n"
                       "      Button \"Storyboard\"\n");
    const auto& arranged = stack_->arrangedSubviews();
    ASSERT_EQ(arranged.size(), 5u) << "what the stack held stays";

    // The generic and card cells fix their own height, while the button cell must have no such
    // constraint, as its height comes from the button inside it.
    EXPECT_EQ(heights(*arranged[1]),
              std::vector<std::string>{"ZembrioPayGenericWidgetView.height = 74.5"});
    EXPECT_EQ(heights(*arranged[3]),
              std::vector<std::string>{"ZembrioPayCardWidgetView.height = 74.5"});
    EXPECT_EQ(heights(*arranged[4]), std::vector<std::string>{}) << "the button cell's own 52";
    auto& button = static_cast<ZembrioPayButtonWidgetView&>(*arranged[4]);
    EXPECT_EQ(button.button()->style(), Button::Style::green);
    // Vectors are compared whole, so the order of the two constraints counts as well as their
    // text.
    EXPECT_EQ(heights(*button.button()),
              (std::vector<std::string>{"Button.height = 50 @750", "Button.height = 52"}));

    const auto& generic = static_cast<ZembrioPayGenericWidgetView&>(*arranged[1]);
    // Stops here if the step is absent, since the lines below dereference it.
    ASSERT_TRUE(generic.genericWidget().next);
    EXPECT_EQ(generic.genericWidget().next->module, Module::installments);
    EXPECT_EQ(generic.genericWidget().next->endpoint, std::nullopt);
    EXPECT_TRUE(generic.genericWidget().next->context.empty());
    const auto& sample = static_cast<ZembrioPayButtonWidgetView&>(*arranged[4]).buttonWidget();
    ASSERT_TRUE(sample.next);
    EXPECT_EQ(sample.next->module, Module::main);
}

TEST_F(InterfaceBuilderDatasourceTest, TapsOnTheSamplesDoNothing) {
    const std::string before = shown();
    const auto& arranged = stack_->arrangedSubviews();
    // Skips the separator at 2, which is not a widget cell. The button cell at 4 is tapped on its
    // inner button further down.
    for (std::size_t i : {1, 3}) {
        auto& cell = static_cast<ZembrioPayWidgetView&>(*arranged[i]);
        // The datasource keeps the samples' delegate alive; it ignores every tap.
        EXPECT_TRUE(dynamic_cast<InterfaceBuilderPaymentViewDelegate*>(cell.delegate().get()));
        EXPECT_TRUE(driver_.tap(*cell.contentView()));
    }
    auto& button = static_cast<ZembrioPayButtonWidgetView&>(*arranged[4]);
    EXPECT_TRUE(driver_.tap(*button.button()));
    // Lets work queued by the taps run first; otherwise a late change would be missed by the
    // comparison.
    time_.runUntilIdle();
    EXPECT_EQ(shown(), before);
    EXPECT_FALSE(driver_.presentedController());
}

} // namespace
} // namespace tessaline::widgettest
