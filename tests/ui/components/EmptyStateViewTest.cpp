/*
 * Checks the empty-state view from its first display, through successive renders, to the report
 * its button sends. The fixture shows one view with a recording delegate, and most behaviour is
 * judged by comparing the driver's whole screen dump with text built by screen(). A render stores
 * the mode and updates the subviews; a tap on the button then hands that stored mode to the
 * delegate, if both exist. Further tests cover mode equality, the layout constraints, the styles
 * and the view's lifetime.
 */
#include <gtest/gtest.h>

#include "platform/ui/UITestSupport.hpp"
#include "ui/components/EmptyStateView.hpp"
#include "ui/generated/Asset.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/style/Margin.hpp"

#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/Image.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <memory>
#include <string>
#include <vector>

namespace tessaline {
namespace {

using platform::ui::ConstraintPtr;
using platform::ui::Image;
using platform::ui::LayoutAttribute;
using platform::ui::LayoutRelation;
using platform::ui::View;
using uitest::constraintOn;

class RecordingDelegate : public EmptyStateViewDelegate {
public:
    void emptyStateViewButtonTouched(const EmptyStateMode& mode) override {
        // Stores a copy, so a later render cannot change what was recorded.
        touched.push_back(mode);
    }
    std::vector<EmptyStateMode> touched;
};

// The active constraint of `view` on the attribute against `other`.
class EmptyStateViewTest : public uitest::UITest {
protected:
    EmptyStateViewTest() {
        auto root = std::make_shared<platform::ui::ViewController>();
        platform::ui::Application::shared().setRootViewController(root);
        root->view()->addSubview(view_);
        view_->setFrame({{0, 0}, {320, 480}});
        view_->setDelegate(delegate_);
    }

    /// The screen with the view: its image (by name, "" for none), title, message and, unless
    /// hidden, its button.
    static std::string screen(const std::string& image, const std::string& message, bool button) {
        // The title is the same for every mode, so only image, message and button vary. A hidden
        // button leaves no line at all: screen("own", "Sem botão", false) ends with the message
        // label.
        return "Window\n  View\n    EmptyStateView\n      StackView\n        ImageView" +
               (image.empty() ? "" : " [image=" + image + "]") + "\n        Label \"" +
               Localization::emptyStateTitle() + "\"\n        Label \"" + message + "\"\n" +
               (button ? "        Button \"" + Localization::emptyStateDefaultButton() + "\"\n"
                       : "");
    }

