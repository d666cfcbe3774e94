/*
 * Drives the step navigator through flows started on a fake sheet and checks what a step does to
 * the navigation stack, the parent coordinators, the bar, the log and the delegate. The fixture
 * starts a flow in SetUp; go() hands it a step and advances time past the push, and show() also
 * answers the screen the test builders made last. Expectations read records that pile up during a
 * test, such as builds, delegate calls and log lines, so tests clear or count them before the step
 * in question. The running navigator sits behind a static accessor, which is emptied before a new
 * flow starts and again when the test ends.
 */
#include "support/ScreenTestSupport.hpp"
#include "support/SheetTestSupport.hpp"

#include "flow/navigation/NavigationError.hpp"
#include "flow/navigation/StepNavigator.hpp"
#include "flow/navigation/WebPages.hpp"
#include "foundation/logger/Log.hpp"
#include "foundation/settings/Settings.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/message/MessageView.hpp"
#include "ui/navigation/CloseBarButton.hpp"

#include <tessaline/LogDestination.hpp>
#include <tessaline/ZembrioPayLogger.hpp>
#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/TestScreens.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/Image.hpp>
#include <tessaline/platform/ui/PresentationController.hpp>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessaline::sheettest {
namespace {

using platform::ui::kModalTransitionDuration;
using platform::ui::NavigationController;
using tessaline::testing::TestScreenCoordinator;
using tessaline::testing::TestScreenOptions;
using tessaline::testing::TestScreens;

/// A screen of the sheet that is a view controller, not a coordinator (as the payment sheet
/// is): it notes what it is asked to push.
class AskingController : public platform::ui::ViewController, public Navigatable {
public:
    // The requests with empty bodies leave no trace. A navigator that answered through next() or
    // present() instead of push() would leave pushed empty and fail the size check.
    void next(const Step&, bool) override {}
    void back() override {}
    void finish() override {}
    void abort(ErrorPtr) override {}
    // Notes the coordinator without putting it on a stack, so the test sees just the hand-over
    // from the navigator.
    void push(const Presentable& presentable, bool) override {
        pushed.push_back(presentable.coordinator());
    }
    void present(const Presentable&, bool, std::function<void()>) override {}

    std::vector<std::shared_ptr<Coordinator>> pushed;
};

/// The kit's log lines, with their levels.
class RecordedLog : public LogDestination {
public:
    // The unnamed second level is ignored, so a message is kept whatever its level and a count of
    // lines covers debug output too.
    void log(const std::string& message, LogLevel level, LogLevel) override {
        lines.push_back({level, message});
    }

    std::vector<std::pair<LogLevel, std::string>> lines;
};

class StepNavigatorTest : public SheetTest {
protected:
    // The log is attached after the flow has started, so lines from this first start are not in
    // log_. A later start() in the same test runs with the log attached.
    void SetUp() override {
        start(everything());
        ZembrioPayLogger::shared().setDestinations({log_});
    }
    // The navigator, the logger and the web addresses are static state that outlives the fixture.
    // Without these resets the next test would begin with this one's flow, log destination and
    // page addresses.
    void TearDown() override {
        Core::setNavigator(nullptr);
        resetLoggerForTesting();
        WebPages::resetForTesting();
    }

    std::shared_ptr<DependencyInjector> everything() {
        return screentest::paymentInjector(server_.client);
    }
    // Replaces the running flow by one with an empty stack, dropping the old navigator first.
    // Loops call it again for each case. The sheet, the delegate and the screen records are
    // carried over, so their counts go on from the previous flow.
    void start(std::shared_ptr<Injector> injector) {
        Core::setNavigator(nullptr);
        navigation_ = startFlow(delegate_, std::move(injector), sheet_)
                          ->navigationCoordinator()
                          ->navigationController();
    }

