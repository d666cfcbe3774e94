/*
 * Shows card widget cells on the test screen and checks the row of brand logos, the description
 * beside it and the constraints that place them. The helper builds the widget from a brand list
 * and an optional description, and the tests then read the screen dump, the constraint texts or
 * the image names. The cases run from two brands through all six down to none.
 */
#include "WidgetCellTestSupport.hpp"

#include "sdk/payment_view/ZembrioPayCardWidgetView.hpp"

#include <tessaline/platform/ui/ImageView.hpp>

#include <string>
#include <vector>

namespace tessaline::widgettest {
namespace {

class ZembrioPayCardWidgetViewTest : public CellScreenTest {
protected:
    // The title is the same in each test, and there is neither a step nor an action text, so the
    // dumps hold no arrow and no action label.
    std::shared_ptr<ZembrioPayCardWidgetView> showCard(std::vector<CardBrand> brands,
                                                       std::optional<std::string> description) {
        auto card = widget<ZembrioPayCardWidget>("Aceitamos os cartões");
        card->brands = std::move(brands);
        card->description = std::move(description);
        return show(ZembrioPayCardWidgetView::create(card, delegate_));
    }
};

TEST_F(ZembrioPayCardWidgetViewTest, TheLogosFollowTheBrandOrderWithTheDescriptionBeside) {
    auto cell = showCard({CardBrand::visa, CardBrand::diners}, "em até 12x");
    EXPECT_EQ(shown(), "ZembrioPayCardWidgetView\n"
                       "  View\n"
                       "    StackView\n"
                       "      Label \"Aceitamos os cartões\"\n"
                       "      View\n"
                       "        StackView\n"
                       "          ImageView [image=cartaoBandeiraVisa]\n"
                       "          ImageView [image=cartaoBandeiraDiners]\n"
                       "        Label \"em até 12x\"\n");

    // The title keeps its one line's height against the logos row.
    EXPECT_EQ(cell->title()->contentHuggingPriority(platform::ui::LayoutAxis::vertical), 750);
    // At 750 the title resists being squeezed as strongly as it resists being stretched.
    EXPECT_EQ(
        cell->title()->contentCompressionResistancePriority(platform::ui::LayoutAxis::vertical),
        750);

    const auto& logos = *cell->brandsStack();
    EXPECT_EQ(logos.axis(), platform::ui::LayoutAxis::horizontal);
    EXPECT_EQ(logos.spacing(), 8);
    for (const auto& logo : logos.arrangedSubviews()) {
        EXPECT_EQ(logo->contentMode(), platform::ui::ContentMode::scaleAspectFit);
        // The whole list is compared, so the width of 35 is the only constraint on a logo and no
        // height is set on the logo itself.
        EXPECT_EQ(constraintTexts(*logo), (std::vector<std::string>{"ImageView.width = 35"}));
    }
    // The row is 25 high and the description sits 8 points right of its last logo.
    EXPECT_EQ(constraintTexts(logos), (std::vector<std::string>{
                                          "Label.centerY = StackView.centerY",
                                          "Label.left = StackView.right + 8",
                                          "StackView.bottom = View.bottom",
                                          "StackView.height = 25",
                                          "StackView.left = View.left",
                                          "StackView.top = View.top",
                                      }));
    // The first two texts are also in the row's list above, because a constraint is listed for
    // both views it ties. Only Label.right is new, and it ends the text at the right edge of the
    // surrounding view.
    EXPECT_EQ(
        constraintTexts(*cell->descriptionLabel()),
        (std::vector<std::string>{"Label.centerY = StackView.centerY",
                                  "Label.left = StackView.right + 8", "Label.right = View.right"}));
}

TEST_F(ZembrioPayCardWidgetViewTest, EveryBrandHasItsLogo) {
    // AMEX is the brand whose image is named differently: it maps to
    // cartaoBandeiraAmericanexpress.
    auto cell = showCard({CardBrand::diners, CardBrand::amex, CardBrand::hipercard,
                          CardBrand::mastercard, CardBrand::elo, CardBrand::visa},
                         std::nullopt);
    std::vector<std::string> names;
    // The cast is unchecked and relies on the row arranging image views only.
    for (const auto& logo : cell->brandsStack()->arrangedSubviews())
        names.push_back(static_cast<platform::ui::ImageView&>(*logo).image()->name());
    // Comparing the full list checks both the image of each brand and that the order given is
    // kept.
    EXPECT_EQ(names,
              (std::vector<std::string>{"cartaoBandeiraDiners", "cartaoBandeiraAmericanexpress",
                                        "cartaoBandeiraHipercard", "cartaoBandeiraMastercard",
                                        "cartaoBandeiraElo", "cartaoBandeiraVisa"}));
    EXPECT_EQ(cell->descriptionLabel()->text(), "") << "no description, no text";
}

TEST_F(ZembrioPayCardWidgetViewTest, WithoutBrandsTheRowStaysEmptyButKeepsItsHeight) {
    // With no brands the inner StackView line has no children, while the description label stays
    // beside it.
    auto cell = showCard({}, "Crédito e débito");
    EXPECT_EQ(shown(), "ZembrioPayCardWidgetView\n"
                       "  View\n"
                       "    StackView\n"
                       "      Label \"Aceitamos os cartões\"\n"
                       "      View\n"
                       "        StackView\n"
                       "        Label \"Crédito e débito\"\n");
    // No logo is there to give the row a height, so the constant of 25 has to.
    const auto texts = constraintTexts(*cell->brandsStack());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "StackView.height = 25"), texts.end());
}

} // namespace
} // namespace tessaline::widgettest
