/*
 * Exercises Button in virtual time: its look in each style, its disabled colours, and the way from
 * loading through a success or error status back to the normal face. A stop shows its status at
 * once, runs the completion after half a second and, if asked to, resets the face half a second
 * after that. The tests read the outcome through one helper, which turns the status view and the
 * touch flag into a string. The delayed steps run only as a test advances the fixture's clock.
 */
#include <gtest/gtest.h>

#include "ui/components/Button.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/testing/VirtualTime.hpp>

#include <tessaline/platform/ui/Font.hpp>

#include <string>
#include <vector>

namespace tessaline {
namespace {

using platform::ui::Color;
using platform::ui::ControlState;
using platform::ui::Font;
using platform::ui::LayoutAttribute;
using Style = Button::Style;

// Whether the button shows its status over its face, and which.
std::string face(const Button& button) {
    // A status counts as shown only if its view is visible and attached to this very button. A
    // detail button's status view is not attached, so that button reads as normal even while
    // loading.
    const auto& status = *button.statusView();
    if (status.isHidden() || status.superview() != &button)
        return button.isUserInteractionEnabled() ? "normal" : "normal, touches off";
    const auto& image = status.loading()->imageView()->image();
    std::string text = image ? image->name() : "(none)";
    if (!status.messageLabel()->text().empty())
        text += " \"" + status.messageLabel()->text() + "\"";
    // Touches are expected to be off under a status, so only the opposite adds words to the
    // result.
    if (button.isUserInteractionEnabled())
        text += ", touches on";
    return text;
}

class ButtonTest : public ::testing::Test {
protected:
    testing::VirtualTime time_;
};

TEST_F(ButtonTest, EachStyleHasItsFace) {
    const Color green(43 / 255.0, 179 / 255.0, 54 / 255.0, 1);
    struct Case {
        Style style;
        Color background, text;
        Font font;
        // Stands for four traits that go together: clipping, a corner radius of 5, an attached
        // status view and a height of 50. In the table only detail lacks them.
        bool framed;
    };
    for (const auto& c : std::vector<Case>{
             {Style::primary, Palette::cerise(), Color::white(), Font::boldSystemFont(15), true},
             {Style::secondary, Color::white(), Palette::cerise(), Font::boldSystemFont(15), true},
             {Style::secondaryWhite, Color::clear(), Color::white(), Font::boldSystemFont(15),
              true},
             {Style::detail, Color::clear(), Palette::greyishBrown(), Font::systemFont(11), false},
             {Style::strokelessDetail, Color::clear(), Palette::fadedGreyishBrown(),
              Font::systemFont(11), true},
             {Style::green, green, Color::white(), Font::boldSystemFont(15), true},
             {Style::none, Color::clear(), Color::white(), Font::boldSystemFont(15), true},
         }) {
        auto button = Button::create(c.style, "Continuar");
        SCOPED_TRACE(int(c.style));
        EXPECT_EQ(button->backgroundColor(), c.background);
        EXPECT_EQ(button->titleColor(ControlState::normal), c.text);
        EXPECT_EQ(button->titleColor(ControlState::disabled), Color::white());
        EXPECT_EQ(button->titleLabel()->font(), c.font);
        EXPECT_EQ(button->titleLabel()->text(), "Continuar");
        EXPECT_EQ(button->clipsToBounds(), c.framed);
        EXPECT_EQ(button->layer().cornerRadius(), c.framed ? 5 : 0);
        EXPECT_EQ(button->statusView()->superview() == button.get(), c.framed);
        std::vector<double> heights;
        for (const auto& constraint : button->constraints())
            if (constraint->firstAttribute() == LayoutAttribute::height) {
                heights.push_back(constraint->constant());
                EXPECT_EQ(constraint->priority(), 750);
            }
        EXPECT_EQ(heights, c.framed ? std::vector<double>{50} : std::vector<double>{});
        EXPECT_EQ(face(*button), "normal");
    }
}

TEST_F(ButtonTest, ADetailButtonUnderlinesItsTitle) {
    auto button = Button::create(Style::detail, "Termos de uso");
    auto title = button->attributedTitle(ControlState::normal);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->string(), "Termos de uso");
    auto attributes = title->attributesAt(0);
    EXPECT_EQ(attributes.underlineStyle, platform::ui::UnderlineStyle::single);
    EXPECT_EQ(attributes.foregroundColor, Palette::greyishBrown());
    EXPECT_EQ(button->titleEdgeInsets(), (platform::ui::EdgeInsets{0, 0, -10, 0}));

