/*
 * Checks the status view, which shows an image over a message for the states loading, success,
 * error and none, and the loading view that centres one. Tests render a state, then read back the
 * image name, the animations on the image's layer and the label text. What was rendered before
 * matters: repeated loading states pile up spins, and the none state keeps the last message.
 * Virtual time lets an hour of the endless spin pass without waiting.
 */
#include <gtest/gtest.h>

#include "platform/ui/UITestSupport.hpp"
#include "ui/components/Loading.hpp"
#include "ui/components/LoadingView.hpp"
#include "ui/components/StatusView.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/testing/VirtualTime.hpp>

#include <tessaline/platform/ui/Animation.hpp>
#include <tessaline/platform/ui/Image.hpp>

#include <cfloat>
#include <numbers>
#include <string>
#include <vector>

namespace tessaline {
namespace {

using platform::ui::BasicAnimation;
using platform::ui::Color;
using platform::ui::ConstraintPtr;
using platform::ui::Image;
using platform::ui::LayoutAttribute;
using platform::ui::LayoutRelation;
using platform::ui::View;
using uitest::constraintOn;
using State = StatusView::State;

// An image view without an image yields "(none)", so a missing image can be compared like any name
// and a null pointer is not dereferenced.
std::string imageName(const StatusView& status) {
    const auto& image = status.loading()->imageView()->image();
    return image ? image->name() : "(none)";
}

// Counts every animation on the image's layer, whatever it animates. The spin test checks that the
// one added by a first loading state is a rotation.
std::size_t spinning(const StatusView& status) {
    return status.loading()->imageView()->layer().animations().size();
}

// The active constraint of `view` on the attribute (against `other`, or a constant).
class StatusViewTest : public ::testing::Test {
protected:
    // As a fixture member it exists before the views a test creates and is destroyed after them.
    testing::VirtualTime time_;
};

// The style takes effect in the constructor, so these checks need no render() call.
TEST_F(StatusViewTest, TheStyleChoosesImagesSizeAndMessageFont) {
    struct Case {
        StatusView::Style style;
        std::string loadingImage, successImage;
        double side;
        Label::Style label;
    };
    for (const auto& c : std::vector<Case>{
             {StatusView::Style::small, "icoButtonLoading", "icoButtonSuccess", 24,
              Label::Style::buttonMessage},
             {StatusView::Style::normal, "ico_loading", "ico_sucess", 55,
              Label::Style::loadingMessage},
         }) {
        StatusView status(c.style, "", "", "");
        SCOPED_TRACE(c.side);
        EXPECT_EQ(status.loading()->loadingImage()->name(), c.loadingImage);
        EXPECT_EQ(status.loading()->successImage()->name(), c.successImage);
        // The expected font comes from the label style itself, so this checks which style was
        // picked and not the font's details.
        EXPECT_EQ(status.messageLabel()->font(), LabelStyle(c.label).font());
        EXPECT_EQ(status.messageLabel()->textAlignment(), platform::ui::TextAlignment::center);
        EXPECT_EQ(status.messageLabel()->numberOfLines(), 0);
        EXPECT_EQ(status.backgroundColor(), Color::white());
        EXPECT_FALSE(status.isHidden()) << "visible until the first render";

        const View& loading = *status.loading();
        for (auto side : {LayoutAttribute::width, LayoutAttribute::height}) {
            auto constraint = constraintOn(loading, side, nullptr);
            ASSERT_NE(constraint, nullptr);
            EXPECT_EQ(constraint->constant(), c.side);
        }
        auto gap = constraintOn(loading, LayoutAttribute::bottom, status.messageLabel().get());
        ASSERT_NE(gap, nullptr);
        EXPECT_EQ(gap->secondAttribute(), LayoutAttribute::top);
        // The constraint reads loading.bottom = message.top - 8, so the negative constant is an
        // 8-point gap with the message below the image.
        EXPECT_EQ(gap->constant(), -8);
        // Together with the gap, these two pins form a chain from the top edge to the bottom edge,
        // through which image, gap and text can determine the status view's height.
        EXPECT_NE(constraintOn(loading, LayoutAttribute::top, &status), nullptr);
        EXPECT_NE(constraintOn(*status.messageLabel(), LayoutAttribute::bottom, &status), nullptr);
    }
}

TEST_F(StatusViewTest, EachStateHasItsImageAnimationAndText) {
    // The name differs from the style's own success image, so finding it proves that the image
    // passed with the state wins over the default.
    auto own = Image::make("own", {10, 10});
    struct Case {
        State state;
        std::string image;
        std::size_t animations;
        std::string text;
    };
    for (const auto& c : std::vector<Case>{
             // A further loading adds a further spin.
             {State::loading(), "icoButtonLoading", 2, "Enviando"},
             {State::loading("Aguarde"), "icoButtonLoading", 2, "Aguarde"},
             {State::success(), "icoButtonSuccess", 0, "Pronto"},
             {State::success(own, "Feito"), "own", 0, "Feito"},
             {State::error(), "errorButton", 0, "Falhou"},
             {State::error(""), "errorButton", 0, ""},
         }) {
        StatusView status(StatusView::Style::small, "Enviando", "Pronto", "Falhou");
        // Starting from a running spin shows that success and error remove it. It is also why the
        // loading rows expect 2 animations: one from here and one from the state under test.
        status.render(State::loading()); // every state follows a spinning image
        status.render(c.state);
        SCOPED_TRACE(c.image + " / " + c.text);
        EXPECT_FALSE(status.isHidden());
        EXPECT_EQ(imageName(status), c.image);
        EXPECT_EQ(spinning(status), c.animations);
        // The turning exists only in the animation; the view's own transform stays untouched, so
        // the next image is not drawn tilted.
        EXPECT_TRUE(status.loading()->imageView()->transform().isIdentity());
        EXPECT_EQ(status.messageLabel()->text(), c.text);
    }
}

TEST_F(StatusViewTest, TheSpinIsOneEndlessTurnASecond) {
    StatusView status(StatusView::Style::normal, "", "", "");
    status.render(State::loading());
    auto animations = status.loading()->imageView()->layer().animations();
    ASSERT_EQ(animations.size(), 1u);
    // With no key there is nothing for a later spin to replace, so spins add up. The shake, stored
    // under a key, replaces its predecessor instead.
    EXPECT_EQ(animations[0].key, std::nullopt);
    auto rotation = std::dynamic_pointer_cast<BasicAnimation>(animations[0].animation);
    ASSERT_NE(rotation, nullptr);
    EXPECT_EQ(rotation->keyPath(), "transform.rotation");
    EXPECT_EQ(rotation->fromValue(), 0);
    EXPECT_EQ(rotation->toValue(), 2 * std::numbers::pi);
    EXPECT_EQ(rotation->duration(), 1);
    // FLT_MAX converts to double without rounding, so an exact comparison holds.
    EXPECT_EQ(rotation->repeatCount(), double(FLT_MAX));
    // At one second a turn this is 3600 full turns.
    time_.advance(3600);
    EXPECT_EQ(spinning(status), 1u) << "it never ends on its own";

    // A second loading adds a second spin; one other state stops both.
    status.render(State::loading());
    EXPECT_EQ(spinning(status), 2u);
    status.render(State::success());
    EXPECT_EQ(spinning(status), 0u);
}

// Hiding clears the image and the spin but leaves the label alone, so the old text is still there
// until the next state with a message of its own or a default overwrites it.
TEST_F(StatusViewTest, NoneHidesTheViewAndKeepsTheText) {
    StatusView status(StatusView::Style::normal, "", "", "");
    status.render(State::loading("Carregando"));
    status.render(State::none());
    EXPECT_TRUE(status.isHidden());
    EXPECT_EQ(imageName(status), "(none)");
    EXPECT_EQ(spinning(status), 0u);
    EXPECT_EQ(status.messageLabel()->text(), "Carregando");

    status.render(State::loading());
    EXPECT_FALSE(status.isHidden());
    EXPECT_EQ(status.messageLabel()->text(), "") << "the default of a view made with \"\"";
}

// The side limits also bound the width: in this 375-point cover the status view can take at most
// 375 - 2 * 100 = 175 points. They are inequalities, so a short message may leave it narrower
// while the centre constraints keep it in the middle.
TEST_F(StatusViewTest, TheLoadingViewCentresAStatusViewAtLeast100PointsFromTheSides) {
    LoadingView cover({0, 0, 375, 667});
    const auto& status = cover.statusView();
    EXPECT_EQ(cover.backgroundColor(), Color::white());
    // Must stop the test on failure, because the next line reads the first element.
    ASSERT_EQ(cover.subviews().size(), 1u);
    EXPECT_EQ(cover.subviews()[0], status);
    EXPECT_EQ(status->style(), StatusView::Style::normal);
    EXPECT_EQ(status->loadingMessage(), "");
    EXPECT_EQ(status->successMessage(), "");
    EXPECT_EQ(status->errorMessage(), "");

    struct Case {
        LayoutAttribute attribute;
        LayoutRelation relation;
        double constant;
    };
    for (const auto& c : std::vector<Case>{
             {LayoutAttribute::centerX, LayoutRelation::equal, 0},
             {LayoutAttribute::centerY, LayoutRelation::equal, 0},
             {LayoutAttribute::left, LayoutRelation::greaterThanOrEqual, 100},
             {LayoutAttribute::right, LayoutRelation::lessThanOrEqual, -100},
         }) {
        auto constraint = constraintOn(*status, c.attribute, &cover);
        ASSERT_NE(constraint, nullptr) << toString(c.attribute);
        EXPECT_EQ(constraint->relation(), c.relation);
        EXPECT_EQ(constraint->constant(), c.constant);
    }
    // Nothing rendered yet: an empty image over an empty label.
    EXPECT_EQ(imageName(*status), "(none)");
}

} // namespace
} // namespace tessaline
