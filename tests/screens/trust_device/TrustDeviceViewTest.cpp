/*
 * Checks the two trust-device layouts by themselves, with no flow or network: where image and
 * title are pinned at several screen sizes, what the full layout contains, and how the buttons
 * follow the rendered state. A test sets the screen size first and then calls show(), which builds
 * a layout, mounts it and lets pending work finish. Taps end up in Chooser, whose list keeps the
 * choices in order. The tests call render() themselves in place of a controller, and advancing
 * time_ moves a success through its two half-second stages.
 */
#include "platform/ui/UITestSupport.hpp"
#include "support/DumpPart.hpp"
#include "support/ScreenReadings.hpp"

#include "screens/trust_device/TrustDeviceViewConfiguration.hpp"
#include "screens/trust_device/TrustDeviceViewFull.hpp"
#include "screens/trust_device/TrustDeviceViewReduced.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/style/Margin.hpp"

#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/Screen.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <memory>
#include <string>
#include <vector>

namespace tessaline {
namespace {

using platform::ui::Application;
using platform::ui::LayoutAttribute;
using platform::ui::ViewController;
using testsupport::face;
using testsupport::joined;

// Records the calls as words, so a test can compare both their number and their order.
class Chooser : public TrustDeviceDelegate {
public:
    void didRequestToTrustDevice() override { choices.push_back("trust"); }
    void didRequestToSkipTrustDevice() override { choices.push_back("skip"); }
    std::vector<std::string> choices;
};

/// A layout alone as a screen's root view, on a screen of the size the test sets.
class TrustDeviceViewTest : public uitest::UITest {
public:
    TrustDeviceViewTest() { setScreen(375, 667); }
    // Margin is reset here and at each change of size, so state left by one screen size does not
    // reach the next test.
    ~TrustDeviceViewTest() override { Margin::resetForTesting(); }

    static void setScreen(double width, double height) {
        Margin::resetForTesting();
        platform::ui::Screen::main().setBounds({0, 0, width, height});
    }
    template <class Layout> std::shared_ptr<Layout> show() {
        auto view = Layout::create(chooser_, TrustDeviceViewConfiguration());
        // The screen is taken off the application before its view is swapped and put back
        // afterwards, so a second layout in the same test is mounted afresh.
        Application::shared().setRootViewController(nullptr);
        screen_->setView(view);
        Application::shared().setRootViewController(screen_);
        time_.runUntilIdle();
        return view;
    }