    EmptyStateViewPtr view_ = EmptyStateView::create();
    // The fixture's pointer keeps the delegate alive; the view does not, which is why resetting it
    // is enough to make view_->delegate() null.
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    testing::UIDriver driver_;
};

TEST_F(EmptyStateViewTest, BeforeARenderItShowsTitleAndButtonAndATapReachesNoDelegate) {
    EXPECT_EQ(view_->mode(), std::nullopt);
    EXPECT_EQ(driver_.dump(), screen("", "", true));

    // The tap lands, since the button is visible and enabled, but without a rendered mode there is
    // nothing to pass on.
    EXPECT_TRUE(driver_.tap(*view_->button()));
    EXPECT_TRUE(delegate_->touched.empty());
}

TEST_F(EmptyStateViewTest, EachRenderShowsItsModeAndTheButtonUnlessTheModeHidesIt) {
    auto own = Image::make("own", {40, 40});
    // Read from the asset itself, so the expected dump follows the asset if its name changes.
    const std::string fallback = Asset::icoNaoCarregou.image()->name();
    struct Case {
        const char* name;
        EmptyStateMode mode;
        std::string screen;
    };
    // In turn on one view: the button goes and comes back with the modes.
    for (const auto& c : std::vector<Case>{
             {"no image: the fallback",
              {nullptr, "Falhou", false},
              screen(fallback, "Falhou", true)},
             {"hides the button", {own, "Sem botão", true}, screen("own", "Sem botão", false)},
             {"shows it again",
              {own, "Tente de novo", false},
              screen("own", "Tente de novo", true)},
         }) {
        SCOPED_TRACE(c.name);
        view_->render(c.mode);
        EXPECT_EQ(view_->mode(), c.mode);
        EXPECT_EQ(driver_.dump(), c.screen);
        // Only a mode's own image can be compared by identity. With a null image the view shows
        // the fallback while the mode keeps null, and the dump comparison above covers that case.
        if (c.mode.image) {
            EXPECT_EQ(view_->imageView()->image(), c.mode.image);
        }
    }
}

TEST_F(EmptyStateViewTest, TheButtonPassesTheRenderedModeToALivingDelegateOnly) {
    auto own = Image::make("own", {40, 40});
    view_->render({own, "Primeiro", false});
    // The second render must replace the first, so the tap below has to report "Não carregou" and
    // not "Primeiro".
    view_->render({nullptr, "Não carregou", false});

    EXPECT_TRUE(driver_.tap(*view_->button()));
    ASSERT_EQ(delegate_->touched.size(), 1u);
    EXPECT_EQ(delegate_->touched[0].image, nullptr) << "the mode as rendered, without the fallback";
    EXPECT_EQ(delegate_->touched[0].text, "Não carregou");

    // Drops the last owner of the delegate. The next tap must still be accepted and simply find
    // nobody to tell.
    delegate_.reset();
    EXPECT_TRUE(driver_.tap(*view_->button()));
    EXPECT_EQ(view_->delegate(), nullptr);
}

TEST_F(EmptyStateViewTest, AViewWithoutOwnersIsFreedEvenThoughItsButtonCallsBack) {
    std::weak_ptr<EmptyStateView> weak;
    {
        // The local pointer is the view's only outside owner. If the button's callback held the
        // view strongly, the two would keep each other alive and the weak pointer would not
        // expire.
        auto view = EmptyStateView::create();
        weak = view;
    }
    EXPECT_TRUE(weak.expired());
}

TEST(EmptyStateModeTest, ModesAreEqualByImageIdentityAndTextWhateverHidesButtonSays) {
    auto image = Image::make("a", {1, 1});
    // Same name and size as image but a separate object, which is what makes the look-alike case
    // unequal.
    auto twin = Image::make("a", {1, 1});
    struct Case {
        const char* name;
        EmptyStateMode a, b;
        bool equal;
    };
    for (const auto& c : std::vector<Case>{
             {"only hidesButton differs", {image, "x", true}, {image, "x", false}, true},
             {"both without image", {nullptr, "x", false}, {nullptr, "x", true}, true},
             {"texts differ", {image, "x", false}, {image, "y", false}, false},
             {"one without image", {image, "x", false}, {nullptr, "x", false}, false},
             {"look-alike images", {image, "x", false}, {twin, "x", false}, false},
         }) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
        // The comparison is repeated with the sides swapped, so an equality that depends on
        // operand order fails.
        EXPECT_EQ(c.b == c.a, c.equal) << c.name;
    }
}

TEST_F(EmptyStateViewTest, TheStackIsCentredAboveTheMiddleWithinTheMarginsAndTheButtonSpansIt) {
    const auto& stack = *view_->stackView();
    EXPECT_EQ(stack.superview(), view_.get());
    EXPECT_EQ(stack.axis(), platform::ui::LayoutAxis::vertical);
    EXPECT_EQ(stack.spacing(), 24);
    EXPECT_EQ(stack.alignment(), platform::ui::StackView::Alignment::center);
    // The order matters: it is the order from top to bottom in the vertical stack.
    EXPECT_EQ(stack.arrangedSubviews(),
              (std::vector<platform::ui::ViewPtr>{view_->imageView(), view_->title(),
                                                  view_->message(), view_->button()}));
    EXPECT_EQ(view_->imageView()->contentMode(), platform::ui::ContentMode::scaleAspectFit);
    EXPECT_EQ(view_->backgroundColor(), platform::ui::Color::white());

    // Holds a reference and a raw pointer without owning either; view_ keeps the views alive for
    // the whole loop.
    struct Case {
        const View& view;
        LayoutAttribute attribute;
        const View* other;
        double constant;
    };
    // The right constant is negative because the stack's right edge lies inside the view's. The
    // -32 lifts the stack's centre: in the fixture's 480-high view the middle is 240, so the
    // centre belongs at 208. The zero constants make the button as wide as the stack even though
    // the stack centres its other children.
    for (const auto& c : std::vector<Case>{
             {stack, LayoutAttribute::left, view_.get(), Margin::horizontal()},
             {stack, LayoutAttribute::right, view_.get(), -Margin::horizontal()},
             {stack, LayoutAttribute::centerY, view_.get(), -32},
             {*view_->button(), LayoutAttribute::left, &stack, 0},
             {*view_->button(), LayoutAttribute::right, &stack, 0},
         }) {
        SCOPED_TRACE(c.view.typeName() + " " + toString(c.attribute));
        auto constraint = constraintOn(c.view, c.attribute, c.other);
        ASSERT_NE(constraint, nullptr);
        // Both sides use the same attribute, left to left for example, so with a multiplier of 1
        // the constant is the plain offset between them.
        EXPECT_EQ(constraint->secondAttribute(), c.attribute);
        EXPECT_EQ(constraint->relation(), LayoutRelation::equal);
        EXPECT_EQ(constraint->multiplier(), 1);
        EXPECT_EQ(constraint->constant(), c.constant);
    }
}

TEST_F(EmptyStateViewTest, TitleAndMessageWrapInTheirFullScreenStylesAndTheButtonIsPrimary) {
    // The expected fonts come from freshly built label styles, so the test checks which style is
    // used and not the font's own values.
    EXPECT_EQ(view_->title()->font(), LabelStyle(Label::FullScreenStyle::title1).font());
    EXPECT_EQ(view_->title()->numberOfLines(), 0);
    EXPECT_EQ(view_->message()->font(), LabelStyle(Label::FullScreenStyle::body).font());
    EXPECT_EQ(view_->message()->numberOfLines(), 0);
    EXPECT_EQ(view_->message()->textAlignment(), platform::ui::TextAlignment::center);
    EXPECT_EQ(view_->button()->style(), Button::Style::primary);
    for (const auto& message : {view_->button()->statusView()->loadingMessage(),
                                view_->button()->statusView()->successMessage(),
                                view_->button()->statusView()->errorMessage()})
        EXPECT_EQ(message, "");
}

} // namespace
} // namespace tessaline
