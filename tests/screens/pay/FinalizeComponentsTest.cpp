/*
 * Checks the parts of a payment summary, a greeting header, the order lines with their total and
 * an installment box, by rendering them and reading their views back. Most tests share a fixture
 * that stacks the three on a root view, so that a driver can dump the view tree and tap real
 * views, with a recording delegate at the other end. The layout tests build fresh components for
 * each screen size instead, because the side margins depend on it. The expansion of the order
 * lines runs on the fixture's clock, which a test moves forward by hand.
 */
#include <gtest/gtest.h>

#include "platform/ui/UITestSupport.hpp"
#include "support/DumpPart.hpp"
#include "screens/pay/FinalizeInstallment.hpp"
#include "screens/pay/FinalizeOrderInfo.hpp"
#include "screens/pay/FinalizeUserHeader.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/style/Margin.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/Screen.hpp>
#include <tessaline/platform/ui/StackView.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessaline {
namespace {

using platform::ui::Color;
using platform::ui::LayoutAttribute;
using platform::ui::StackView;
using platform::ui::View;

// One recorder serves both delegate interfaces, so a tap reported to the wrong method shows as the
// wrong name in the list, and a tap reported twice as a repeated name.
class RecordingDelegate : public FinalizeUserHeaderDelegate, public FinalizeInstallmentDelegate {
public:
    void userDidSelectNotMeButton() override { calls.push_back("notMe"); }
    void userDidTouchInstallment() override { calls.push_back("installment"); }
    std::vector<std::string> calls;
};

using testsupport::joined;

// Just the text varies, since the tests compare the label's text and colour and nothing that comes
// from the other values.
Installment option(std::string text) {
    return Installment{.identifier = 7, .text = std::move(text), .number = 3, .selected = true};
}

/// The three components stacked on the screen's root view, as the summary view stacks them.
class FinalizeComponentsTest : public uitest::UITest {
protected:
    // The three components already exist when this body runs, because member initializers come
    // first. The order of the addSubview calls is the order in which the dump lists them, and the
    // test that cuts the order section out of the dump relies on the installment coming right
    // after it.
    FinalizeComponentsTest() {
        auto root = std::make_shared<platform::ui::ViewController>();
        // As the application's root, the controller has its view inside the window, which is where
        // the driver's dump begins.
        platform::ui::Application::shared().setRootViewController(root);
        root->view()->setFrame({{0, 0}, {375, 667}});
        root->view()->addSubview(header_);
        root->view()->addSubview(orderInfo_);
        root->view()->addSubview(installment_);
    }

    /// The order lines as (label, amount), read from the rows of the content stack.
    std::vector<std::pair<std::string, std::string>> lines() const {
        std::vector<std::pair<std::string, std::string>> texts;
        for (const auto& row : orderInfo_->contentStack()->arrangedSubviews()) {
            // The casts are static, so the rows must keep this shape: a stack view whose first two
            // arranged views are labels, the text at 0 and the amount at 1. With fewer than two
            // views, at() throws.
            const auto& labels = std::static_pointer_cast<StackView>(row)->arrangedSubviews();
            texts.emplace_back(std::static_pointer_cast<Label>(labels.at(0))->text(),
                               std::static_pointer_cast<Label>(labels.at(1))->text());
        }
        return texts;
    }

    /// The row holding the details button.
    View& buttonRow() const { return *orderInfo_->expandButton()->superview(); }

