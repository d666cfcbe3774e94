/*
 * Builds payment widget cells through a table of factories, one per cell kind, and checks their
 * accessories, layout, taps and touch handling. Layout is checked as text: constraints are turned
 * into descriptions such as "ImageView.height = 16" and compared with whole expected lists, so an
 * extra constraint fails a test just as a missing one does. The tests share the fixture's
 * delegate, which the factories take as a weak pointer, so the fixture must keep it alive for as
 * long as taps are to be recorded.
 */
#include "WidgetCellTestSupport.hpp"

#include "sdk/payment_view/ZembrioPayButtonWidgetView.hpp"
#include "sdk/payment_view/ZembrioPayCardWidgetView.hpp"
#include "sdk/payment_view/ZembrioPayGenericWidgetView.hpp"
#include "sdk/payment_view/ZembrioPayInstallmentWidgetView.hpp"
#include "sdk/payment_view/ZembrioPayWidgetCell.hpp"
#include "ui/generated/Asset.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/platform/ui/Font.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::widgettest {
namespace {

using platform::ui::LayoutAxis;

/// A cell of each kind for a widget with the given step and action text.
struct Kind {
    const char* name;
    // Returns the base type, so one loop can drive every kind; the arguments are the widget's
    // step, its action text and the delegate.
    std::function<std::shared_ptr<ZembrioPayWidgetView>(std::optional<Module>,
                                                        std::optional<std::string>,
                                                        std::weak_ptr<PaymentWidgetsViewDelegate>)>
        make;
};

// Record and Cell are fixed when the template is instantiated, so the lambda captures nothing and
// differently typed cells still fit the same std::function signature.
template <class Record, class Cell> Kind kind(const char* name) {
    return {name, [](std::optional<Module> next, std::optional<std::string> actionText,
                     std::weak_ptr<PaymentWidgetsViewDelegate> delegate) {
                return std::static_pointer_cast<ZembrioPayWidgetView>(Cell::create(
                    widget<Record>("Oferta", next, std::move(actionText)), std::move(delegate)));
            }};
}

const std::vector<Kind>& kinds() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const std::vector<Kind> all = {
        kind<ZembrioPayCardWidget, ZembrioPayCardWidgetView>("card"),
        kind<ZembrioPayGenericWidget, ZembrioPayGenericWidgetView>("generic"),
        kind<ZembrioPayInstallmentWidget, ZembrioPayInstallmentWidgetView>("installment"),
        kind<ZembrioPayButtonWidget, ZembrioPayButtonWidgetView>("button"),
    };
    return all;
}

/// The constraints that close the content's right edge against the cell's.
std::vector<std::string> rightEdge(const ZembrioPayWidgetView& cell) {
    std::vector<std::string> found;
    // Matches on the start of the equation only, so "View.right = X.right" and "Label.right =
    // X.right - 4" both count, while "Label.left = View.right + 8" does not.
    for (const auto& text : constraintTexts(cell))
        if (text.find(".right = " + cell.typeName() + ".right") != std::string::npos)
            found.push_back(text);
    return found;
}

class ZembrioPayWidgetViewTest : public CellScreenTest {};

TEST_F(ZembrioPayWidgetViewTest, TheAccessoryFollowsTheWidgetsStepAndActionText) {
    struct Case {
        const char* name;
        std::optional<Module> next;
        std::optional<std::string> actionText;
        bool arrow;
        std::optional<std::string> label; // the text, when the label shows
        std::string rightEdge;            // "<Cell>" stands for the cell's type
    };
    // The four combinations of the two optionals. When both are set the action text wins: the
    // arrow stays hidden and the label closes the right edge.
    const std::vector<Case> cases = {
        {"neither", std::nullopt, std::nullopt, false, std::nullopt, "View.right = <Cell>.right"},
        {"step only", Module::installments, std::nullopt, true, std::nullopt,
         "ImageView.right = <Cell>.right - 4"},
        {"action text only", std::nullopt, "Ver mais", false, "Ver mais",
         "Label.right = <Cell>.right - 4"},
        {"step and action text", Module::installments, "Ver mais", false, "Ver mais",
         "Label.right = <Cell>.right - 4"},
    };
    for (const auto& kind : kinds()) {
        // Made a std::string first, because comparing two const char* values would compare
        // addresses.
        const bool button = std::string(kind.name) == "button";
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
            auto cell = kind.make(c.next, c.actionText, delegate_);
            // A copy, since the same rows serve every kind and the placeholder is replaced with a
            // different type name each time.
            std::string edge = c.rightEdge;
            if (button) // the button cell shows no accessory whatever its widget holds
                edge = "View.right = <Cell>.right";
            // Each expected edge must contain the placeholder: without it find() gives npos and
            // replace() throws. For the generic cell, "View.right = <Cell>.right" becomes
            // "View.right = ZembrioPayGenericWidgetView.right".
            edge.replace(edge.find("<Cell>"), 6, cell->typeName());

            EXPECT_EQ(!cell->detailImage()->isHidden(), c.arrow && !button);
            // Also guards the dereference of c.label below, which is empty in the first two rows.
            const bool labelShown = c.label && !button;
            EXPECT_EQ(!cell->actionButton()->isHidden(), labelShown);
            if (labelShown) {
                EXPECT_EQ(cell->actionButton()->text(), *c.label);
            }
            // Comparing with a one-element list demands a single closing constraint, so one left
            // over from another accessory state would fail here.
            EXPECT_EQ(rightEdge(*cell), std::vector<std::string>{edge});

            const std::string margin = button ? "" : " + 16";
            std::vector<std::string> margins;
            // An inactive constraint keeps its place in the list as "inactive", so the mismatch
            // shows whether the top or the bottom one is off.
            for (const auto& constraint : cell->verticalMarginConstraints())
                margins.push_back(constraint->isActive() ? constraint->description() : "inactive");
            const std::string name = cell->typeName();
            EXPECT_EQ(margins, (std::vector<std::string>{"View.top = " + name + ".top" + margin,
                                                         "View.bottom = " + name + ".bottom" +
                                                             (button ? "" : " - 16")}));
        }
    }
}

