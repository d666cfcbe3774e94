/*
 * Checks an information screen that has a help button in its navigation bar and a footer linking
 * to the terms and privacy pages: what it logs, which dialog it asks for and which steps it passes
 * on. The first group of tests runs the screen alone, with one recorder acting as both its flow
 * and its dialog presenter, so a single log shows the order of calls. The second group puts the
 * same screen into a running flow with locally served pages and follows taps through to the loaded
 * web page. Steps are compared through their StepParser text, the form in which the help page also
 * receives the screen's step.
 */
#include "analytics/AnalyticsTestSupport.hpp"
#include "support/ScreenTestSupport.hpp"
#include "support/SheetTestSupport.hpp"
#include "support/WebPageTestSupport.hpp"

#include "analytics/events/ScreenInteractionEvents.hpp"
#include "flow/base/InfoDisplayerViewController.hpp"
#include "flow/base/InfoViewConfiguration.hpp"
#include "foundation/step/StepParser.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/message/MessageView.hpp"

#include <tessaline/platform/URLComponents.hpp>
#include <tessaline/platform/ui/PresentationController.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessaline::sheettest {
namespace {

using platform::ui::kModalTransitionDuration;
using screentest::ScreenViewModel;
using tessaline::testing::RecordedAnalytics;

/// An info-displaying screen with the terms footer pinned to its bottom.
class FooterScreen : public InfoDisplayerViewController<ScreenViewModel> {
public:
    using InfoDisplayerViewController::InfoDisplayerViewController;

    void loadView() override {
        auto view = platform::ui::View::create();
        setTermsFooter(*view, footer);
        // shared_from_this works once a shared_ptr owns the screen, so this cannot move to the
        // constructor. The screen owns the footer, and the footer must not keep the screen alive
        // in return: a later test drops the screen and expects it to be gone.
        footer->setDelegate(std::static_pointer_cast<FooterScreen>(shared_from_this()));
        setView(std::move(view));
    }

    // Created with the screen, before its view loads, and public so that tests can tap its links
    // directly.
    std::shared_ptr<TermsFooterView> footer = TermsFooterView::create();
};

/// Records what a screen asks of its flow and of its dialog presenter, in one log.
class Recorder : public Navigatable, public MessageDelegate {
public:
    // Writes the step as text and adds " animated" for an animated move, so one string comparison
    // covers both. The step itself is kept too, for tests that look at its fields.
    void next(const Step& step, bool animated) override {
        log.push_back("next " + StepParser::deParse(step) + (animated ? " animated" : ""));
        steps.push_back(step);
    }
    void back() override { log.push_back("back"); }
    void finish() override { log.push_back("finish"); }
    void abort(ErrorPtr) override { log.push_back("abort"); }
    void push(const Presentable&, bool) override { log.push_back("push"); }
    void present(const Presentable&, bool, std::function<void()>) override {
        log.push_back("present");
    }
    // The actions are kept instead of run, so a test can press a dialog button whenever it likes,
    // even after the screen has gone. A second dialog replaces the kept configuration and actions
    // of the first.
    void presentMessage(std::shared_ptr<const MessageViewConfiguration> configuration,
                        std::function<void()> positiveAction,
                        std::function<void()> neutralAction) override {
        log.push_back("message");
        shown = std::move(configuration);
        positive = std::move(positiveAction);
        neutral = std::move(neutralAction);
    }
    void dismissMessage() override { log.push_back("dismiss message"); }
    void presentError(ErrorPtr, std::function<void()>) override { log.push_back("error"); }

    // Flow calls and dialog calls go into the same list, which is what lets a test check that the
    // move comes before the dialog closes.
    std::vector<std::string> log;
    std::vector<Step> steps;
    std::shared_ptr<const MessageViewConfiguration> shown;
    std::function<void()> positive;
    std::function<void()> neutral;
};

/// A screen on its own, its flow and dialogs recorded.
class InfoDisplayerTest : public SheetTest {
protected:
    std::shared_ptr<FooterScreen> makeScreen(const Step& step) {
        auto viewModel = std::make_shared<ScreenViewModel>(step, client_.client,
                                                           screentest::defaultsStore(), purchase_);
        auto screen = makeViewController<FooterScreen>(std::move(viewModel));
        screen->setDelegate(recorder_);
        screen->setMessageDelegate(recorder_);
        // Called for its effect: it makes the screen load its view, and loadView is where the
        // footer gets its delegate. Without it, footer taps would reach nobody.
        screen->view();
        return screen;
    }
    // ASSERT_TRUE requires a function returning void and ends just this helper, so the calling
    // test carries on after a failure here. Tests that run a recorded action directly after a tap
    // mostly assert first that it was recorded.
    static void tapHelp(FooterScreen& screen) {
        auto button = screen.navigationItem().rightBarButtonItem();
        ASSERT_TRUE(button);
        button->perform();
    }

