/*
 * Drives CardView through its two states, a stored card and the invitation to add one, and checks
 * what is drawn, what a tap reports and how the box is laid out. A render decides both the look
 * and the meaning of the next tap: the view keeps the card and passes it to its delegate, or asks
 * for a new card when it has none. The fixture puts one view into the window, so that taps and
 * screen dumps can reach it. Dumps leave hidden views out, while look() names them as hidden.
 */
#include <gtest/gtest.h>

#include "platform/ui/UITestSupport.hpp"
#include "ui/components/CardView.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/Font.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline {
namespace {

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::LayoutAxis;

// Both callbacks write to one list, so the order of taps is checked across the two kinds. The
// "(selected)" mark shows that the card arrives with its state and not just its identifier.
class RecordingDelegate : public CardViewDelegate {
public:
    void userDidTouch(const Card& card) override {
        taps.push_back("card " + card.identifier + (card.selected ? " (selected)" : ""));
    }
    void userWantsToAddNewCard() override { taps.push_back("add card"); }
    std::vector<std::string> taps;
};

// An unselected card; the parameters are what the tests vary, and a null brand means that none is
// known. The expired flag is given rather than worked out from 3/2027, so results do not depend on
// today's date.
Card storedCard(std::optional<CardBrand> brand = CardBrand::elo, bool expired = false) {
    return Card{"c1", "ANA", 3, 2027, "1234", brand, "CREDIT", expired, false};
}

// Lets a failed comparison name a palette colour. The first match wins, and a colour outside these
// four gives "other", which no expected text contains.
std::string colorName(const Color& color) {
    for (const auto& [name, named] : {std::pair{"greyish", Palette::greyish()},
                                      std::pair{"greyishBrown", Palette::greyishBrown()},
                                      std::pair{"fadedGreyishBrown", Palette::fadedGreyishBrown()},
                                      std::pair{"cerise", Palette::cerise()}})
        if (color == named)
            return name;
    return "other";
}

// Gives the text in quotes, then weight, size and colour, as in "bold 15 cerise" at the end. The
// size is cut to a whole number, so 15.5 would also read as 15.
std::string describe(const Label& label) {
    return "\"" + label.text() + "\" " + platform::ui::toString(label.font().weight()) + " " +
           std::to_string(static_cast<int>(label.font().size())) + " " +
           colorName(label.textColor());
}

/// Everything a render sets, one fact a line, so that a trace of the other state shows.
std::string look(const CardView& view) {
    const auto& image = view.imageView()->image();
    return "image " + (image ? image->name() : "none") + "\ntitle " + describe(*view.titleLabel()) +
           "\nsubtitle " + describe(*view.subtitleLabel()) + "\ntag " +
           (view.expiredTag()->isHidden() ? "hidden" : "shown") + "\naction " +
           (view.actionButton()->isHidden() ? "hidden" : "shown");
}

class CardViewTest : public uitest::UITest {
protected:
    // The members declared below are already built when this body runs, so view_ and delegate_ can
    // be used here.
    CardViewTest() {
        auto root = std::make_shared<platform::ui::ViewController>();
        platform::ui::Application::shared().setRootViewController(root);
        root->view()->addSubview(view_);
        // The height of 69 is the image's 45 plus the inset of 12 above and below it.
        view_->setFrame({{0, 0}, {320, 69}});
        view_->setDelegate(delegate_);
    }

