/*
 * Checks the visual constants of the interface: palette colours, the font and colour behind each
 * label style, and the spacing that depends on the screen's size. Colours and styles are compared
 * with tables of expected values. Device::size() works out its class from the screen's bounds on
 * every call, whereas a Margin value is fixed by its first read and kept. Tests that touch the
 * screen therefore go through ScreenSizeTest, which clears both the screen and the kept margins
 * around each of them.
 */
#include <gtest/gtest.h>

#include <tessaline/platform/TestHooks.hpp>
#include <tessaline/platform/ui/Screen.hpp>

#include "ui/style/Device.hpp"
#include "ui/style/Label.hpp"
#include "ui/style/Margin.hpp"
#include "ui/style/Palette.hpp"

#include <array>
#include <string>
#include <vector>

namespace {

using tessaline::Device;
using tessaline::Label;
using tessaline::LabelStyle;
using tessaline::Margin;
using tessaline::Palette;
using tessaline::platform::ui::Color;
using tessaline::platform::ui::Font;
using tessaline::platform::ui::Rect;
using tessaline::platform::ui::Screen;

TEST(PaletteTest, ColoursAreTheirComponentsOver255) {
    struct Case {
        const char* name;
        // Refers to the palette's own object, so an accessor has to return a reference to
        // something lasting. A temporary would be gone by the time the loop body reads it.
        const Color& color;
        int red, green, blue;
        double alpha;
    };
    for (const auto& c : std::vector<Case>{
             {"cerise", Palette::cerise(), 234, 44, 127, 1},
             {"greyishBrown", Palette::greyishBrown(), 76, 76, 76, 1},
             {"fadedGreyishBrown", Palette::fadedGreyishBrown(), 76, 76, 76, 0.8},
             {"greyish", Palette::greyish(), 178, 178, 178, 1},
             {"fadedCerise", Palette::fadedCerise(), 234, 44, 127, 0.6},
             {"lightGrey", Palette::lightGrey(), 229, 229, 229, 1},
             {"lipstick", Palette::lipstick(), 231, 34, 52, 1},
             {"whiteTwo", Palette::whiteTwo(), 244, 244, 244, 1},
             {"fadedLightGrey", Palette::fadedLightGrey(), 229, 229, 229, 0.5},
         }) {
        // The divisor has to be a double: 234 / 255.0 is about 0.918, while integer division would
        // turn every component below 255 into 0. The faded colours share the components of their
        // plain ones and differ in alpha alone.
        EXPECT_EQ(c.color, Color(c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha))
            << c.name << " is " << c.color.description();
    }
    // Comparing addresses shows that both calls return the same object, where equal values would
    // also pass for two copies.
    EXPECT_EQ(&Palette::cerise(), &Palette::cerise()); // made once
}

TEST(LabelStyleTest, EveryStyleHasItsFontAndColour) {
    const Font::Weight regular = Font::Weight::regular, semibold = Font::Weight::semibold,
                       bold = Font::Weight::bold;
    const Color white = Color::white();
    struct Case {
        const char* name;
        // Enumerators of all three families convert to this one type, which lets them share a
        // table. The family matters, because names recur: title2 is 22 bold greyish in
        // FullScreenStyle but 15 semibold cerise in ReducedStyle.
        LabelStyle style;
        double size;
        Font::Weight weight;
        Color color;
    };
    using S = Label::Style;
    using F = Label::FullScreenStyle;
    using R = Label::ReducedStyle;
    for (const auto& c : std::vector<Case>{
             {"subtitle", S::subtitle, 15, semibold, Palette::greyish()},
             {"subtitle2", S::subtitle2, 15, semibold, Palette::greyishBrown()},
             {"button", S::button, 15, bold, Palette::greyishBrown()},
             {"buttonMessage", S::buttonMessage, 11, regular, Palette::fadedGreyishBrown()},
             {"loadingMessage", S::loadingMessage, 15, regular, Palette::greyishBrown()},
             {"inputFill", S::inputFill, 16, regular, Palette::greyish()},
             {"inputPlaceholder", S::inputPlaceholder, 13, regular, Palette::fadedGreyishBrown()},
             {"cell", S::cell, 13, regular, Palette::greyishBrown()},
             {"label", S::label, 11, semibold, Palette::greyish()},
             {"labelWhite", S::labelWhite, 11, semibold, white},
             {"hint", S::hint, 11, regular, Palette::greyishBrown()},
             {"smallHint", S::smallHint, 13, regular, Palette::greyishBrown()},
             {"error", S::error, 11, regular, Palette::greyishBrown()},
             {"headerMessage", S::headerMessage, 11, regular, white},
             {"FullScreen title1", F::title1, 28, bold, Palette::cerise()},
             {"FullScreen title2", F::title2, 22, bold, Palette::greyish()},
             {"FullScreen title3", F::title3, 22, bold, Palette::cerise()},
             {"FullScreen body", F::body, 15, regular, Palette::greyishBrown()},
             {"FullScreen bodyWhite", F::bodyWhite, 15, regular, white},
             {"Reduced title", R::title, 17, semibold, Palette::cerise()},
             {"Reduced title2", R::title2, 15, semibold, Palette::cerise()},
             {"Reduced body", R::body, 13, regular, Palette::greyishBrown()},
         }) {
        // Weight is part of the comparison. The styles subtitle2 and button are both 15 points in
        // greyishBrown and differ only in semibold against bold.
        EXPECT_EQ(c.style.font(), Font::systemFont(c.size, c.weight))
            << c.name << " has " << c.style.font().description();
        EXPECT_EQ(c.style.textColor(), c.color)
            << c.name << " has " << c.style.textColor().description();
    }
}

// Equality goes by which style it is and not by how it looks, so two styles with identical
// appearance stay distinct.
TEST(LabelStyleTest, StylesCompareByFamilyAndCase) {
    EXPECT_EQ(LabelStyle(Label::Style::error), LabelStyle(Label::Style::error));
    EXPECT_NE(LabelStyle(Label::Style::error), LabelStyle(Label::Style::hint));
    // Same font and colour, still another style.
    EXPECT_NE(LabelStyle(Label::FullScreenStyle::body), LabelStyle(Label::Style::loadingMessage));
    // The same enumerator name in two families gives two different styles.
    EXPECT_NE(LabelStyle(Label::FullScreenStyle::title2), LabelStyle(Label::ReducedStyle::title2));
}

TEST(LabelStyleTest, ALabelOfAStyleDrawsInIt) {
    // A label made from a style alone has an empty frame, so its owner has to size it or lay it
    // out.
    auto error = Label::create(Label::Style::error);
    EXPECT_EQ(error->frame(), Rect());
    // No weight is given here, yet this equals the regular font that the table lists for error, so
    // regular is the default.
    EXPECT_EQ(error->font(), Font::systemFont(11));
    EXPECT_EQ(error->textColor(), Palette::greyishBrown());

    // Direct construction has to apply the style just as create() does.
    Label bodyWhite(Label::FullScreenStyle::bodyWhite);
    EXPECT_EQ(bodyWhite.font(), Font::systemFont(15, Font::Weight::regular));
    EXPECT_EQ(bodyWhite.textColor(), Color::white());

    // Without a style it is a plain platform label.
    auto plain = Label::create(Rect(0, 0, 100, 20));
    EXPECT_EQ(plain->frame(), Rect(0, 0, 100, 20));
    // Compared with a default platform label instead of a fixed size, so the check does not depend
    // on what the platform's default font is.
    EXPECT_EQ(plain->font(), tessaline::platform::ui::Label().font());
}

// Each test starts from a fresh screen and no spacing worked out yet.
class ScreenSizeTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    // Kept margins outlive a test, so they are cleared afterwards too; otherwise a later test in
    // the same process would read values from this test's screen.
    void TearDown() override { reset(); }
    static void reset() {
        tessaline::platform::TestHooks::resetScreen();
        Margin::resetForTesting();
    }
    // Changes the bounds only. Margins already read keep their values until
    // Margin::resetForTesting() is called.
    static void setScreen(double width, double height) {
        Screen::main().setBounds(Rect(0, 0, width, height));
    }
};