    tessaline::testing::TemporaryStores stores_;
    screentest::ScriptedClient client_;
    PaymentContext purchase_ = screentest::purchase("user-1");
    std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
    RecordedAnalytics analytics_;
};

// The context value holds spaces and an ampersand on purpose. This step's text later travels as
// one value inside a page address, where an ampersand left unescaped would split it in two.
const Step kScreenStep(Module::profile, "edit", {{"mode", "sign up & more"}});

TEST_F(InfoDisplayerTest, EveryTapOnTheHelpButtonIsLoggedAndOffersTheHelpDialog) {
    auto screen = makeScreen(kScreenStep);
    auto button = screen->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->image());
    EXPECT_EQ(button->image()->name(), "icoInfoNavbar");
    EXPECT_EQ(button->style(), platform::ui::BarButtonItem::Style::plain);

    // Two taps in a row show that neither the logging nor the dialog is limited to the first one:
    // two events and two messages are expected.
    tapHelp(*screen);
    tapHelp(*screen);

    EXPECT_EQ(analytics_.names(), (std::vector<std::string>(2, "Learn More Button Clicked")));
    auto event = analytics_.last<LearnMoreButtonClickedAnalyticsEvent>();
    ASSERT_TRUE(event && event->origin);
    EXPECT_EQ(StepParser::deParse(*event->origin), StepParser::deParse(kScreenStep));
    EXPECT_EQ(event->paymentContext.paymentRequest, purchase_.paymentRequest);
    EXPECT_EQ(event->paymentContext.marketplaceId, "marketplace-1");

    EXPECT_EQ(recorder_->log, (std::vector<std::string>{"message", "message"}));
    // The recorder knows just the general message type; the cast checks that the dialog was
    // configured with the info kind. After two taps this is the second dialog's configuration.
    auto shown = std::dynamic_pointer_cast<const InfoViewConfiguration>(recorder_->shown);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title(), Localization::infoDisplayerModalTitle());
    EXPECT_EQ(shown->body().string(), Localization::infoDisplayerModalBody());
    EXPECT_EQ(shown->primaryButtonTitle(), Localization::infoDisplayerModalPrimaryButtonTitle());
    EXPECT_EQ(shown->secondaryButtonTitle(),
              Localization::infoDisplayerModalSecondaryButtonTitle());
    EXPECT_EQ(shown->primaryButtonLoading(), "");
    EXPECT_EQ(shown->primaryButtonSuccess(), "");
    ASSERT_TRUE(shown->image());
    EXPECT_EQ(shown->image()->name(), "icoDuvidas");
}

TEST_F(InfoDisplayerTest, TheDialogsPositiveButtonMovesToTheHelpStepThenClosesTheDialog) {
    auto screen = makeScreen(kScreenStep);
    tapHelp(*screen);
    ASSERT_TRUE(recorder_->positive);

    recorder_->positive();

    ASSERT_EQ(recorder_->steps.size(), 1u);
    // The help step names no endpoint and carries the screen's own step, as text, under "from".
    const auto& help = recorder_->steps[0];
    EXPECT_EQ(help.module, Module::help);
    EXPECT_EQ(help.endpoint, std::nullopt);
    EXPECT_EQ(help.context, (StepContext{{"from", StepParser::deParse(kScreenStep)}}));
    // The expected entry is built from the recorded step itself, so this comparison is about order
    // and animation: the move is requested first and the dialog dismissed second. What the step
    // holds is checked above.
    EXPECT_EQ(recorder_->log, (std::vector<std::string>{
                                  "message", "next " + StepParser::deParse(help) + " animated",
                                  "dismiss message"}));
}

TEST_F(InfoDisplayerTest, TheDialogsNeutralButtonOnlyClosesTheDialog) {
    auto screen = makeScreen(kScreenStep);
    tapHelp(*screen);
    ASSERT_TRUE(recorder_->neutral);

    recorder_->neutral();

    EXPECT_EQ(recorder_->log, (std::vector<std::string>{"message", "dismiss message"}));
}

