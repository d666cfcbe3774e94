/*
 * Tests the onboarding screen in two settings: inside a running flow, and as a bare view whose
 * layout is measured. In a flow, open() follows a login step and hands back the coordinator behind
 * the screen; a tap on one of the two buttons goes through that coordinator, which logs an event
 * and pushes the phone step. The choice tests run once for each button and also break this path,
 * first by taking the coordinator out of the flow, then by letting it be destroyed. The layout
 * tests depend on shared spacings, which are reset around each screen size.
 */
#include "analytics/AnalyticsTestSupport.hpp"
#include "platform/ui/UITestSupport.hpp"
#include "support/ScreenTestSupport.hpp"
#include "support/SheetTestSupport.hpp"

#include "screens/onboarding/OnboardingCoordinator.hpp"
#include "screens/onboarding/OnboardingViewConfiguration.hpp"
#include "ui/generated/Asset.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/navigation/CloseBarButton.hpp"
#include "ui/style/Margin.hpp"

#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/TestScreens.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/Color.hpp>
#include <tessaline/platform/ui/LayoutConstraint.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>
#include <tessaline/platform/ui/Screen.hpp>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tessaline::sheettest {
namespace {

using platform::ui::Color;
using platform::ui::LayoutAttribute;
using platform::ui::NavigationController;
using platform::ui::View;
using tessaline::testing::ScreenRegistration;
using tessaline::testing::TestScreens;

/// A running flow over the real navigator and the built-in onboarding screen, with test
/// screens for every other screen, and every analytics event recorded. The sheet starts at the
/// reduced height.
class OnboardingScreenTest : public SheetTest {
protected:
    void SetUp() override {
        navigator_ = startFlow(delegate_, screentest::paymentInjector(client_.client), sheet_);
        // Kept next to navigator_ because one test drops the navigator and still reads this stack.
        navigation_ = navigator_->navigationCoordinator()->navigationController();
    }

    /// Follows the step as the flow's first screen and answers the screen on top when it is
    /// the onboarding screen.
    std::shared_ptr<OnboardingCoordinator> open(const Step& step) {
        navigator_->navigate(step, nullptr, true);
        time_.advance(NavigationController::kTransitionDuration);
        if (navigation_->viewControllers().empty())
            return nullptr;
        // The coordinator is reached through the screen: top controller, then its delegate. The
        // result is null for an empty stack, another kind of screen or a missing delegate. Storing
        // it as a shared_ptr also keeps the coordinator alive, which matters to the lifetime tests
        // below.
        auto controller = std::dynamic_pointer_cast<OnboardingViewController>(
            navigation_->viewControllers().back());
        return controller ? std::dynamic_pointer_cast<OnboardingCoordinator>(controller->delegate())
                          : nullptr;
    }

