/*
 * Checks the gradient button's colours, its attributed title and its fixed look. Each test gets a
 * new button from the fixture and reads the state back from the button, its layer or its title, so
 * no screen is set up. The expected texts, colours and image come from the same generated assets
 * and palette that the tests include.
 */
#include <gtest/gtest.h>

#include "sdk/payment_view/ZembrioPayButtonGradientLogo.hpp"
#include "ui/generated/Asset.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/testing/VirtualTime.hpp>

#include <tessaline/platform/ui/Font.hpp>

#include <vector>

namespace tessaline {
namespace {

using platform::ui::Color;
using platform::ui::ControlState;
using platform::ui::Rect;

class ZembrioPayButtonGradientLogoTest : public ::testing::Test {
protected:
    // Declared before the button, so that virtual time is in place when the button is built and
    // outlives it.
    testing::VirtualTime time_;
    std::shared_ptr<ZembrioPayButtonGradientLogo> button_ = ZembrioPayButtonGradientLogo::create();
};

TEST_F(ZembrioPayButtonGradientLogoTest, TheGradientTurnsFlatGreyWhileDisabled) {
    auto* layer = dynamic_cast<platform::ui::GradientLayer*>(&button_->layer());
    ASSERT_TRUE(layer) << "the button's own layer draws the gradient";
    const std::vector<Color> enabled{Palette::lipstick(), Palette::cerise()};
    const std::vector<Color> disabled{Palette::lightGrey(), Palette::lightGrey()};
    EXPECT_EQ(layer->colors(), enabled);
    EXPECT_EQ(layer->locations(), (std::vector<double>{0, 1}));

    // Each state is set twice in a row and then left again, so a repeated value and the way back
    // from grey are both covered.
    for (const bool on : {false, false, true, true, false}) {
        SCOPED_TRACE(on ? "enabled" : "disabled");
        button_->setEnabled(on);
        EXPECT_EQ(layer->colors(), on ? enabled : disabled);
        // The title is white on either gradient.
        EXPECT_EQ(button_->currentAttributedTitle()->attributesAt(0).foregroundColor,
                  Color::white());
    }
}

TEST_F(ZembrioPayButtonGradientLogoTest, TheTitleIsTheTextFollowedByTheLogoAtItsOwnSize) {
    const auto& text = Localization::paymentViewButtonZembrioTitle();
    // The dump writes the logo as [image=name], so this also shows that nothing stands between
    // text and logo.
    EXPECT_EQ(button_->debugText(), text + "[image=zembrioButton]");

    const auto title = button_->attributedTitle(ControlState::normal);
    ASSERT_TRUE(title);
    const auto words = title->attributesAt(0);
    EXPECT_EQ(words.font, platform::ui::Font::systemFont(15, platform::ui::Font::Weight::semibold));
    EXPECT_EQ(words.foregroundColor, Color::white());

    // The logo is the title's last character, hence length() - 1.
    const auto logo = title->attributesAt(title->length() - 1);
    ASSERT_TRUE(logo.attachment);
    const auto image = Asset::zembrioButton.image();
    EXPECT_EQ(logo.attachment->image, image);
    EXPECT_EQ(logo.attachment->bounds, (Rect{{0, -5}, image->size()}));
    EXPECT_EQ(logo.font, std::nullopt) << "the logo carries none of the text's attributes";
    EXPECT_EQ(logo.foregroundColor, std::nullopt);
}

TEST_F(ZembrioPayButtonGradientLogoTest, KeepsTheKitButtonsFrameAndClipsAfterLayout) {
    EXPECT_EQ(button_->style(), Button::Style::none);
    EXPECT_EQ(button_->layer().cornerRadius(), 5);
    // Clipping is switched off first, so the check below passes only if the layout switches it on
    // again.
    button_->setClipsToBounds(false);
    button_->layoutSubviews();
    EXPECT_TRUE(button_->clipsToBounds());
}

} // namespace
} // namespace tessaline