TEST_F(InfoDisplayerTest, WithoutACoordinatorTheTapsAreLoggedAndNothingElseHappens) {
    auto screen = makeScreen(kScreenStep);
    // makeScreen has already attached the recorder, so both delegates are removed afterwards. The
    // recorder stays alive in the fixture, and its empty log shows that nothing reached it.
    screen->setDelegate({});
    screen->setMessageDelegate({});

    tapHelp(*screen);
    screen->footer->termsButtonTouched();
    screen->footer->policyButtonTouched();

    // Logging does not depend on a delegate: the three taps are recorded in the order they were
    // made.
    EXPECT_EQ(analytics_.names(),
              (std::vector<std::string>{"Learn More Button Clicked", "Terms Button Clicked",
                                        "Privacy Policy Button Clicked"}));
    EXPECT_TRUE(recorder_->log.empty());
}

TEST_F(InfoDisplayerTest, TheDialogsButtonsDoNothingOnceTheScreenHasGone) {
    auto screen = makeScreen(kScreenStep);
    tapHelp(*screen);
    // The recorder still holds both dialog actions at this point, so an expired pointer proves
    // that they do not own the screen. Had they captured it strongly, it would live on and the
    // calls below would test nothing.
    std::weak_ptr<FooterScreen> gone = screen;
    screen.reset();
    ASSERT_TRUE(gone.expired());

    // The actions must remain callable without their screen. The log keeps its single entry from
    // opening the dialog, with no step and no dismissal added.
    recorder_->positive();
    recorder_->neutral();

    EXPECT_EQ(recorder_->log, (std::vector<std::string>{"message"}));
}

TEST_F(InfoDisplayerTest, TheFootersLinksAreLoggedAndOpenTheirPagesWithAnEmptyContext) {
    struct Case {
        std::function<void(TermsFooterView&)> tap;
        // The expected event, built from the same step and purchase as the screen's. Its name and
        // formatted parameters are compared with those of the logged one.
        std::shared_ptr<const AnalyticsEvent> event;
        Module page;
    };
    const Case cases[] = {
        {[](TermsFooterView& footer) { footer.termsButtonTouched(); },
         std::make_shared<TermsButtonClickedAnalyticsEvent>(kScreenStep, purchase_), Module::terms},
        {[](TermsFooterView& footer) { footer.policyButtonTouched(); },
         std::make_shared<PrivacyPolicyButtonClickedAnalyticsEvent>(kScreenStep, purchase_),
         Module::privacy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event->name());
        // Has to come before makeScreen, which hands the current recorder to the new screen. A
        // fresh one starts each case with an empty log, so exactly one step can be expected.
        recorder_ = std::make_shared<Recorder>();
        auto screen = makeScreen(kScreenStep);
        // The analytics record runs on through both cases, so the tap is measured as one event
        // more than before. Counting after makeScreen leaves out anything logged while the screen
        // was being set up.
        const auto logged = analytics_.events().size();

        c.tap(*screen->footer);

        ASSERT_EQ(analytics_.events().size(), logged + 1);
        EXPECT_EQ(analytics_.names().back(), c.event->name());
        EXPECT_EQ(analytics_.events().back()->formattedParameters(),
                  c.event->formattedParameters());
        ASSERT_EQ(recorder_->steps.size(), 1u);
        EXPECT_EQ(recorder_->steps[0].module, c.page);
        EXPECT_EQ(recorder_->steps[0].endpoint, std::nullopt);
        // Unlike the help step, which carries the originating step under "from", the footer's
        // steps take no context along.
        EXPECT_TRUE(recorder_->steps[0].context.empty());
        EXPECT_EQ(recorder_->log.size(), 1u);
        EXPECT_TRUE(recorder_->log[0].ends_with(" animated"));
    }
}

/// The screen above as the profile step's screen of a running flow, whose help, terms and
/// privacy pages are served on 127.0.0.1.
class InfoDisplayerFlowTest : public WebViewScreenTest {
protected:
    class Coordinator : public NavigatableCoordinator<FooterScreen, ScreenViewModel> {
    public:
        using NavigatableCoordinator::NavigatableCoordinator;
    };

    void SetUp() override {
        WebViewScreenTest::SetUp();
        // Two routes serve three links: the privacy link opens the terms page with a fragment, and
        // a fragment is not part of the request sent to the server.
        pages_.on("GET", "site/terms", page("Terms"));
        pages_.on("GET", "site/suporte", page("Help"));
    }

    // Null when another kind of screen is on top, which is why the tests assert the result before
    // using it.
    std::shared_ptr<FooterScreen> topInfoScreen() const {
        return std::dynamic_pointer_cast<FooterScreen>(navigation_->viewControllers().back());
    }
    /// The web page on top once it has arrived.
    std::shared_ptr<WebViewCoordinator> arrivedPage() {
        // The push has to finish on the virtual clock before the top screen is looked up; settle
        // then waits for the page itself. The result is null if the top is not a web page.
        time_.advance(platform::ui::NavigationController::kTransitionDuration);
        auto page = topScreen();
        if (page) {
            // An EXPECT rather than an ASSERT, because ASSERT cannot be used in a function that
            // returns a value.
            EXPECT_TRUE(settle(*page));
        }
        return page;
    }

