/*
 * Puts button widget cells on the test screen and checks which button each type gets, how the
 * button fills its cell and that a tap reports the widget's step. The tests build their cells
 * through one helper, which hands over the fixture's recording delegate. Tests that loop over
 * types take each cell off the screen again before the next one.
 */
#include "WidgetCellTestSupport.hpp"

#include "sdk/payment_view/ZembrioPayButtonGradientLogo.hpp"
#include "sdk/payment_view/ZembrioPayButtonWidgetView.hpp"

#include <string>
#include <vector>

namespace tessaline::widgettest {
namespace {

class ZembrioPayButtonWidgetViewTest : public CellScreenTest {
protected:
    // The widget has a step and an action text for each type, so a test can see that the step is
    // reported while "Ver" stays out of the dump.
    std::shared_ptr<ZembrioPayButtonWidgetView> showButton(ZembrioPayButtonType type) {
        auto pay = widget<ZembrioPayButtonWidget>("Pagar agora", Module::main, "Ver");
        pay->buttonType = type;
        return show(ZembrioPayButtonWidgetView::create(pay, delegate_));
    }
};

TEST_F(ZembrioPayButtonWidgetViewTest, TheButtonTypeChoosesTheButton) {
    struct Case {
        const char* name;
        ZembrioPayButtonType type;
        // The button's line in the dump, without its indent.
        std::string shown;
        Button::Style style;
    };
    const std::vector<Case> cases = {
        {"cerise", ZembrioPayButtonType::cerise, "Button \"Pagar agora\"", Button::Style::primary},
        {"green", ZembrioPayButtonType::green, "Button \"Pagar agora\"", Button::Style::green},
        // The gradient button shows its own title, never the widget's.
        {"zembrio", ZembrioPayButtonType::zembrio,
         "ZembrioPayButtonGradientLogo \"Pagar com Tessaline[image=zembrioButton]\"",
         Button::Style::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = showButton(c.type);
        // No arrow or action text, whatever the widget holds.
        EXPECT_EQ(shown(), "ZembrioPayButtonWidgetView\n"
                           "  View\n"
                           "    " +
                               c.shown + "\n");
        EXPECT_EQ(cell->button()->style(), c.style);
        // Compared both ways: the gradient class must appear for zembrio and must not for the
        // other two.
        EXPECT_EQ(dynamic_cast<ZembrioPayButtonGradientLogo*>(cell->button().get()) != nullptr,
                  c.type == ZembrioPayButtonType::zembrio);
        // The dump covers the whole root view, so a cell left here would show up in the next pass.
        cell->removeFromSuperview();
    }
}

TEST_F(ZembrioPayButtonWidgetViewTest, TheButtonFillsACell52High) {
    auto cell = showButton(ZembrioPayButtonType::green);
    // The button may have further constraints, so each expected text is searched for rather than
    // the whole list compared.
    const auto texts = constraintTexts(*cell->button());
    for (const auto* expected :
         {"Button.height = 52", "Button.top = View.top", "Button.leading = View.leading",
          "Button.bottom = View.bottom", "Button.trailing = View.trailing"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    EXPECT_EQ(cell->button()->superview(), cell->contentView().get());
}

TEST_F(ZembrioPayButtonWidgetViewTest, ATapOnTheButtonReportsOnce) {
    for (const auto type : {ZembrioPayButtonType::green, ZembrioPayButtonType::zembrio}) {
        SCOPED_TRACE(type == ZembrioPayButtonType::green ? "green" : "zembrio");
        // The delegate is shared by both passes; without this the second would see "main" twice.
        delegate_->taps.clear();
        auto cell = showButton(type);
        ASSERT_EQ(cell->gestureRecognizers().size(), 1u);
        int cellRecognitions = 0;
        // This extra action counts how often the cell's own recogniser fires during the tap.
        cell->gestureRecognizers()[0]->addAction(
            [&](platform::ui::GestureRecognizer&) { ++cellRecognitions; });

        EXPECT_TRUE(driver_.tap(*cell->button()));
        EXPECT_EQ(delegate_->taps, std::vector<std::string>{"main"});
        EXPECT_EQ(cellRecognitions, 0) << "the button's action wins over the cell's recogniser";
        cell->removeFromSuperview();
    }
}

} // namespace
} // namespace tessaline::widgettest