    tessaline::testing::TemporaryStores stores_;
    screentest::ScriptedClient client_;
    TestScreens screens_{allScreenKindsBut({ScreenKind::onboarding})};
    tessaline::testing::RecordedAnalytics analytics_;
    // Starts lower than the screen wants, so that the request for full height can be seen in
    // asked.
    std::shared_ptr<FakeSheet> sheet_ = std::make_shared<FakeSheet>(SlideUpScale::reduced);
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    std::shared_ptr<StepNavigator> navigator_;
    std::shared_ptr<NavigationController> navigation_;
    tessaline::testing::UIDriver driver_;
};

// A login step shows the onboarding screen whether its endpoint is absent or empty.
class OnboardingStepTest : public OnboardingScreenTest,
                           public ::testing::WithParamInterface<std::optional<std::string>> {};

TEST_P(OnboardingStepTest, ShowsTheScreenFullScreenWithTheCloseAndHelpButtons) {
    auto screen = open(Step(Module::login, GetParam()));
    ASSERT_TRUE(screen) << "the built-in builder, with no registration";
    EXPECT_TRUE(screens_.builds().empty());
    EXPECT_EQ(screen->parentScale(), std::nullopt) << "built with no height";
    EXPECT_EQ(sheet_->asked, std::vector<SlideUpScale>{SlideUpScale::fullScreen});
    EXPECT_EQ(screen->scale(), SlideUpScale::fullScreen);

    auto controller = screen->viewController();
    EXPECT_EQ(controller->onboardingDelegate(), std::shared_ptr<OnboardingDelegate>(screen))
        << "the link made after building";
    EXPECT_FALSE(controller->enableSwipeBackGesture());
    const auto& item = controller->navigationItem();
    EXPECT_TRUE(std::dynamic_pointer_cast<CloseBarButton>(item.leftBarButtonItem()));
    ASSERT_TRUE(item.rightBarButtonItem());
    EXPECT_EQ(item.rightBarButtonItem()->image(), Asset::icoInfoNavbar.image());
}

// The name depends on whether the optional holds a value, not on its text: nullopt gives Absent,
// while an optional holding an empty string counts as true and gives Empty.
INSTANTIATE_TEST_SUITE_P(LoginEndpoints, OnboardingStepTest,
                         ::testing::Values(std::nullopt, std::optional<std::string>("")),
                         [](const auto& info) { return info.param ? "Empty" : "Absent"; });

TEST_F(OnboardingScreenTest, TheBarIsTranslucentWithWhiteItems) {
    auto screen = open(Step(Module::login));
    ASSERT_TRUE(screen);

    const auto& bar = navigation_->navigationBar();
    EXPECT_TRUE(bar.isTranslucent());
    ASSERT_TRUE(bar.backgroundImage());
    EXPECT_EQ(bar.backgroundImage()->name(), "");
    const auto& item = screen->viewController()->navigationItem();
    EXPECT_EQ(item.titleView(), nullptr);
    ASSERT_TRUE(item.leftBarButtonItem() && item.rightBarButtonItem());
    EXPECT_EQ(item.leftBarButtonItem()->tintColor(), Color::white());
    EXPECT_EQ(item.rightBarButtonItem()->tintColor(), Color::white());
}

TEST_F(OnboardingScreenTest, ShowsThePictureTheLogoTheWelcomeTextAndTheTwoButtons) {
    auto screen = open(Step(Module::login));
    ASSERT_TRUE(screen);
    const auto dump = driver_.dump();
    // The line break is part of the search, so a longer type name that merely starts this way is
    // not matched. The assertion after it matters: substr() throws when given npos.
    const auto start = dump.find("    OnboardingView\n");
    ASSERT_NE(start, std::string::npos) << dump;
    // Runs to the end of the dump, so the navigation bar is compared too and any later line would
    // fail the test.
    EXPECT_EQ(dump.substr(start),
              "    OnboardingView\n"
              "      ImageView [image=imgOnboarding]\n"
              "      ImageView [image=logoZembrio]\n"
              "      StackView\n"
              "        Button \"" +
                  Localization::welcomePrimaryButtonTitle() +
                  "\"\n"
                  "        Button \"" +
                  Localization::welcomeSecondaryButtonTitle() +
                  "\"\n"
                  "      Label \"" +
                  Localization::welcomeBody() +
                  "\"\n"
                  "    NavigationBar [translucent, left=BarButtonItem(image=icoClose), "
                  "right=BarButtonItem(image=icoInfoNavbar)]\n");
}

/// A choice on the screen: the button the buyer taps, what analytics hears and the mode the
/// phone-number step opens in.
struct Choice {
    const char* name;
    // The accessor rather than its text: it is called at the tap, so building the test parameters
    // reads no localized string.
    const std::string& (*title)();
    const char* button;
    const char* mode;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Choice's namespace;
// without it, a failing parameter is printed as raw bytes.
void PrintTo(const Choice& choice, std::ostream* out) {
    *out << choice.name;
}

class OnboardingChoiceTest : public OnboardingScreenTest,
                             public ::testing::WithParamInterface<Choice> {
protected:
    bool tapChoice() { return driver_.tap(GetParam().title()); }
};

TEST_P(OnboardingChoiceTest, LogsOneEventThenPushesThePhoneStepInItsMode) {
    auto screen = open(Step(Module::login));
    ASSERT_TRUE(screen);
    // The phone screen notes how many events had been logged when it was built.
    std::optional<std::size_t> eventsWhenPushed;
    // A copy of the builder now registered, taken before the registration below replaces it;
    // looked up later, it would be the new builder calling itself. Passing the call on keeps the
    // build recorded in screens_.
    auto testScreen = ScreenRegistry::builder(ScreenKind::inputPhone);
    ScreenRegistration noting(
        ScreenKind::inputPhone,
        [&](const Step& step, const Injector& injector, std::optional<SlideUpScale> scale) {
            eventsWhenPushed = analytics_.events().size();
            return testScreen(step, injector, scale);
        });

    ASSERT_TRUE(tapChoice());
    time_.advance(NavigationController::kTransitionDuration);

    ASSERT_EQ(analytics_.names(), std::vector<std::string>{"Onboarding Screen - Button Clicked"});
    EXPECT_EQ(tessaline::testing::describe(analytics_.events()[0]->formattedParameters()),
              (std::map<std::string, std::string>{
                  {"Button Clicked", std::string("String \"") + GetParam().button + "\""},
                  {"Marketplace Id", "String \"MARKETPLACE-1\""}}));
    // An empty optional would mean that the phone screen was never built, 0 that it was built
    // before the event was logged; 1 is the right order.
    EXPECT_EQ(eventsWhenPushed, 1u) << "the event comes before the push";

    ASSERT_EQ(screens_.builds().size(), 1u);
    const auto& phone = screens_.builds()[0];
    EXPECT_EQ(phone.kind, ScreenKind::inputPhone);
    EXPECT_EQ(phone.step.module, Module::validation);
    EXPECT_EQ(phone.step.endpoint, "phone");
    EXPECT_EQ(phone.step.context, (StepContext{{"mode", GetParam().mode}}));
    EXPECT_TRUE(navigation_->lastStackChangeAnimated());
    ASSERT_EQ(navigation_->viewControllers().size(), 2u) << "pushed over the onboarding screen";
    EXPECT_EQ(navigation_->viewControllers()[0], screen->viewController());
    EXPECT_TRUE(delegate_->calls.empty());
}

TEST_P(OnboardingChoiceTest, WithoutANavigatorTheTapIsLoggedAndTheScreenStays) {
    // This shared_ptr keeps the coordinator alive after the flow releases it. The tap is therefore
    // still logged, unlike in the next test, where the coordinator is destroyed.
    auto screen = open(Step(Module::login));
    ASSERT_TRUE(screen);
    // Its coordinator, kept here, leaves the flow's tree: it reaches no navigator.
    navigator_->navigationCoordinator()->release(*screen->viewController());

    ASSERT_TRUE(tapChoice());
    time_.advance(NavigationController::kTransitionDuration);

    EXPECT_EQ(analytics_.names(), std::vector<std::string>{"Onboarding Screen - Button Clicked"});
    EXPECT_TRUE(screens_.builds().empty());
    EXPECT_EQ(navigation_->viewControllers(),
              std::vector<std::shared_ptr<platform::ui::ViewController>>{screen->viewController()});
}

TEST_P(OnboardingChoiceTest, AfterTheCoordinatorHasGoneATapDoesNothing) {
    // Only a weak reference is kept: the shared_ptr from open() dies with this statement, so the
    // flow decides how long the coordinator lives.
    std::weak_ptr<OnboardingCoordinator> weak = open(Step(Module::login));
    ASSERT_FALSE(weak.expired());
    // The flow ends: its root lets go of the screen's coordinator, the sheet keeps the screen.
    Core::setNavigator(nullptr);
    // Core above and the fixture here both let go of the navigator. That the coordinator then
    // expires while its screen is still on the stack shows that the screen does not own it.
    navigator_.reset();
    time_.runUntilIdle();
    ASSERT_TRUE(weak.expired());
    ASSERT_EQ(navigation_->viewControllers().size(), 1u);

    // The button still takes the tap; there is just no coordinator behind it to log or push.
    ASSERT_TRUE(tapChoice());
    time_.runUntilIdle();

    EXPECT_TRUE(analytics_.events().empty());
    EXPECT_TRUE(screens_.builds().empty());
}

// Each choice runs the three tests above, six in all. The first field ends up in the test's name,
// so it must be unique and made of letters, digits or underscores. The analytics value and the
// mode differ in case, SIGNUP against signUp.
INSTANTIATE_TEST_SUITE_P(
    Choices, OnboardingChoiceTest,
    ::testing::Values(
        Choice{"SignUp", &Localization::welcomePrimaryButtonTitle, "SIGNUP", "signUp"},
        Choice{"SignIn", &Localization::welcomeSecondaryButtonTitle, "SIGNIN", "signIn"}),
    [](const auto& info) { return std::string(info.param.name); });

/// The onboarding view alone, on a main screen the test sizes; the spacings are worked out
/// anew for each size.
class OnboardingLayoutTest : public uitest::UITest {
protected:
    // The spacings outlive the test; left alone, those of its last screen size would reach
    // whatever test runs next.
    void TearDown() override { Margin::resetForTesting(); }