    // Points the site's pages at the local server for as long as the fixture lives. The base
    // class's members are constructed before this one, so pages_ can already give its address
    // here.
    tessaline::testing::SettingsOverride site_{
        withWebRoots(kPublicRoot, pages_.baseURL() + "site/")};
    // Makes steps for the profile module open the footer screen, which is why kScreenStep names
    // that module. Both outcomes are passed on by hand: an error is wrapped again, and a
    // coordinator is returned as the ScreenResult.
    tessaline::testing::ScreenRegistration profile_{
        ScreenKind::profile,
        [](const Step& step, const Injector& injector,
           std::optional<SlideUpScale> scale) -> ScreenResult {
            auto made = Coordinator::create<Coordinator>(step, injector, scale);
            if (!made)
                return std::unexpected(made.error());
            return *made;
        }};
    RecordedAnalytics analytics_;
};

TEST_F(InfoDisplayerFlowTest, TheHelpDialogOpensTheHelpPageFromTheScreensOwnStep) {
    go(kScreenStep);
    auto screen = topInfoScreen();
    ASSERT_TRUE(screen);

    ASSERT_TRUE(driver_.tap(*screen->navigationItem().rightBarButtonItem()));
    // The dialog is looked up after its opening transition has run on the virtual clock.
    time_.advance(kModalTransitionDuration);
    auto dialog = driver_.find<MessageView>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleLabel()->text(), Localization::infoDisplayerModalTitle());

    ASSERT_TRUE(driver_.tap(*dialog->positiveButton()));
    auto help = arrivedPage();
    ASSERT_TRUE(help);
    // The move to the help page is requested before the dialog is dismissed, so the closing
    // transition gets time of its own before the dialog is expected to be gone.
    time_.advance(kModalTransitionDuration);
    EXPECT_FALSE(driver_.find<MessageView>()) << "the dialog has closed";

    // The page's address carries the screen's step text, query included, as its one value.
    auto address = viewOf(*help).webview()->url();
    ASSERT_TRUE(address);
    // rfind with position 0 returns 0 just when the address starts with this text. The question
    // mark is part of it, so the query must follow the path directly.
    EXPECT_EQ(address->absoluteString().rfind(pages_.baseURL() + "site/suporte?", 0), 0u)
        << address->absoluteString();
    // Reading the items undoes the percent escapes, so the value can be compared with the plain
    // step text. An ampersand left unescaped would have given a second item.
    const auto items = platform::URLComponents(*address).queryItems();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ(items->front().name, "from");
    EXPECT_EQ(items->front().value, StepParser::deParse(kScreenStep));
    EXPECT_EQ(analytics_.names(), std::vector<std::string>{"Learn More Button Clicked"});
}

TEST_F(InfoDisplayerFlowTest, TheFootersLinksOpenTheTermsAndPrivacyPages) {
    go(kScreenStep);
    auto screen = topInfoScreen();
    ASSERT_TRUE(screen);

    ASSERT_TRUE(driver_.tap(*screen->footer->termsButton()));
    auto terms = arrivedPage();
    ASSERT_TRUE(terms);
    EXPECT_EQ(viewOf(*terms).webview()->url()->absoluteString(), pages_.baseURL() + "site/terms");
    EXPECT_EQ(viewOf(*terms).webview()->documentText(), "<html><body>Terms</body></html>");

    auto back = terms->viewController()->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(back);
    ASSERT_TRUE(driver_.tap(*back));
    time_.advance(platform::ui::NavigationController::kTransitionDuration);
    // Compares the pointers: going back must reveal the same screen object, not a newly built one,
    // since its footer is tapped again below.
    ASSERT_EQ(topInfoScreen(), screen);

    ASSERT_TRUE(driver_.tap(*screen->footer->privacyButton()));
    auto privacy = arrivedPage();
    ASSERT_TRUE(privacy);
    EXPECT_EQ(viewOf(*privacy).webview()->url()->absoluteString(),
              pages_.baseURL() + "site/terms#privacy-policy");

    // The footer links are logged in the order they were tapped, and neither loading the pages nor
    // going back adds an event.
    EXPECT_EQ(analytics_.names(),
              (std::vector<std::string>{"Terms Button Clicked", "Privacy Policy Button Clicked"}));
}

} // namespace
} // namespace tessaline::sheettest