TEST_F(ZembrioPayWidgetViewTest, TheContentAndAccessoriesAreLaidOutFromTheLeftEdge) {
    auto cell = ZembrioPayGenericWidgetView::create(
        widget<ZembrioPayGenericWidget>("Pix", Module::installments), delegate_);

    // The views' lists can repeat a constraint, so duplicates are dropped; sorting then frees the
    // comparison from the order of installation.
    std::vector<std::string> texts;
    for (const platform::ui::View* view : std::vector<const platform::ui::View*>{
             cell.get(), cell->detailImage().get(), cell->actionButton().get()})
        for (auto& text : constraintTexts(*view))
            if (std::find(texts.begin(), texts.end(), text) == texts.end())
                texts.push_back(text);
    std::sort(texts.begin(), texts.end());
    // With a step and no action text, the arrow holds the right edge. The hidden label keeps its
    // left and centre constraints but has none on its right.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "ImageView.centerY = ZembrioPayGenericWidgetView.centerY",
                         "ImageView.height = 16",
                         "ImageView.left = View.right + 8",
                         "ImageView.right = ZembrioPayGenericWidgetView.right - 4",
                         "ImageView.width = ImageView.height",
                         "Label.centerY = ZembrioPayGenericWidgetView.centerY",
                         "Label.left = View.right + 8",
                         "View.bottom = ZembrioPayGenericWidgetView.bottom - 16",
                         "View.left = ZembrioPayGenericWidgetView.left",
                         "View.top = ZembrioPayGenericWidgetView.top + 16",
                     }));

    EXPECT_EQ(cell->detailImage()->image(), Asset::arrow1click.image());
    const auto& label = *cell->actionButton();
    EXPECT_EQ(label.font(),
              platform::ui::Font::systemFont(15, platform::ui::Font::Weight::semibold));
    EXPECT_EQ(label.textColor(), Palette::cerise());
    EXPECT_EQ(label.textAlignment(), platform::ui::TextAlignment::right);
    // The content gives way to the accessories; the action text is never cut.
    EXPECT_EQ(cell->contentView()->contentHuggingPriority(LayoutAxis::horizontal), 250);
    // Higher hugging resists stretching, so spare width goes to the content at 250 rather than to
    // the accessories at 750.
    EXPECT_EQ(cell->detailImage()->contentHuggingPriority(LayoutAxis::horizontal), 750);
    EXPECT_EQ(label.contentHuggingPriority(LayoutAxis::horizontal), 750);
    EXPECT_EQ(label.contentCompressionResistancePriority(LayoutAxis::horizontal), 1000);
}

TEST_F(ZembrioPayWidgetViewTest, ATapOnTheCellReportsTheWidgetsStepWhileTheDelegateLives) {
    auto withStep = show(ZembrioPayInstallmentWidgetView::create(
        widget<ZembrioPayInstallmentWidget>("Parcelado", Module::installments), delegate_));
    auto withoutStep =
        show(ZembrioPayCardWidgetView::create(widget<ZembrioPayCardWidget>("Cartões"), delegate_));
    // A second recognizer could report one tap twice.
    ASSERT_EQ(withStep->gestureRecognizers().size(), 1u);

    // A label takes no touches: the tap goes to the cell under it.
    driver_.tap(*withStep->title());
    driver_.tap(*withoutStep->contentView());
    // A cell without a step still reports its tap. Read this before the delegate is reset below,
    // which leaves the pointer null.
    EXPECT_EQ(delegate_->taps, (std::vector<std::string>{"installments", "no step"}));

    // Taken before the reset, to observe the object once the fixture's own reference is gone.
    std::weak_ptr<RecordingDelegate> gone = delegate_;
    delegate_.reset();
    EXPECT_TRUE(driver_.tap(*withStep->contentView()));
    // Both cells are still alive here, so the expiry shows that neither owns the delegate.
    EXPECT_TRUE(gone.expired()) << "the cell does not keep its delegate";
}

TEST_F(ZembrioPayWidgetViewTest, OnlyTheButtonCellLeavesExclusiveTouchToItsButton) {
    for (const auto& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        auto cell = kind.make(std::nullopt, std::nullopt, delegate_);
        // Null for the other three kinds, so the cell's type decides the expectation instead of
        // the kind's name.
        auto* buttonCell = dynamic_cast<ZembrioPayButtonWidgetView*>(cell.get());
        EXPECT_EQ(cell->isExclusiveTouch(), buttonCell == nullptr);
        if (buttonCell) {
            EXPECT_TRUE(buttonCell->button()->isExclusiveTouch());
        }
    }
}

} // namespace
} // namespace tessaline::widgettest