    // Needs a running flow: the pointer is dereferenced unchecked, and it is null between
    // setNavigator(nullptr) and the start of the next flow.
    StepNavigator& navigator() const { return *Core::navigator(); }
    // The coordinator at the bottom of the flow's tree. It is the expected parent of a screen that
    // has nothing behind it.
    const std::shared_ptr<NavigationCoordinator>& root() const {
        return navigator().navigationCoordinator();
    }
    /// Follows the step and lets the stack change end.
    void go(const Step& step, std::shared_ptr<Navigatable> from = nullptr, bool animated = true) {
        navigator().navigate(step, std::move(from), animated);
        // This covers a push or pop. Dialogs and sheets run for kModalTransitionDuration, so tests
        // with those advance the time themselves.
        time_.advance(NavigationController::kTransitionDuration);
    }
    /// Shows a step and answers its screen.
    std::shared_ptr<TestScreenCoordinator> show(const Step& step,
                                                std::shared_ptr<Navigatable> from = nullptr) {
        go(step, std::move(from));
        // The answer comes from the test builders, not from the stack. A test that cares where the
        // screen ended up has to look at stack() as well.
        return screens_.lastScreen();
    }
    // Lists the controllers from the bottom up, as raw pointers to compare identity. They own
    // nothing, so holding the list does not keep a removed screen alive.
    std::vector<const platform::ui::ViewController*> stack() const {
        std::vector<const platform::ui::ViewController*> controllers;
        for (const auto& controller : navigation_->viewControllers())
            controllers.push_back(controller.get());
        return controllers;
    }
    // The cast gives null both for an empty left item and for an item of another type, so false
    // covers both.
    static bool hasCloseButton(const Coordinator& coordinator) {
        return std::dynamic_pointer_cast<CloseBarButton>(
                   coordinator.rootViewController()->navigationItem().leftBarButtonItem()) !=
               nullptr;
    }
    // Gives null for a missing error as well as for an error of another type, so EXPECT_FALSE on
    // it accepts either. The pointer is borrowed and lasts as long as the error does, here mostly
    // lastError of the delegate.
    static const NavigationError* navigationError(const ErrorPtr& error) {
        return dynamic_cast<const NavigationError*>(error.get());
    }