    std::shared_ptr<ViewController> screen_ = ViewController::create();
    std::shared_ptr<Chooser> chooser_ = std::make_shared<Chooser>();
    // Inside namespace tessaline the name testing means tessaline::testing, not GoogleTest's
    // ::testing.
    testing::UIDriver driver_;
};

TEST_F(TrustDeviceViewTest, TheFullLayoutShowsItsImageUnlessTheScreenIsVerySmall) {
    struct Case {
        const char* name;
        double width, height;
        bool image;
    };
    for (const auto& c : std::vector<Case>{{"verySmall", 320, 480, false},
                                           {"small", 320, 568, true},
                                           {"normal", 375, 667, true}}) {
        SCOPED_TRACE(c.name);
        setScreen(c.width, c.height);
        auto view = show<TrustDeviceViewFull>();
        const auto& content = *view->contentView();
        // The image view exists at all three sizes; on the very small screen it is just not added
        // to the layout, so its superview tells the cases apart.
        EXPECT_EQ(view->image()->superview() != nullptr, c.image);
        // With the image shown, the title hangs from its bottom edge by a margin read after the
        // size was set. Without it the title takes the image's place, 24 below the content's top.
        if (c.image)
            uitest::expectPins({
                {"image top", *view->image(), LayoutAttribute::top, &content, LayoutAttribute::top,
                 24},
                {"title top", *view->titleLabel(), LayoutAttribute::top, view->image().get(),
                 LayoutAttribute::bottom, Margin::verticalSmall()},
            });
        else
            uitest::expectPins({{"title top", *view->titleLabel(), LayoutAttribute::top, &content,
                                 LayoutAttribute::top, 24}});
    }
}

TEST_F(TrustDeviceViewTest, TheReducedLayoutsImageIs120By120OnEveryScreen) {
    // 320 by 480 is the size at which the full layout drops its image; the reduced one keeps it.
    for (const auto& [width, height] :
         std::vector<std::pair<double, double>>{{320, 480}, {320, 568}, {414, 736}}) {
        SCOPED_TRACE(width);
        setScreen(width, height);
        auto view = show<TrustDeviceViewReduced>();
        const auto& image = *view->image();
        ASSERT_EQ(image.superview(), view.get());
        // The width is a constant 120 with no second view, and the height is pinned to the image's
        // own width plus 0, which makes it 120 too.
        uitest::expectPins({
            {"width", image, LayoutAttribute::width, nullptr, LayoutAttribute::notAnAttribute, 120},
            {"height", image, LayoutAttribute::height, &image, LayoutAttribute::width, 0},
            {"top", image, LayoutAttribute::top, view.get(), LayoutAttribute::top, 24},
        });
    }
}

TEST_F(TrustDeviceViewTest, TheFullLayoutReadsAsTheQuestionAndItsTwoButtons) {
    show<TrustDeviceViewFull>();
    // The match is exact, so an added, missing or reordered view fails; two spaces stand for one
    // level of nesting.
    EXPECT_EQ(testsupport::dumpPart(driver_.dump(), "TrustDeviceViewFull"),
              joined({
                  "TrustDeviceViewFull",
                  "  View",
                  "    ImageView [image=icoDispositivoSeguro]",
                  "    Label \"" + Localization::deviceTrustTitle() + "\"",
                  "    Label \"" + Localization::deviceTrustBody() + "\"",
                  "    StackView",
                  "      Button \"" + Localization::deviceTrustPrimaryButtonTitle() + "\"",
                  "      Button \"" + Localization::deviceTrustSecondaryButtonTitle() + "\"",
              }));
}

TEST_F(TrustDeviceViewTest, RenderingDrivesOnlyTheChosenButtonUntilAnError) {
    auto view = show<TrustDeviceViewReduced>();
    // The flag picks the button, here and in updating() below: true is activate, false is not now.
    view->render(TrustDeviceViewState::pushing(true));
    EXPECT_EQ(face(*view->activateButton()),
              "\"" + Localization::deeviceTrustPrimaryButtonLoading() + "\", touches off");
    EXPECT_EQ(face(*view->notNowButton()), "normal");
    // The tap's result is left unchecked; the empty list is what shows that the loading button
    // passed nothing on.
    driver_.tap(*view->activateButton());
    EXPECT_TRUE(chooser_->choices.empty()) << "the loading button takes no touch";
    ASSERT_TRUE(driver_.tap(*view->notNowButton()));
    EXPECT_EQ(chooser_->choices, std::vector<std::string>{"skip"});

    // A null error is enough to end the loading face; the view needs no detail of what went wrong.
    view->render(TrustDeviceViewState::error(nullptr));
    EXPECT_EQ(face(*view->activateButton()), "normal");
    EXPECT_EQ(face(*view->notNowButton()), "normal");

    int completions = 0;
    view->render(TrustDeviceViewState::updating(false, [&] { ++completions; }));
    EXPECT_EQ(face(*view->notNowButton()),
              "\"" + Localization::deviceTrustSecondaryButtonSuccess() + "\", touches off");
    EXPECT_EQ(face(*view->activateButton()), "normal");
    // The callback runs at 0.5 and not yet at 0.49. The success face outlasts it and is gone by
    // 1.0, so whatever the callback starts begins while the button still differs from normal.
    time_.advance(0.49);
    EXPECT_EQ(completions, 0);
    time_.advance(0.01);
    EXPECT_EQ(completions, 1);
    EXPECT_NE(face(*view->notNowButton()), "normal");
    time_.advance(0.5);
    EXPECT_EQ(face(*view->notNowButton()), "normal");

    ASSERT_TRUE(driver_.tap(*view->activateButton()));
    EXPECT_EQ(chooser_->choices, (std::vector<std::string>{"skip", "trust"}));
    // Drops the fixture's reference before one more tap: the touch still lands on the button and
    // has to end without a delegate to call.
    chooser_.reset();
    EXPECT_TRUE(driver_.tap(*view->activateButton())) << "a released delegate hears nothing";
}

} // namespace
} // namespace tessaline