    // An absent title goes to the platform as it is.
    button->setTitle(std::nullopt, ControlState::highlighted);
    EXPECT_EQ(button->title(ControlState::highlighted), std::nullopt);
}

TEST_F(ButtonTest, DisablingTurnsTheBackgroundLightGreyAndEnablingRestoresIt) {
    auto button = Button::create(Style::primary, "Pagar");
    button->setEnabled(false);
    EXPECT_EQ(button->backgroundColor(), Palette::lightGrey());
    EXPECT_EQ(button->currentTitleColor(), Color::white());
    button->setEnabled(true);
    EXPECT_EQ(button->backgroundColor(), Palette::cerise());
}

TEST_F(ButtonTest, LoadingShowsTheSpinnerAndIgnoresTouches) {
    auto button = Button::create(Style::primary, "Pagar", "Pagando");
    button->startLoading();
    EXPECT_EQ(face(*button), "icoButtonLoading \"Pagando\"");
    // The image's name alone would not show that the spinner turns; the single animation on its
    // layer does.
    EXPECT_EQ(button->statusView()->loading()->imageView()->layer().animations().size(), 1u);
}

TEST_F(ButtonTest, AStopShowsItsStatusRunsTheCompletionAfterHalfASecondAndMayReset) {
    struct Case {
        bool success;
        bool reset;
        // An absent message falls back to the text given at creation, such as "Pago". An empty one
        // is taken as it is, which leaves the image without words.
        std::optional<std::string> message;
        std::string shown;
        std::string after;
    };
    for (const auto& c : std::vector<Case>{
             {true, true, std::nullopt, "icoButtonSuccess \"Pago\"", "normal"},
             {true, false, "Feito", "icoButtonSuccess \"Feito\"", "icoButtonSuccess \"Feito\""},
             {false, true, std::nullopt, "errorButton \"Recusado\"", "normal"},
             {false, false, "", "errorButton", "errorButton"},
         }) {
        SCOPED_TRACE(c.shown);
        auto button = Button::create(Style::primary, "Pagar", "Pagando", "Pago", "Recusado");
        button->startLoading();
        int completions = 0;
        auto completion = [&] { ++completions; };
        if (c.success)
            button->stopLoadingWithSuccess(c.message, completion, c.reset);
        else
            button->stopLoadingWithError(c.message, completion, c.reset);

        EXPECT_EQ(face(*button), c.shown);
        // Both sides of each edge are checked: at 0.49 nothing has run, at 0.50 the completion
        // has. The reset is due at 1.00, so at 0.99 the status still stands.
        time_.advance(0.49);
        EXPECT_EQ(completions, 0);
        time_.advance(0.01);
        EXPECT_EQ(completions, 1);
        time_.advance(0.49);
        EXPECT_EQ(face(*button), c.shown);
        time_.advance(0.01);
        EXPECT_EQ(face(*button), c.after);
        // The long wait shows that nothing more is queued: the completion does not run twice, and
        // a status stopped without a reset stays.
        time_.advance(10);
        EXPECT_EQ(face(*button), c.after);
        EXPECT_EQ(completions, 1);

        // A plain stop clears the face at once, even a status that was to stay.
        button->stopLoading();
        EXPECT_EQ(face(*button), "normal");
    }
}

TEST_F(ButtonTest, APendingResetNeverUndoesANewerState) {
    auto button = Button::create(Style::primary, "Pagar", "Pagando", "Pago", "Recusado");
    // The completion sends the next request at once.
    int completions = 0;
    button->startLoading();
    button->stopLoadingWithError(
        std::nullopt,
        [&] {
            // Runs at 0.5 and starts loading again before the reset due at 1.0, which must then be
            // dropped. The button is captured by reference, so the callback does not own it.
            ++completions;
            button->startLoading();
        },
        true);
    time_.advance(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(face(*button), "icoButtonLoading \"Pagando\"") << "the spinner stays";

    // A second stop during the first one's wait: both completions run, the newer face stays.
    button->stopLoadingWithError(
        std::nullopt, [&] { ++completions; }, true);
    // By 0.7 the error's completion has run, at 0.5, while its reset is still due at 1.0. The
    // success stop falls between the two, so its face must outlast that reset. Its own completion
    // follows at 1.2 and brings the count to three.
    time_.advance(0.7);
    button->stopLoadingWithSuccess(
        std::nullopt, [&] { ++completions; }, false);
    time_.advance(10);
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(face(*button), "icoButtonSuccess \"Pago\"");
}

TEST_F(ButtonTest, AReleasedButtonStillRunsItsPendingCompletion) {
    auto button = Button::create(Style::primary, "Pagar");
    std::weak_ptr<Button> weak = button;
    bool completed = false;
    button->startLoading();
    button->stopLoadingWithSuccess(
        std::nullopt, [&] { completed = true; }, true);
    // The last owner goes while the completion and the reset are both pending. The completion
    // belongs to the caller and must still run, while the reset has no button left to act on.
    button.reset();
    EXPECT_TRUE(weak.expired()) << "the pending work does not keep it";

    time_.advance(1);
    EXPECT_TRUE(completed);
}

TEST_F(ButtonTest, ADetailButtonTogglesTouchesButNeverShowsAStatus) {
    auto button = Button::create(Style::detail, "Ajuda");
    button->startLoading();
    EXPECT_FALSE(button->isUserInteractionEnabled());
    // Loading still blocks touches here, but there is no attached status view to cover the title.
    EXPECT_EQ(face(*button), "normal, touches off");
    button->stopLoading();
    EXPECT_TRUE(button->isUserInteractionEnabled());
}

} // namespace
} // namespace tessaline