    FinalizeUserHeaderPtr header_ = FinalizeUserHeader::create();
    FinalizeOrderInfoPtr orderInfo_ = FinalizeOrderInfo::create();
    FinalizeInstallmentPtr installment_ = FinalizeInstallment::create();
    testing::UIDriver driver_;
};

TEST_F(FinalizeComponentsTest, BeforeAnyRenderTheScreenShowsTheFixedTextsAndAnEmptyOption) {
    // Of the texts in the dump this is the one set by the test. The others are what create() alone
    // gives: fixed titles, and empty text for the total and for the option.
    header_->nameLabel()->setText("Olá, Ana");
    // The stack of order lines belongs between the total's row and the button's row, but it starts
    // hidden and the dump leaves hidden views out, so no line stands for it here.
    EXPECT_EQ(driver_.dump(),
              joined({
                  "Window",
                  "  View",
                  "    FinalizeUserHeader",
                  "      Label \"Olá, Ana\"",
                  "      Button \"" + Localization::finalizeUserHeaderDetailButton() + "\"",
                  "    FinalizeOrderInfo",
                  "      View",
                  "      StackView",
                  "        View",
                  "          Label \"" + Localization::finalizeOrderCellTotalAmount() + "\"",
                  "          Label \"\"",
                  "        View",
                  "          Button \"" + Localization::finalizeOrderCellDetails() + "\"",
                  "    FinalizeInstallment",
                  "      View",
                  "        StackView",
                  "          Label \"" + Localization::finalizeInstallmentCellHeader() + "\"",
                  "          Label \"\"",
                  "        ImageView [image=icoArrowRight]",
              }));
}

TEST_F(FinalizeComponentsTest, TheInstallmentRowShowsTheOptionWithTheOfferInLowerCaseOrTheDefault) {
    struct Case {
        const char* name;
        std::string offer;
        std::optional<Installment> installment;
        std::string text;
        Color color;
    };
    // Expected whenever there is no option, even with an offer at hand: an offer alone does not
    // reach the label.
    const std::string fallback = Localization::finalizeInstalmentCellDefault();
    // In turn on one row, so that each render must set both the text and the colour.
    for (const auto& c : std::vector<Case>{
             {"an option and an offer", "Interest Free", option("3x 10.00"),
              "3x 10.00 interest free", Palette::greyishBrown()},
             {"no option, whatever the offer", "Interest Free", std::nullopt, fallback,
              Palette::greyish()},
             {"an empty offer leaves one blank", "", option("3x 10.00"), "3x 10.00 ",
              Palette::greyishBrown()},
             {"no option and no offer", "", std::nullopt, fallback, Palette::greyish()},
             {"the offer lowered beyond ASCII, the option as sent", "ATÉ 12X SEM JUROS ÀS 10H",
              option("3X DE R$ 10,00"), "3X DE R$ 10,00 até 12x sem juros às 10h",
              Palette::greyishBrown()},
         }) {
        SCOPED_TRACE(c.name);
        // With an option, the text is the option, one blank and the offer in lower case: "3x
        // 10.00" and "Interest Free" give "3x 10.00 interest free". The blank stays when the offer
        // is empty. The last case needs lowering that knows accented letters, "ATÉ" to "até", and
        // must leave the capitals of the option, "3X DE R$", as they are.
        installment_->render(c.offer, c.installment);
        EXPECT_EQ(installment_->installmentLabel()->text(), c.text);
        EXPECT_EQ(installment_->installmentLabel()->textColor(), c.color);
        // No argument of render concerns the header, so it must read the same after each case.
        EXPECT_EQ(installment_->headerLabel()->text(),
                  Localization::finalizeInstallmentCellHeader());
    }
}

TEST_F(FinalizeComponentsTest,
       ASecondOrderRenderKeepsOnlyItsOwnRowsAndAnEmptyOneStillSetsTheTotal) {
    // Three rows first and one row next: if the second render added to the first, the lines below
    // would be four.
    orderInfo_->render({{"Camiseta", "R$ 50,00"}, {"Frete", "R$ 10,00"}, {"Boné", "R$ 30,00"}},
                       "R$ 90,00");
    orderInfo_->render({{"Tênis", "R$ 200,00"}}, "R$ 200,00");
    EXPECT_EQ(lines(), (std::vector<std::pair<std::string, std::string>>{{"Tênis", "R$ 200,00"}}));
    EXPECT_EQ(orderInfo_->contentStack()->subviews().size(), 1u)
        << "the earlier rows leave the view, not only the arrangement";
    EXPECT_EQ(orderInfo_->totalValueLabel()->text(), "R$ 200,00");

    // The temporary pointer ends with this statement. The reference stays good because the stack
    // still holds the row, and it must not be used after the empty render further down, which
    // takes the row out.
    const auto& row =
        *std::static_pointer_cast<StackView>(orderInfo_->contentStack()->arrangedSubviews().at(0));
    EXPECT_EQ(row.axis(), platform::ui::LayoutAxis::horizontal);
    EXPECT_EQ(row.spacing(), 8);
    EXPECT_EQ(row.distribution(), StackView::Distribution::fillProportionally);
    // The two labels share one style and differ in alignment alone: the item's name to the left,
    // its amount to the right.
    for (const auto& [view, alignment] :
         {std::pair{row.arrangedSubviews().at(0), platform::ui::TextAlignment::left},
          std::pair{row.arrangedSubviews().at(1), platform::ui::TextAlignment::right}}) {
        const auto& label = static_cast<const Label&>(*view);
        EXPECT_EQ(label.font(), LabelStyle(Label::Style::inputPlaceholder).font());
        EXPECT_EQ(label.textColor(), LabelStyle(Label::Style::inputPlaceholder).textColor());
        EXPECT_EQ(label.textAlignment(), alignment);
    }

    // A render that returned early on an empty list would leave the row of the order before and
    // its total of "R$ 200,00" on show.
    orderInfo_->render({}, "R$ 0,00");
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(orderInfo_->contentStack()->subviews().empty());
    EXPECT_EQ(orderInfo_->totalValueLabel()->text(), "R$ 0,00");
}

TEST_F(FinalizeComponentsTest, TheDetailsButtonShowsTheLinesForGoodAndLaterRendersKeepThemShown) {
    orderInfo_->render({{"Camiseta", "R$ 50,00"}}, "R$ 50,00");
    // The line is built by the render but stays hidden until the button is tapped.
    EXPECT_TRUE(orderInfo_->contentStack()->isHidden());
    EXPECT_FALSE(buttonRow().isHidden());

    ASSERT_TRUE(driver_.tap(*orderInfo_->expandButton()));
    // The count must hold before the first entry is read, hence the assertion; a second animation
    // from the same tap would fail it too.
    ASSERT_EQ(View::startedAnimations().size(), 1u);
    EXPECT_EQ(View::startedAnimations()[0].duration, 0.2);

    struct Moment {
        const char* name;
        // Added to the clock before the render, so the moments build on each other: 0.1 is half
        // way through the expansion of 0.2 s, 0.1 + 0.2 = 0.3 is past its end, and 0 stays there.
        double advance;
        std::vector<FinalizeItem> order;
    };
    for (const auto& moment : std::vector<Moment>{
             {"while the expansion runs", 0.1, {{"Frete", "R$ 10,00"}}},
             {"after it ended", 0.2, {{"Boné", "R$ 30,00"}}},
             {"with no lines at all", 0, {}},
         }) {
        SCOPED_TRACE(moment.name);
        time_.advance(moment.advance);
        // Had render set the visibility from scratch, the lines would be hidden again and the
        // button would come back. The expanded state must outlive new lines, even when there are
        // none of them.
        orderInfo_->render(moment.order, "R$ 1,00");
        EXPECT_FALSE(orderInfo_->contentStack()->isHidden());
        EXPECT_TRUE(buttonRow().isHidden());
    }

    // The last moment left the order empty, so one line is rendered again to have something in the
    // dump.
    orderInfo_->render({{"Frete", "R$ 10,00"}}, "R$ 10,00");
    const std::string dump = driver_.dump();
    // The leading blanks and the newline tie the match to the component's own line at its depth.
    // The section runs up to the installment's line; if that were not found, the piece would reach
    // to the end of the dump and the comparison would fail.
    const auto start = dump.find("    FinalizeOrderInfo\n");
    const auto end = dump.find("    FinalizeInstallment\n");
    ASSERT_NE(start, std::string::npos);
    // Compared with the dump before any render, the button's row is gone and the content stack is
    // there, holding one inner stack with two labels for the single line.
    EXPECT_EQ(dump.substr(start, end - start),
              joined({
                  "    FinalizeOrderInfo",
                  "      View",
                  "      StackView",
                  "        View",
                  "          Label \"" + Localization::finalizeOrderCellTotalAmount() + "\"",
                  "          Label \"R$ 10,00\"",
                  "        StackView",
                  "          StackView",
                  "            Label \"Frete\"",
                  "            Label \"R$ 10,00\"",
              }));
}

TEST_F(FinalizeComponentsTest, EachTapReachesALivingDelegateOnceAndNothingWithoutOne) {
    struct Target {
        const char* name;
        // Takes a weak pointer, so that {} stands for no delegate and a shared pointer converts on
        // the call without being kept alive by it.
        std::function<void(std::weak_ptr<RecordingDelegate>)> setDelegate;
        // The lambdas spell out View& as their return type. Left to deduction it would be a value,
        // and the tap has to reach the very view that is in the tree.
        std::function<View&()> tapped;
        std::string call;
    };
    for (const auto& target : std::vector<Target>{
             {"the not-you button", [&](auto delegate) { header_->setDelegate(delegate); },
              [&]() -> View& { return *header_->notYouButton(); }, "notMe"},
             {"the installment box", [&](auto delegate) { installment_->setDelegate(delegate); },
              [&]() -> View& { return *installment_->installmentView(); }, "installment"},
         }) {
        SCOPED_TRACE(target.name);
        auto delegate = std::make_shared<RecordingDelegate>();
        target.setDelegate({});
        // With nobody to tell, the tap must still be accepted and do nothing more.
        EXPECT_TRUE(driver_.tap(target.tapped())) << "no delegate yet";

        target.setDelegate(delegate);
        // Two taps must make two calls: one call would mean that the view stopped listening after
        // the first tap, three that a tap was reported twice.
        ASSERT_TRUE(driver_.tap(target.tapped()));
        ASSERT_TRUE(driver_.tap(target.tapped()));
        EXPECT_EQ(delegate->calls, (std::vector<std::string>{target.call, target.call}));

        // The components must hold their delegate weakly. Once the test lets go of its own pointer
        // the recorder has to be gone; a component that kept a strong one would fail the expiry
        // check. The last tap then finds a delegate that was set but no longer lives, a different
        // case from one that was not set.
        std::weak_ptr<RecordingDelegate> gone = delegate;
        delegate.reset();
        ASSERT_TRUE(gone.expired());
        EXPECT_TRUE(driver_.tap(target.tapped())) << "the delegate gone";
    }
}

TEST_F(FinalizeComponentsTest, EachComponentIsDrawnInItsStyles) {
    EXPECT_EQ(header_->backgroundColor(), Palette::whiteTwo());
    EXPECT_EQ(header_->nameLabel()->font(), LabelStyle(Label::Style::button).font());
    EXPECT_EQ(header_->notYouButton()->style(), Button::Style::detail);
    const auto& status = *header_->notYouButton()->statusView();
    EXPECT_EQ(status.loadingMessage(), "");
    EXPECT_EQ(status.successMessage(), "");
    EXPECT_EQ(status.errorMessage(), "");

    EXPECT_EQ(orderInfo_->backgroundColor(), Palette::whiteTwo());
    // The separator is read by position: it is the first subview, ahead of the main stack, as the
    // dumps list it.
    const auto& separator = *orderInfo_->subviews().at(0);
    EXPECT_EQ(separator.backgroundColor(), Palette::lightGrey());
    EXPECT_EQ(orderInfo_->mainStack()->axis(), platform::ui::LayoutAxis::vertical);
    EXPECT_EQ(orderInfo_->mainStack()->spacing(), 5);
    // Position 1 puts the order lines below the total's row and above the button's row, so they
    // open between the two.
    EXPECT_EQ(orderInfo_->mainStack()->arrangedSubviews().at(1), orderInfo_->contentStack());
    EXPECT_EQ(orderInfo_->contentStack()->axis(), platform::ui::LayoutAxis::vertical);
    EXPECT_EQ(orderInfo_->contentStack()->spacing(), 8);
    const auto& total = *orderInfo_->totalValueLabel();
    EXPECT_EQ(total.font(), LabelStyle(Label::Style::button).font());
    EXPECT_EQ(total.textColor(), Palette::greyishBrown());
    EXPECT_EQ(total.textAlignment(), platform::ui::TextAlignment::right);
    const auto& expand = *orderInfo_->expandButton();
    EXPECT_EQ(expand.titleLabel()->font(), platform::ui::Font::systemFont(13));
    EXPECT_EQ(expand.titleColor(platform::ui::ControlState::normal), Palette::cerise());

    const auto& box = *installment_->installmentView();
    // Clipping goes with the rounded corners: without it, content of the box could be drawn over
    // them.
    EXPECT_TRUE(box.clipsToBounds());
    EXPECT_TRUE(box.isExclusiveTouch());
    EXPECT_EQ(box.layer().cornerRadius(), 5);
    EXPECT_EQ(box.layer().borderWidth(), 1);
    EXPECT_EQ(box.layer().borderColor(), Palette::whiteTwo());
    EXPECT_EQ(installment_->headerLabel()->font(), LabelStyle(Label::Style::label).font());
    EXPECT_EQ(installment_->installmentLabel()->font(), LabelStyle(Label::Style::inputFill).font());
    // A high hugging priority keeps the arrow at the width of its image, so the texts, which end
    // at the arrow's left edge, get the room that is left.
    EXPECT_EQ(
        installment_->detailImage()->contentHuggingPriority(platform::ui::LayoutAxis::horizontal),
        750);
}

/// Components made on a main screen the test sizes; the spacings are worked out anew for each.
class FinalizeComponentsLayoutTest : public uitest::UITest {
protected:
    // The margins are kept once worked out, so those of the last size would otherwise carry over
    // into the next test that reads them.
    void TearDown() override { Margin::resetForTesting(); }
};

TEST_F(FinalizeComponentsLayoutTest, TheBoxIs56HighAndTheGreetingKeepsItsFixedInsetsOnEverySize) {
    struct SizeClass {
        const char* name;
        double width, height;
        // The side margin expected for the order and the installment box. Both screens of width
        // 320 share 16 despite their different heights. The greeting does not follow it: its left
        // inset is 24 on all four sizes.
        double horizontal;
    };
    for (const auto& size : std::vector<SizeClass>{
             {"verySmall", 320, 480, 16},
             {"small", 320, 568, 16},
             {"normal", 375, 667, 24},
             {"plus", 414, 736, 32},
         }) {
        SCOPED_TRACE(size.name);
        // The old margins are dropped and the screen is sized before anything is created, because
        // a component made earlier could carry the constants of the size before.
        Margin::resetForTesting();
        platform::ui::Screen::main().setBounds({0, 0, size.width, size.height});
        auto header = FinalizeUserHeader::create();
        auto orderInfo = FinalizeOrderInfo::create();
        auto installment = FinalizeInstallment::create();
        const View& box = *installment->installmentView();
        // The dump shows the same order: the stack with the two texts is the box's first subview,
        // and the arrow image follows it.
        const View& texts = *box.subviews().at(0);
        const View& arrow = *installment->detailImage();
        const View& name = *header->nameLabel();

        // A height has no second view to relate to, so its entry names neither a view nor an
        // attribute, and 56 is the height itself.
        const auto none = LayoutAttribute::notAnAttribute;
        // An entry reads: the view's attribute equals the other view's attribute plus the number.
        // Insets from the right and the bottom are negative, since coordinates grow to the right
        // and downwards. On a screen 375 wide the box is 375 - 24 - 24 = 327 wide if the component
        // fills the width; its component is 24 + 56 + 0 = 80 high, and the texts get 56 - 9 - 9 =
        // 38 of the box.
        uitest::expectPins({
            {"greeting top", name, LayoutAttribute::top, header.get(), LayoutAttribute::top, 16},
            {"greeting left", name, LayoutAttribute::left, header.get(), LayoutAttribute::left, 24},
            {"greeting bottom", name, LayoutAttribute::bottom, header.get(),
             LayoutAttribute::bottom, -16},
            {"not-you left", *header->notYouButton(), LayoutAttribute::left, &name,
             LayoutAttribute::right, 8},
            {"not-you bottom", *header->notYouButton(), LayoutAttribute::bottom, &name,
             LayoutAttribute::bottom, 0},
            {"order top", *orderInfo->mainStack(), LayoutAttribute::top, orderInfo.get(),
             LayoutAttribute::top, 16},
            {"order bottom", *orderInfo->mainStack(), LayoutAttribute::bottom, orderInfo.get(),
             LayoutAttribute::bottom, -16},
            {"order left", *orderInfo->mainStack(), LayoutAttribute::left, orderInfo.get(),
             LayoutAttribute::left, size.horizontal},
            {"order right", *orderInfo->mainStack(), LayoutAttribute::right, orderInfo.get(),
             LayoutAttribute::right, -size.horizontal},
            {"box height", box, LayoutAttribute::height, nullptr, none, 56},
            {"box top", box, LayoutAttribute::top, installment.get(), LayoutAttribute::top, 24},
            {"box bottom", box, LayoutAttribute::bottom, installment.get(), LayoutAttribute::bottom,
             0},
            {"box left", box, LayoutAttribute::left, installment.get(), LayoutAttribute::left,
             size.horizontal},
            {"box right", box, LayoutAttribute::right, installment.get(), LayoutAttribute::right,
             -size.horizontal},
            {"texts top", texts, LayoutAttribute::top, &box, LayoutAttribute::top, 9},
            {"texts bottom", texts, LayoutAttribute::bottom, &box, LayoutAttribute::bottom, -9},
            {"texts left", texts, LayoutAttribute::left, &box, LayoutAttribute::left, 12},
            {"texts right", texts, LayoutAttribute::right, &arrow, LayoutAttribute::left, -8},
            {"arrow centre", arrow, LayoutAttribute::centerY, &box, LayoutAttribute::centerY, 0},
            {"arrow right", arrow, LayoutAttribute::right, &box, LayoutAttribute::right, -16},
        });
    }
}

} // namespace
} // namespace tessaline