// Height matters only at width 320, where 480 gives verySmall and 568 gives small. Width 375 is
// normal at both heights tried, and the widths that match no phone class, smaller ones included,
// come out as plus.
TEST_F(ScreenSizeTest, SizeClassComesFromTheExactWidth) {
    struct Case {
        double width, height;
        Device::Size size;
    };
    for (const auto& c : std::vector<Case>{
             {320, 480, Device::Size::verySmall},
             {320, 568, Device::Size::small},
             {375, 667, Device::Size::normal},
             {375, 812, Device::Size::normal},
             {414, 736, Device::Size::plus},
             {768, 1024, Device::Size::plus},
             {667, 375, Device::Size::plus}, // a normal phone in landscape
             {480, 320, Device::Size::plus},
             {300, 480, Device::Size::plus}, // narrower than any phone class
             {320.5, 480, Device::Size::plus},
         }) {
        setScreen(c.width, c.height);
        // No reset is needed between the cases, because the class is worked out again from the
        // current bounds.
        EXPECT_EQ(Device::size(), c.size) << c.width << " by " << c.height;
    }
}

TEST_F(ScreenSizeTest, MarginsFollowTheSizeClassOfTheirFirstRead) {
    struct Case {
        double width, height;
        // horizontal, verticalSmall; full screen: normal, large, very large, nav size;
        // reduced: normal, large, very large
        std::array<double, 9> margins;
    };
    // Only horizontal and the first three full-screen margins vary: 320 wide gives 16, 8, 16, 24,
    // normal gives 24, 16, 24, 32 and plus gives 32, 24, 32, 40. The others are the same on every
    // screen listed.
    for (const auto& c : std::vector<Case>{
             {320, 480, {16, 8, 8, 16, 24, 64, 16, 24, 32}},
             {320, 568, {16, 8, 8, 16, 24, 64, 16, 24, 32}},
             {375, 667, {24, 8, 16, 24, 32, 64, 16, 24, 32}},
             {414, 736, {32, 8, 24, 32, 40, 64, 16, 24, 32}},
             {768, 1024, {32, 8, 24, 32, 40, 64, 16, 24, 32}},
         }) {
        // Without this the first case would fix the margins, and the 375 screen would still report
        // a horizontal margin of 16 instead of 24.
        Margin::resetForTesting();
        setScreen(c.width, c.height);
        // The reads follow the column order of the table, since the two arrays are compared
        // position by position.
        std::array<double, 9> read = {
            Margin::horizontal(),
            Margin::verticalSmall(),
            Margin::FullScreen::verticalNormal(),
            Margin::FullScreen::verticalLarge(),
            Margin::FullScreen::verticalVeryLarge(),
            Margin::FullScreen::navSize(),
            Margin::Reduced::verticalNormal(),
            Margin::Reduced::verticalLarge(),
            Margin::Reduced::verticalVeryLarge(),
        };
        EXPECT_EQ(read, c.margins) << c.width << " by " << c.height;
    }
}

TEST_F(ScreenSizeTest, AMarginKeepsItsFirstValueAfterARotation) {
    // A width of 667 counts as plus, hence a horizontal margin of 32 where the same phone held
    // upright would give 24.
    setScreen(667, 375); // a normal phone, first read in landscape
    EXPECT_EQ(Margin::horizontal(), 32);

    setScreen(375, 667);
    EXPECT_EQ(Device::size(), Device::Size::normal); // the class itself is read anew
    // The class is now normal, for which a first read would give 24, but the value from landscape
    // stays.
    EXPECT_EQ(Margin::horizontal(), 32);
    // A margin not read before takes the class of its own first read.
    EXPECT_EQ(Margin::FullScreen::verticalVeryLarge(), 32);

    // A first read on this screen would give 24 for the very large margin, but it was already
    // fixed at 32 by the read at width 375. The normal one has not been read yet, so it takes the
    // small screen's 8.
    setScreen(320, 480);
    EXPECT_EQ(Margin::FullScreen::verticalVeryLarge(), 32);
    EXPECT_EQ(Margin::FullScreen::verticalNormal(), 8);
}

} // namespace