    static std::shared_ptr<OnboardingView> makeView() {
        return OnboardingView::create({}, OnboardingViewConfiguration());
    }
};

TEST_F(OnboardingLayoutTest, TheViewLayersItsPartsInOrderInTheirStyles) {
    auto view = makeView();
    // The order of the subviews is their stacking order, so the picture has to come first or it
    // would cover the rest.
    EXPECT_EQ(view->subviews(),
              (std::vector<platform::ui::ViewPtr>{view->background(), view->logo(),
                                                  view->buttonStack(), view->bodyLabel()}));
    EXPECT_EQ(view->buttonStack()->axis(), platform::ui::LayoutAxis::vertical);
    EXPECT_EQ(view->buttonStack()->distribution(), platform::ui::StackView::Distribution::fill);
    EXPECT_EQ(view->buttonStack()->arrangedSubviews(),
              (std::vector<platform::ui::ViewPtr>{view->signupButton(), view->signinButton()}))
        << "sign-up above sign-in";
    EXPECT_EQ(view->signupButton()->style(), Button::Style::primary);
    EXPECT_EQ(view->signinButton()->style(), Button::Style::secondaryWhite);
    for (const auto& button : {view->signupButton(), view->signinButton()}) {
        const auto& status = *button->statusView();
        EXPECT_EQ(status.loadingMessage(), "");
        EXPECT_EQ(status.successMessage(), "");
        EXPECT_EQ(status.errorMessage(), "");
    }
    EXPECT_EQ(view->background()->contentMode(), platform::ui::ContentMode::scaleToFill);
    EXPECT_EQ(view->logo()->frame().size, Asset::logoZembrio.image()->size());

    const auto& body = *view->bodyLabel();
    EXPECT_EQ(body.font(), LabelStyle(Label::FullScreenStyle::bodyWhite).font());
    EXPECT_EQ(body.textColor(), Color::white());
    EXPECT_EQ(body.numberOfLines(), 0);
    EXPECT_EQ(body.textAlignment(), platform::ui::TextAlignment::center);
    EXPECT_EQ(body.attributedText(), platform::ui::AttributedString(Localization::welcomeBody()));
}

TEST_F(OnboardingLayoutTest, TheSpacingsFollowTheScreensSizeClass) {
    struct SizeClass {
        const char* name;
        double width, height;
        double horizontal, verticalNormal, verticalVeryLarge;
    };
    // The two smallest screens share their spacings and differ in height alone. From small to
    // normal to plus each of the three values grows by 8 per step, for example 16, 24, 32
    // horizontally.
    for (const auto& size : std::vector<SizeClass>{
             {"verySmall", 320, 480, 16, 8, 24},
             {"small", 320, 568, 16, 8, 24},
             {"normal", 375, 667, 24, 16, 32},
             {"plus", 414, 736, 32, 24, 40},
         }) {
        SCOPED_TRACE(size.name);
        // Reset and resize come before the view is made, because the view takes its spacings and
        // its frame at creation. Without the reset a later size would keep the spacings of the
        // first.
        Margin::resetForTesting();
        platform::ui::Screen::main().setBounds({0, 0, size.width, size.height});
        auto made = makeView();
        const View& view = *made;
        const View& background = *made->background();
        const View& stack = *made->buttonStack();
        EXPECT_EQ(view.frame(), (platform::ui::Rect{0, 0, size.width, size.height}));
        EXPECT_EQ(made->buttonStack()->spacing(), 8);

        // Each row gives a view's edge, the edge it is tied to and the offset. Offsets from a
        // right or bottom edge are negative, as they point inwards. On the normal screen the
        // buttons run from 24 to 375 - 24 = 351 and end at 667 - 16 = 651, with the text ending 32
        // above them. The picture is pinned at 0 on all four sides and so reaches under the
        // navigation bar, while the logo starts at 72 for every size.
        uitest::expectPins({
            {"background top", background, LayoutAttribute::top, &view, LayoutAttribute::top, 0},
            {"background bottom", background, LayoutAttribute::bottom, &view,
             LayoutAttribute::bottom, 0},
            {"background left", background, LayoutAttribute::left, &view, LayoutAttribute::left, 0},
            {"background right", background, LayoutAttribute::right, &view, LayoutAttribute::right,
             0},
            // Below the 64-point navigation bar.
            {"logo top", *made->logo(), LayoutAttribute::top, &view, LayoutAttribute::top, 64 + 8},
            {"logo centre", *made->logo(), LayoutAttribute::centerX, &view,
             LayoutAttribute::centerX, 0},
            {"buttons bottom", stack, LayoutAttribute::bottom, &view, LayoutAttribute::bottom,
             -size.verticalNormal},
            {"buttons left", stack, LayoutAttribute::left, &view, LayoutAttribute::left,
             size.horizontal},
            {"buttons right", stack, LayoutAttribute::right, &view, LayoutAttribute::right,
             -size.horizontal},
            {"body bottom", *made->bodyLabel(), LayoutAttribute::bottom, &stack,
             LayoutAttribute::top, -size.verticalVeryLarge},
            {"body left", *made->bodyLabel(), LayoutAttribute::left, &view, LayoutAttribute::left,
             size.horizontal},
            {"body right", *made->bodyLabel(), LayoutAttribute::right, &view,
             LayoutAttribute::right, -size.horizontal},
        });
    }
}

} // namespace
} // namespace tessaline::sheettest