    CardViewPtr view_ = CardView::create();
    // The view holds its delegate weakly, so this member is what keeps the delegate alive; one
    // test resets it for that reason.
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    testing::UIDriver driver_;
};

// The expired tag and the action label are visible because no render has hidden them yet. The
// first image view prints no name as it has no image so far.
TEST_F(CardViewTest, BeforeARenderTheBoxHoldsEmptyTextsAndShowsTheTagAndTheActionLabel) {
    EXPECT_EQ(driver_.dump(), "Window\n"
                              "  View\n"
                              "    CardView\n"
                              "      StackView\n"
                              "        ImageView\n"
                              "        StackView\n"
                              "          Label \"\"\n"
                              "          Label \"\"\n"
                              "          ImageView [image=tagExpirado]\n"
                              "        Label \"\"\n");
}

TEST_F(CardViewTest, ACardIsDrawnWithItsBrandsWhiteImageAndWithoutABrandWithTheNoBrandImage) {
    struct Case {
        const char* name;
        std::optional<CardBrand> brand;
        std::string image;
    };
    for (const auto& c : std::vector<Case>{
             {"no brand", std::nullopt, "cartaoSemBandeira"},
             {"visa", CardBrand::visa, "whiteCartaoBandeiraVisa"},
             {"elo", CardBrand::elo, "whiteCartaoBandeiraElo"},
             {"mastercard", CardBrand::mastercard, "whiteCartaoBandeiraMastercard"},
             {"hipercard", CardBrand::hipercard, "whiteCartaoBandeiraHipercard"},
             {"amex", CardBrand::amex, "whiteCartaoBandeiraAmericanexpress"},
             {"diners", CardBrand::diners, "whiteCartaoBandeiraDiners"},
             {"a value of no brand falls back to visa", static_cast<CardBrand>(99),
              "whiteCartaoBandeiraVisa"},
         }) {
        SCOPED_TRACE(c.name);
        // One view serves the whole table, so each row must also replace the image left by the row
        // before.
        view_->render(storedCard(c.brand));
        ASSERT_NE(view_->imageView()->image(), nullptr);
        EXPECT_EQ(view_->imageView()->image()->name(), c.image);
    }
}

TEST_F(CardViewTest, ACardShowsItsLastDigitsItsExpiryAsStoredAndTheTagOnlyWhenExpired) {
    struct Case {
        std::int64_t month, year;
        bool expired;
        std::string expiry;
    };
    // The month is padded to two digits, so 7 gives 07. The year is printed as stored: 31 stays 31
    // and is not widened to 2031.
    for (const auto& c : std::vector<Case>{
             {7, 2031, false, "07/2031"},
             {12, 31, true, "12/31"},
         }) {
        SCOPED_TRACE(c.expiry);
        Card card = storedCard(CardBrand::visa, c.expired);
        card.expirationMonth = c.month;
        card.expirationYear = c.year;
        view_->render(card);
        view_->actionButton()->setText("Trocar");
        EXPECT_EQ(driver_.dump(),
                  "Window\n"
                  "  View\n"
                  "    CardView\n"
                  "      StackView\n"
                  "        ImageView [image=whiteCartaoBandeiraVisa]\n"
                  "        StackView\n"
                  "          Label \"" +
                      Localization::cardViewNumber("1234") +
                      "\"\n"
                      "          Label \"" +
                      Localization::cardViewExpirationDate(c.expiry) + "\"\n" +
                      (c.expired ? "          ImageView [image=tagExpirado]\n" : "") +
                      "        Label \"Trocar\"\n");
    }
}

TEST_F(CardViewTest, TheEmptyAndTheCardStatesSwitchBothWaysWithoutATraceOfTheOther) {
    const std::string empty = "image icoEmptyCard\n"
                              "title \"" +
                              Localization::cardViewNoCardAvailable() +
                              "\" bold 15 greyish\n"
                              "subtitle \"" +
                              Localization::cardViewAddCard() +
                              "\" bold 15 cerise\n"
                              "tag hidden\n"
                              "action hidden";
    const std::string card = "image cartaoSemBandeira\n"
                             "title \"" +
                             Localization::cardViewNumber("1234") +
                             "\" bold 15 greyishBrown\n"
                             "subtitle \"" +
                             Localization::cardViewExpirationDate("03/2027") +
                             "\" regular 13 greyishBrown\n"
                             "tag shown\n"
                             "action shown";
    // Derived from the expired text, so that the two can differ in the tag line alone. The 9 is
    // the length of "tag shown", the part taken out, not of its longer replacement. Were that part
    // not found, replace would throw rather than yield a wrong expectation.
    const std::string unexpired = [&] {
        auto text = card;
        text.replace(text.find("tag shown"), 9, "tag hidden");
        return text;
    }();

    struct Step {
        std::optional<Card> card;
        std::string look;
    };
    // In turn on one view, so each state follows the other.
    for (const auto& [rendered, expected] : std::vector<Step>{
             {std::nullopt, empty},
             {storedCard(std::nullopt, true), card},
             {std::nullopt, empty},
             {storedCard(std::nullopt, false), unexpired},
             {storedCard(std::nullopt, true), card},
             {storedCard(std::nullopt, false), unexpired},
             {std::nullopt, empty},
         }) {
        // The steps go from empty to card and back, and between an expired and an unexpired card
        // in both directions. Anything a render fails to set again therefore shows in the next
        // look.
        view_->render(rendered);
        EXPECT_EQ(look(*view_), expected);
        EXPECT_EQ(view_->card().has_value(), rendered.has_value());
    }
}

TEST_F(CardViewTest, ATapReportsTheRenderedCardOrTheWishForANewOneToALivingDelegateOnly) {
    // Nothing has been rendered yet, and a view without a card already asks for a new one when
    // tapped.
    EXPECT_TRUE(driver_.tap(*view_));
    Card selected = storedCard();
    selected.selected = true;
    view_->render(selected);
    EXPECT_TRUE(driver_.tap(*view_));
    view_->render(std::nullopt);
    EXPECT_TRUE(driver_.tap(*view_));
    view_->render(storedCard());
    EXPECT_TRUE(driver_.tap(*view_));
    EXPECT_EQ(delegate_->taps,
              (std::vector<std::string>{"add card", "card c1 (selected)", "add card", "card c1"}));

    // This drops the delegate's only owner. The view's weak pointer is now empty, and the tap that
    // follows has nobody to tell.
    delegate_.reset();
    driver_.tap(*view_);
    EXPECT_EQ(view_->delegate(), nullptr);

    // This view has no delegate and is in no window, so its touch handler is called directly; it
    // must simply return.
    auto unowned = CardView::create();
    unowned->render(storedCard());
    unowned->viewTouched();
}

TEST_F(CardViewTest, TheBoxIsRoundedAndHoldsImageTextColumnAndActionLabelInsetBy12) {
    EXPECT_EQ(view_->backgroundColor(), Palette::whiteTwo());
    EXPECT_TRUE(view_->clipsToBounds());
    EXPECT_EQ(view_->layer().cornerRadius(), 5);
    EXPECT_TRUE(view_->isExclusiveTouch());

    const auto& row = *view_->horizontalStack();
    const auto& column = *view_->verticalStack();
    EXPECT_EQ(view_->subviews(), std::vector<platform::ui::ViewPtr>{view_->horizontalStack()});
    EXPECT_EQ(row.axis(), LayoutAxis::horizontal);
    EXPECT_EQ(row.spacing(), 8);
    EXPECT_EQ(row.arrangedSubviews(),
              (std::vector<platform::ui::ViewPtr>{view_->imageView(), view_->verticalStack(),
                                                  view_->actionButton()}));
    EXPECT_EQ(column.axis(), LayoutAxis::vertical);
    EXPECT_EQ(column.spacing(), 5);
    EXPECT_EQ(column.arrangedSubviews(),
              (std::vector<platform::ui::ViewPtr>{view_->titleLabel(), view_->subtitleLabel(),
                                                  view_->expiredTag()}));
    // Hugging settles who takes spare width: the text column at 250 stretches first, while the
    // action label at 750 keeps to the width of its text.
    EXPECT_EQ(column.contentHuggingPriority(LayoutAxis::horizontal), 250);
    EXPECT_EQ(view_->actionButton()->contentHuggingPriority(LayoutAxis::horizontal), 750);

    std::vector<std::string> constraints;
    for (const auto* view : {static_cast<const platform::ui::View*>(&row),
                             static_cast<const platform::ui::View*>(view_->imageView().get())})
        for (const auto& constraint : view->constraintsInvolving())
            constraints.push_back(constraint->description());
    // Sorted so that the comparison does not depend on the order in which the constraints were
    // added.
    std::sort(constraints.begin(), constraints.end());
    EXPECT_EQ(constraints, (std::vector<std::string>{
                               "ImageView.height = 45",
                               "ImageView.width = 62",
                               "StackView.bottom = CardView.bottom - 12",
                               "StackView.left = CardView.left + 12",
                               "StackView.right = CardView.right - 12",
                               "StackView.top = CardView.top + 12",
                           }));

    // The styles they are created in; renders set fonts and colours of their own.
    EXPECT_EQ(view_->titleLabel()->font(), LabelStyle(Label::Style::button).font());
    EXPECT_EQ(view_->subtitleLabel()->font(), LabelStyle(Label::Style::inputPlaceholder).font());
    EXPECT_EQ(view_->actionButton()->font(), LabelStyle(Label::Style::button).font());
    EXPECT_EQ(view_->actionButton()->textColor(), Palette::cerise());
}

// A tap callback that owned its view would form a cycle and keep the view alive. Leaving the inner
// scope drops the only outside owner, so expiry shows that there is no such cycle.
TEST_F(CardViewTest, AViewWithoutOwnersIsFreedEvenThoughItsTapCallsBack) {
    std::weak_ptr<CardView> weak;
    {
        auto view = CardView::create();
        weak = view;
    }
    EXPECT_TRUE(weak.expired());
}

} // namespace
} // namespace tessaline