    // Members are built in this order and destroyed in reverse, so the temporary stores are in
    // place before the other members declared here and outlast them.
    tessaline::testing::TemporaryStores stores_;
    screentest::ScriptedClient server_;
    TestScreens screens_;
    // One sheet serves each flow of a test. Its height is the scale given to a new screen when the
    // asking screen is not a coordinator of the flow, so tests set it before the step.
    std::shared_ptr<FakeSheet> sheet_ = std::make_shared<FakeSheet>();
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    std::shared_ptr<NavigationController> navigation_;
    tessaline::testing::UIDriver driver_;
    std::shared_ptr<RecordedLog> log_ = std::make_shared<RecordedLog>();
};

TEST_F(StepNavigatorTest, TheFirstScreenIsPushedOnTheEmptyStackWithTheCloseButton) {
    // Even a coordinator that asks cannot be the first screen's parent.
    auto elsewhere = *TestScreenCoordinator::make(Step(Module::profile), *everything(),
                                                  std::nullopt, {.canHaveBackNavigation = true});
    // The new screen would allow back navigation too. The close button and the disabled swipe
    // expected below therefore come from the stack being empty, not from this option.
    screens_.setOptions({.canHaveBackNavigation = true});
    auto first = show(Step(Module::profile), elsewhere);

    ASSERT_TRUE(first);
    EXPECT_EQ(stack(),
              std::vector<const platform::ui::ViewController*>{first->rootViewController().get()});
    EXPECT_EQ(first->parentCoordinator(), root());
    EXPECT_TRUE(navigation_->lastStackChangeAnimated());
    EXPECT_TRUE(hasCloseButton(*first));
    EXPECT_FALSE(first->viewController()->enableSwipeBackGesture());
}

TEST_F(StepNavigatorTest, AScreenAskingOverTheStackPushesTheNextOneWithItsOwnHeight) {
    // The two heights differ on purpose: the sheet says fullScreen, the first screen prefers
    // reduced. The second screen is built with reduced, which can only have come from the first.
    sheet_->height = SlideUpScale::fullScreen;
    screens_.setOptions({.preferredScale = PreferredScale::fixed(SlideUpScale::reduced)});
    auto first = show(Step(Module::profile));
    // Options apply to screens built from here on. The first screen keeps its reduced height,
    // while the second gets back navigation and no preference of its own.
    screens_.setOptions({.canHaveBackNavigation = true});

    auto second = show(Step(Module::card, "list"), first);

    ASSERT_TRUE(second);
    EXPECT_EQ(stack(), (std::vector<const platform::ui::ViewController*>{
                           first->rootViewController().get(), second->rootViewController().get()}));
    EXPECT_EQ(second->parentCoordinator(), first);
    EXPECT_EQ(screens_.builds().back().scale, SlideUpScale::reduced)
        << "the asking screen tells the height, not the sheet";
    // With a screen beneath it and back navigation allowed, the second screen is left by going
    // back, so the close button is absent and the swipe is on.
    EXPECT_FALSE(hasCloseButton(*second));
    EXPECT_TRUE(second->viewController()->enableSwipeBackGesture());
}

TEST_F(StepNavigatorTest, AViewControllerAskingGetsTheScreenWithTheCloseButtonAndTheSheetsHeight) {
    sheet_->height = SlideUpScale::reduced;
    show(Step(Module::profile));
    // Set after the first screen is built, so it concerns the pin screen alone. That screen
    // prefers fullScreen yet is built with the sheet's reduced height, and it allows back
    // navigation yet gets the close button, because the asker is no coordinator.
    screens_.setOptions({.preferredScale = PreferredScale::fixed(SlideUpScale::fullScreen),
                         .canHaveBackNavigation = true});
    auto asking = std::make_shared<AskingController>();

    go(Step(Module::pin), asking);

    ASSERT_EQ(asking->pushed.size(), 1u) << "the asking screen decides how to show it";
    auto screen = screens_.lastScreen();
    EXPECT_EQ(asking->pushed[0], screen);
    EXPECT_EQ(screens_.builds().back().scale, SlideUpScale::reduced);
    EXPECT_TRUE(hasCloseButton(*screen));
    EXPECT_FALSE(screen->viewController()->enableSwipeBackGesture());
}

TEST_F(StepNavigatorTest, OnlyClearTopTrueReplacesTheStackWithARootThatCanBeClosed) {
    struct Case {
        const char* clearTop;
        bool replaces;
    };
    // The flag is compared as exact text: "true" replaces the stack, while "yes" and "TRUE" are
    // ignored and the step becomes an ordinary push.
    for (const auto& c : {Case{"true", true}, Case{"yes", false}, Case{"TRUE", false}}) {
        SCOPED_TRACE(c.clearTop);
        start(everything());
        screens_.setOptions({.canHaveBackNavigation = true});
        auto first = show(Step(Module::profile));
        auto second = show(Step(Module::card, "list"), first);
        // Weak pointers watch whether the replaced screens are really released. The local shared
        // pointers have to go first, or they would keep the screens alive: first at once, second
        // only after the step, which needs it as the asking screen.
        std::weak_ptr<TestScreenCoordinator> weakFirst = first, weakSecond = second;
        first.reset();

        auto top =
            show(Step(Module::installments, std::nullopt, {{"clearTop", c.clearTop}}), second);
        second.reset();

        ASSERT_TRUE(top);
        if (c.replaces) {
            EXPECT_EQ(stack(), std::vector<const platform::ui::ViewController*>{
                                   top->rootViewController().get()});
            EXPECT_EQ(top->parentCoordinator(), root());
            EXPECT_TRUE(hasCloseButton(*top)) << "nothing is behind the new root";
            EXPECT_FALSE(top->viewController()->enableSwipeBackGesture());
            EXPECT_TRUE(weakFirst.expired());
            EXPECT_TRUE(weakSecond.expired());
        } else {
            // The ignored flag leaves first, second and top on the stack. Since the stack still
            // holds second, lock() below gives a live coordinator to compare with the parent.
            EXPECT_EQ(stack().size(), 3u);
            EXPECT_EQ(top->parentCoordinator(), weakSecond.lock());
            EXPECT_FALSE(hasCloseButton(*top));
        }
    }
}

TEST_F(StepNavigatorTest, ShouldAnimateBackPushesWithoutAnimationSlidingInFromTheLeft) {
    auto first = show(Step(Module::profile));

    // The animated argument is true, yet the stack change is expected to be unanimated: the flag
    // wins, and the movement comes from the separate transition checked below.
    go(Step(Module::pin, std::nullopt, {{"shouldAnimateback", "true"}}), first, true);

    EXPECT_EQ(stack().size(), 2u);
    EXPECT_FALSE(navigation_->lastStackChangeAnimated());
    auto transition = navigation_->lastStackChangeTransition();
    ASSERT_TRUE(transition);
    EXPECT_EQ(transition->subtype(), platform::ui::Transition::Subtype::fromLeft);

    // Without the flag (or with any other text) the push is the standard one.
    go(Step(Module::reset, std::nullopt, {{"shouldAnimateBack", "true"}}), screens_.lastScreen(),
       true);
    // Keys match by exact spelling. "shouldAnimateBack" with a capital B is not the flag
    // "shouldAnimateback", so this step slides in normally, and the transition of the previous
    // push must not linger.
    EXPECT_EQ(stack().size(), 3u);
    EXPECT_TRUE(navigation_->lastStackChangeAnimated());
    EXPECT_FALSE(navigation_->lastStackChangeTransition());
}

TEST_F(StepNavigatorTest, AStepAskedForByAScreenThatHasLeftTheFlowChangesNothing) {
    auto first = show(Step(Module::profile));
    auto popped = show(Step(Module::card, "list"), first);
    // Takes the card screen off the stack while the local pointer keeps its coordinator alive. The
    // cases thus ask on behalf of a screen that still exists but no longer belongs to the flow.
    root()->popLast(true);
    time_.advance(NavigationController::kTransitionDuration);
    // A screen of another flow was never in this one's tree.
    StepNavigator otherFlow(delegate_, everything());
    auto stranger =
        *TestScreenCoordinator::make(Step(Module::profile), *everything(), std::nullopt);
    // Gives the stranger a real place in a tree, so it is refused for belonging to another flow
    // and not for having no parent. The other flow is built directly, which leaves navigator()
    // pointing at the first one.
    otherFlow.navigationCoordinator()->push(stranger, nullptr, false, {});
    time_.runUntilIdle();

    struct Case {
        const char* name;
        std::shared_ptr<Coordinator> asking;
        StepContext flags;
    };
    const Case cases[] = {
        {"popped screen", popped, {}},
        {"popped screen, backwards", popped, {{"shouldAnimateback", "true"}}},
        {"popped screen, new root", popped, {{"clearTop", "true"}}},
        {"screen of another flow", stranger, {{"shouldAnimateback", "true"}}},
    };
    const auto shown = stack();
    // Counted after the screens above are made, so a later difference could only come from a
    // refused step.
    const auto builds = screens_.builds().size();
    auto& bar = navigation_->navigationBar();
    // An opaque bar serves as a marker. Displaying a step makes the bar transparent before the
    // screen is built, so a bar that is still opaque shows the step was refused before that point.
    bar.setTranslucent(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_->lines.clear();
        auto context = c.flags;
        // A recognisable personal value. The log line may name the module and the endpoint, but
        // this number must not turn up in it.
        context["phone"] = "+5511987654321";

        go(Step(Module::pin, "register", context), c.asking);

        EXPECT_EQ(stack(), shown);
        EXPECT_EQ(screens_.builds().size(), builds);
        EXPECT_FALSE(bar.isTranslucent()) << "the shown screen keeps its bar";
        EXPECT_TRUE(delegate_->calls.empty());
        // A refused step is reported by exactly one debug line and not through the delegate, since
        // the flow itself goes on.
        ASSERT_EQ(log_->lines.size(), 1u);
        EXPECT_EQ(log_->lines[0].first, LogLevel::debug);
        EXPECT_NE(log_->lines[0].second.find("module pin, endpoint register"), std::string::npos);
        EXPECT_EQ(log_->lines[0].second.find("5511987654321"), std::string::npos)
            << "no context value";
    }

    // The next change is the usual push: no transition was left behind.
    go(Step(Module::reset), first);
    EXPECT_EQ(stack().size(), 2u);
    EXPECT_TRUE(navigation_->lastStackChangeAnimated());
    EXPECT_FALSE(navigation_->lastStackChangeTransition());
}

TEST_F(StepNavigatorTest, TheLeaveDialogOfAShownScreenCancelsTheFlow) {
    auto screen = show(Step(Module::profile));
    auto close = screen->rootViewController()->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(close);

    ASSERT_TRUE(driver_.tap(*close));
    // The dialog has to finish appearing before it is searched and tapped. Tapping the close
    // button alone does not end the flow.
    time_.advance(kModalTransitionDuration);
    ASSERT_TRUE(driver_.find<MessageView>());
    // In this dialog the button titled cancelSecondaryButtonTitle is the one that confirms
    // leaving: tapping it is what brings "cancel" to the delegate.
    ASSERT_TRUE(driver_.tap(Localization::cancelSecondaryButtonTitle()));
    time_.advance(kModalTransitionDuration);

    EXPECT_EQ(delegate_->calls, std::vector<std::string>{"cancel"});
    EXPECT_FALSE(driver_.find<MessageView>());
}

TEST_F(StepNavigatorTest, StepsWithoutAScreenGoToTheirHandlers) {
    go(Step(Module::finish));
    EXPECT_EQ(delegate_->calls, std::vector<std::string>{"finish"});

    delegate_->calls.clear();
    go(Step(Module::abort));
    EXPECT_EQ(delegate_->calls, std::vector<std::string>{"abort"});
    ASSERT_TRUE(navigationError(delegate_->lastError));
    EXPECT_EQ(navigationError(delegate_->lastError)->kind(), NavigationError::Kind::abort);

    // Main and logout have handlers of their own: they never reach the module map.
    for (auto module : {Module::main, Module::logout}) {
        SCOPED_TRACE(toString(module));
        // The abort above left a NavigationError here. Without clearing it, the check after the
        // step would find that old error.
        delegate_->lastError = nullptr;
        // A step of these modules that fell through to the module map would come back as
        // unknownModule, so the lack of a NavigationError shows it was handled earlier.
        go(Step(module));
        EXPECT_FALSE(navigationError(delegate_->lastError));
        EXPECT_TRUE(stack().empty());
    }
    EXPECT_TRUE(screens_.builds().empty());
}

TEST_F(StepNavigatorTest, OnASheetTheHostTakesDownNothingMovesAndAScreensStepEndsTheFlow) {
    struct Case {
        const char* name;
        Step step;
        bool whileItSlidesOut; // else once it has gone
        std::vector<std::string> heard;
    };
    // Payment data turns a finish step into an authorization: the delegate hears "authorize
    // tok-1", where a plain finish step is heard as "finish".
    const Step token(Module::finish, "", {{"paymentData", "tok-1"}});
    const Case cases[] = {
        {"a screen's step while the sheet slides out",
         Step(Module::profile),
         true,
         {"sheet taken down"}},
        {"a screen's step once it has gone",
         Step(Module::card, "list"),
         false,
         {"sheet taken down"}},
        {"the opening once it has gone", Step(Module::main), false, {"sheet taken down"}},
        {"a sign-out once it has gone", Step(Module::logout), false, {"sheet taken down"}},
        {"a token while the sheet slides out", token, true, {"authorize tok-1"}},
        {"a token once it has gone", token, false, {"authorize tok-1"}},
        {"an abort with its message while the sheet slides out",
         Step(Module::abort, "", {{"message", "Compra cancelada"}}),
         true,
         {"abort"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(everything());
        auto screen = show(Step(Module::profile));
        auto host = embedInAHostsSheet(navigation_);
        // Taken after the profile screen is built, so the later comparison counts just what the
        // case's step builds.
        const auto built = screens_.builds().size();
        delegate_->calls.clear();

        host.root->dismiss(true);
        if (!c.whileItSlidesOut)
            time_.advance(kModalTransitionDuration);
        // Calls the navigator directly because go() would advance the time, and the sheet could
        // then be gone before the check for a waiting step.
        navigator().navigate(c.step, screen, true);
        time_.runUntilIdle();
        // An abort is heard at once even while the sheet slides out; other steps are held back
        // until it has gone. A token sent during the slide gives no call here and "authorize
        // tok-1" after the next advance, while one sent afterwards is heard right away.
        const bool waits = c.whileItSlidesOut && c.step.module != Module::abort;
        EXPECT_EQ(delegate_->calls.empty(), waits) << "a step waits until the sheet has gone";
        // Long enough for the slide to end and for a push to follow it, so a screen shown late by
        // mistake would still be noticed.
        time_.advance(kModalTransitionDuration + NavigationController::kTransitionDuration);

        EXPECT_EQ(delegate_->calls, c.heard);
        EXPECT_EQ(screens_.builds().size(), built) << "no screen is built on it";
        EXPECT_TRUE(server_.session->requests().empty()) << "no request starts";
        EXPECT_FALSE(driver_.visibleAlert());
        // A flow that ended there hears nothing more, not even a token.
        delegate_->calls.clear();
        go(token, screen);
        // The comparison works in both directions. After "sheet taken down" the extra token must
        // stay unheard; after an authorization or an abort it must still reach the delegate.
        EXPECT_EQ(delegate_->calls.empty(),
                  c.heard == std::vector<std::string>{"sheet taken down"});
    }
}

TEST_F(StepNavigatorTest, AStepWhoseScreenCannotBeBuiltAbortsAndLeavesTheSheetAsItWas) {
    auto first = show(Step(Module::profile));
    struct Case {
        Step step;
        NavigationError::Kind error;
    };
    const Case cases[] = {
        {Step(Module::unknown), NavigationError::Kind::unknownModule},
        {Step(Module::main), NavigationError::Kind::unknownModule},
        {Step(Module::card, "remove"), NavigationError::Kind::stepNotFoundInModule},
        {Step(Module::validation, ""), NavigationError::Kind::stepNotFoundInModule},
    };
    auto& bar = navigation_->navigationBar();
    for (const auto& c : cases) {
        SCOPED_TRACE(toString(c.step.module));
        delegate_->calls.clear();
        // The shown screen's pink bar.
        bar.setTranslucent(false);
        bar.setBackgroundImage(platform::ui::Image::make("bg_navbar", {375, 64}));
        bar.setShadowImage(nullptr);

        // Goes straight to displaying, past the handlers that navigate() has for some modules.
        // That is how a main step reaches the module map here and ends as unknownModule.
        navigator().navigateToDisplayable(c.step, first, true);
        time_.advance(NavigationController::kTransitionDuration);

        // Every displayed step makes the bar transparent first.
        EXPECT_TRUE(bar.isTranslucent());
        // Both images must be set, including the shadow that was null before the step; the names
        // below are read through these pointers.
        ASSERT_TRUE(bar.backgroundImage() && bar.shadowImage());
        EXPECT_EQ(bar.backgroundImage()->name(), "");
        EXPECT_EQ(bar.shadowImage()->name(), "");

        EXPECT_EQ(delegate_->calls, std::vector<std::string>{"abort"});
        ASSERT_TRUE(navigationError(delegate_->lastError));
        EXPECT_EQ(navigationError(delegate_->lastError)->kind(), c.error);
        // The abort is only reported. The failed step neither adds a screen nor removes the one
        // that asked.
        EXPECT_EQ(stack(), std::vector<const platform::ui::ViewController*>{
                               first->rootViewController().get()});
    }
}

TEST_F(StepNavigatorTest, AScreenThatDoesNotExistYetAbortsWithStepNotFound) {
    // The real screens come later: with no builder, a known step names no screen.
    std::optional<tessaline::testing::ScreenRegistration> none;
    // A null builder takes the profile screen away and leaves the others in place, as the pin
    // check below shows. It is registered after the test screens so that it overrides theirs.
    none.emplace(ScreenKind::profile, nullptr);
    EXPECT_FALSE(navigator().canBuild(Step(Module::profile)));
    EXPECT_TRUE(navigator().canBuild(Step(Module::pin)));

    go(Step(Module::profile));

    EXPECT_EQ(delegate_->calls, std::vector<std::string>{"abort"});
    ASSERT_TRUE(navigationError(delegate_->lastError));
    EXPECT_EQ(navigationError(delegate_->lastError)->kind(),
              NavigationError::Kind::stepNotFoundInModule);
    EXPECT_TRUE(stack().empty());
}

TEST_F(StepNavigatorTest, AScreenWithoutItsDependenciesAbortsWithTheInjectionError) {
    // The client and the store are enough for the flow to start but not for the profile screen to
    // be built, so the failure comes at the step and not in start().
    auto injector = std::make_shared<DependencyInjector>();
    injector->registerValue(server_.client);
    injector->registerValue(screentest::defaultsStore());
    start(std::move(injector));

    go(Step(Module::profile));

    EXPECT_EQ(delegate_->calls, std::vector<std::string>{"abort"});
    // The injection error reaches the delegate as it is, not wrapped in a NavigationError, so the
    // host can tell a missing dependency from a bad step.
    EXPECT_TRUE(dynamic_cast<const InjectionError*>(delegate_->lastError.get()));
    EXPECT_TRUE(stack().empty());
}

TEST_F(StepNavigatorTest, TheModuleMapPicksTheScreenByModuleAndEndpoint) {
    sheet_->height = SlideUpScale::reduced;
    using E = std::optional<std::string>;
    struct Case {
        Module module;
        E endpoint;
        std::optional<ScreenKind> screen;              // none: stepNotFoundInModule
        std::optional<std::string> url = std::nullopt; // none: the step's context unchanged
    };
    // The kit's pages before the kit is started.
    WebPages::resetForTesting();
    const std::string web = Settings::current().homologationWebURL;
    // Endpoints match by exact text: "code" gives the code screen, "Code" gives none. Modules such
    // as profile and installments accept any endpoint. A module that has screens but does not know
    // the endpoint fails with stepNotFoundInModule, not unknownModule.
    const Case cases[] = {
        {Module::welcome, std::nullopt, ScreenKind::welcome},
        {Module::welcome, "anything", ScreenKind::welcome},
        {Module::login, std::nullopt, ScreenKind::onboarding},
        {Module::login, "", ScreenKind::onboarding},
        {Module::login, "return", ScreenKind::welcome},
        {Module::login, "welcome", std::nullopt},
        {Module::validation, std::nullopt, ScreenKind::inputPhone},
        {Module::validation, "phone", ScreenKind::inputPhone},
        {Module::validation, "code", ScreenKind::inputCode},
        {Module::validation, "", std::nullopt},
        {Module::validation, "Code", std::nullopt},
        {Module::profile, "anything", ScreenKind::profile},
        {Module::pin, "", ScreenKind::password},
        {Module::card, std::nullopt, ScreenKind::addCard},
        {Module::card, "", ScreenKind::addCard},
        {Module::card, "add", ScreenKind::addCard},
        {Module::card, "list", ScreenKind::listCards},
        {Module::card, "remove", std::nullopt},
        {Module::device, std::nullopt, ScreenKind::trustDevice},
        {Module::device, "", ScreenKind::trustDevice},
        {Module::device, "trust", ScreenKind::trustDevice},
        {Module::device, "untrust", std::nullopt},
        {Module::finalize, std::nullopt, ScreenKind::finalize},
        {Module::finalize, "", ScreenKind::finalize},
        {Module::finalize, "confirmation", ScreenKind::finalizeConfirmation},
        {Module::finalize, "oneclick", ScreenKind::oneClick},
        {Module::finalize, "unknown", std::nullopt},
        {Module::finalize, "finalize", std::nullopt},
        {Module::installments, "x", ScreenKind::installments},
        {Module::reset, std::nullopt, ScreenKind::resetInputVerification},
        {Module::terms, std::nullopt, ScreenKind::webView, web + "terms"},
        {Module::privacy, "x", ScreenKind::webView, web + "terms#privacy-policy"},
        {Module::help, std::nullopt, ScreenKind::webView, web + "suporte?url=https://example.com/"},
        {Module::webview, "", ScreenKind::webView},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(toString(c.module)) + " " + c.endpoint.value_or("(absent)"));
        const auto builds = screens_.builds().size();
        const auto reads = sheet_->reads;
        // Each step carries a url, to show what becomes of it: terms and privacy replace it by
        // their own address, help passes it on as a query, and webview keeps it unchanged.
        const Step step(c.module, c.endpoint, {{"url", "https://example.com/"}});

        // The question takes the building's own decision, and builds and reads nothing.
        EXPECT_EQ(navigator().canBuild(step), c.screen.has_value());
        EXPECT_EQ(screens_.builds().size(), builds);
        EXPECT_EQ(sheet_->reads, reads);
        // Asks for the coordinator alone. Nothing is pushed and a failure comes back as the
        // result's error, so the loop can go through the whole table on one flow.
        auto built = navigator().coordinator(step, *sheet_);

        if (!c.screen) {
            ASSERT_FALSE(built);
            ASSERT_TRUE(navigationError(built.error()));
            EXPECT_EQ(navigationError(built.error())->kind(),
                      NavigationError::Kind::stepNotFoundInModule);
            EXPECT_EQ(screens_.builds().size(), builds);
            continue;
        }
        ASSERT_TRUE(built);
        ASSERT_EQ(screens_.builds().size(), builds + 1);
        const auto& build = screens_.builds().back();
        EXPECT_EQ(build.kind, *c.screen);
        // The build record holds its coordinator weakly; the lock succeeds because built still
        // owns it.
        EXPECT_EQ(build.coordinator.lock(), *built);
        EXPECT_EQ(build.step.module, c.module);
        EXPECT_EQ(build.step.endpoint, c.endpoint);
        const StepContext context = c.url ? StepContext{{"url", *c.url}} : step.context;
        EXPECT_EQ(build.step.context, context);
        // Onboarding is built without a given height; the other screens in the table receive the
        // sheet's.
        const auto given = c.screen == ScreenKind::onboarding
                               ? std::nullopt
                               : std::optional(SlideUpScale::reduced);
        EXPECT_EQ(build.scale, given);
    }
}

TEST_F(StepNavigatorTest, ModulesWithoutScreensAreUnknownToTheModuleMap) {
    for (auto module :
         {Module::main, Module::finish, Module::abort, Module::logout, Module::unknown}) {
        SCOPED_TRACE(toString(module));
        EXPECT_FALSE(navigator().canBuild(Step(module, "")));
        // Finish and abort are valid steps for navigate(), yet here they fail like the unknown
        // module: the map knows only modules that have screens. The error says unknownModule
        // whatever the endpoint.
        auto built = navigator().coordinator(Step(module, ""), *sheet_);
        ASSERT_FALSE(built);
        ASSERT_TRUE(navigationError(built.error()));
        EXPECT_EQ(navigationError(built.error())->kind(), NavigationError::Kind::unknownModule);
    }
    EXPECT_TRUE(screens_.builds().empty());
}

TEST(NavigationErrorTest, CasesAreCodedInOrderAndCompareByCase) {
    using Kind = NavigationError::Kind;
    // Both arrays follow the declared order, since the index is also the expected code: abort is
    // 2. A new case needs an entry in each array and a new bound in the loop and the modulo.
    const Kind kinds[] = {Kind::stepNotFoundInModule, Kind::unknownModule, Kind::abort,
                          Kind::missingFinalizeParameter};
    const char* names[] = {"stepNotFoundInModule", "unknownModule", "abort",
                           "missingFinalizeParameter"};
    for (int i = 0; i < 4; ++i) {
        NavigationError error(kinds[i]);
        EXPECT_EQ(error.code(), i);
        EXPECT_EQ(error.description(), names[i]);
        EXPECT_EQ(error, NavigationError(kinds[i]));
        // Equal errors must hash alike to work as keys in unordered containers.
        EXPECT_EQ(std::hash<NavigationError>{}(error),
                  std::hash<NavigationError>{}(NavigationError(kinds[i])));
        // Compares with the next kind, wrapping from 3 back to 0, so equality cannot pass by
        // always answering true.
        EXPECT_FALSE(error == NavigationError(kinds[(i + 1) % 4]));
    }
}

} // namespace
} // namespace tessaline::sheettest
