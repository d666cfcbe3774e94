/*
 * Opens web pages served by a local fake server in the kit's web view screen, and checks what the
 * buyer sees, which tapped links move the payment flow and which failures raise an alert. Tests
 * register answers in pages_, open a step with go or open, and tap links through driver_ by their
 * visible text. Page loads are awaited with settle, while transitions and alerts run on time_ and
 * need an explicit advance. screens_.builds() records the test screens the flow has built, so an
 * empty list shows that no link moved it. Several tests loop over a table of cases within one
 * flow, so stacks and counts are read again before the tap under test.
 */
#include "support/WebPageTestSupport.hpp"

#include "foundation/logger/Log.hpp"

#include <chrono>
#include <future>

#include <tessaline/LogDestination.hpp>
#include <tessaline/ZembrioPayLogger.hpp>
#include <tessaline/platform/TestHooks.hpp>
#include <tessaline/platform/net/URLRequest.hpp>

namespace tessaline::sheettest {
namespace {

using platform::ui::NavigationController;
using platform::web::NavigationActionPolicy;
using platform::web::NavigationType;
using platform::web::WebView;
using tessaline::testing::FakeServer;

// Neither argument is escaped, so both must be valid HTML as they stand. The text is also the
// handle that driver_.activateLink looks for, which is why the links on one page carry different
// texts.
std::string link(const std::string& href, const std::string& text) {
    return "<a href=\"" + href + "\">" + text + "</a>";
}

/// The kit's warnings, while it lives.
class CapturedWarnings {
public:
    // destination_ is built by its member initialiser before this body runs, so the logger is
    // handed a live recorder. Warnings logged before this point are not in the list.
    CapturedWarnings() { ZembrioPayLogger::shared().setDestinations({destination_}); }
    // The logger is shared by the whole process, so it is reset here; otherwise the recorder would
    // stay installed for the tests that run later.
    ~CapturedWarnings() { resetLoggerForTesting(); }
    // A copy would reset the shared logger in its own destructor while the original was still
    // capturing, so copying is ruled out.
    CapturedWarnings(const CapturedWarnings&) = delete;
    CapturedWarnings& operator=(const CapturedWarnings&) = delete;

    // Returned by mutable reference so that a test can clear the list between taps and count just
    // what the next tap logs.
    std::vector<std::string>& lines() { return destination_->lines; }

private:
    // Keeps messages whose level is exactly warning and drops the rest, so a count of lines is not
    // disturbed by other logging. The second level argument is ignored.
    struct Destination : LogDestination {
        void log(const std::string& message, LogLevel level, LogLevel) override {
            if (level == LogLevel::warning)
                lines.push_back(message);
        }
        std::vector<std::string> lines;
    };
    // Shared ownership, because the logger's destinations and lines() both need the recorder.
    std::shared_ptr<Destination> destination_ = std::make_shared<Destination>();
};

// Holds the server's answer behind a gate, so the loading state can be checked for as long as
// needed and not raced against a fast local load.
TEST_F(WebViewScreenTest, TheLoadingViewShowsUntilThePageArrivesThenThePage) {
    auto gate = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = gate->get_future().share();
    // The handler captures a shared_future because it can be copied, which a promise cannot. The
    // wait has a limit so that a stuck test cannot block the server for good; an early return from
    // the test also ends it, since destroying the unset promise makes the future ready.
    pages_.on("GET", "slow", [released](const FakeServer::RecordedRequest&) {
        released.wait_for(std::chrono::seconds(10));
        return page("At last");
    });

    // go leaves the page still loading, which is the state the next checks are about.
    go(webviewStep(address("slow")));
    auto screen = topScreen();
    ASSERT_TRUE(screen) << "the built-in builder, with no registration";
    auto& view = viewOf(*screen);
    EXPECT_FALSE(view.loading()->isHidden());
    EXPECT_TRUE(view.webview()->isHidden());
    EXPECT_TRUE(view.webview()->isLoading());
    // The dump leaves out hidden views: LoadingView is in it now and must be gone once the page
    // shows.
    EXPECT_NE(driver_.dump().find("LoadingView"), std::string::npos) << driver_.dump();

    // From here the server may answer. The checks above must come before this line, as the page
    // could arrive at any moment after it.
    gate->set_value();
    ASSERT_TRUE(settle(*screen));
    EXPECT_TRUE(showsPage(*screen));
    // The document text is the raw markup, with the html and body tags that page puts around its
    // argument.
    EXPECT_EQ(view.webview()->documentText(), "<html><body>At last</body></html>");
    const auto dump = driver_.dump();
    EXPECT_EQ(dump.find("LoadingView"), std::string::npos) << dump;
    EXPECT_NE(dump.find("WebView [url=" + address("slow") + "]"), std::string::npos) << dump;
    EXPECT_FALSE(driver_.visibleAlert());
}

// The loading view belongs to the first load. Later loads leave the current page in view until the
// new one arrives, so showsPage must hold both during and after the navigation.
TEST_F(WebViewScreenTest, AnOrdinaryLinkNavigatesInsideThePageWithoutTheLoadingView) {
    // The relative href resolves against the page's own address, so the tap stays on the fake
    // server.
    pages_.on("GET", "page", page(link("/other", "Outra página")));
    auto screen = open(webviewStep(address("page")));
    ASSERT_TRUE(screen);
    auto webView = viewOf(*screen).webview();

    ASSERT_TRUE(driver_.activateLink("Outra página"));
    EXPECT_TRUE(webView->isLoading());
    EXPECT_TRUE(showsPage(*screen)) << "no loading view once a page is shown";
    ASSERT_TRUE(settle(*screen));

    EXPECT_EQ(webView->url()->absoluteString(), address("other"));
    EXPECT_TRUE(showsPage(*screen));
    EXPECT_TRUE(screens_.builds().empty());
}

// The step scheme steers the flow for tapped links; the other navigation types must be allowed
// through even when they carry a step URL.
TEST_F(WebViewScreenTest, ARedirectOrANavigationThatIsNoTapIsAllowedEvenToAStep) {
    pages_.on("GET", "moved",
              FakeServer::Answer{.status = 302, .headers = {{"Location", address("other")}}});
    auto screen = open(webviewStep(address("moved")));
    ASSERT_TRUE(screen);
    // The first load ends at the redirect's target, not at the address the step asked for.
    EXPECT_EQ(viewOf(*screen).webview()->url()->absoluteString(), address("other"));
    EXPECT_TRUE(showsPage(*screen));

    auto controller = screen->viewController();
    // linkActivated is left out because it is the type that a tap produces, and its policy is
    // covered by the tests that tap links.
    for (auto type : {NavigationType::formSubmitted, NavigationType::backForward,
                      NavigationType::reload, NavigationType::other}) {
        SCOPED_TRACE(platform::web::toString(type));
        // Starts empty, so the comparison below also fails if the handler is not called before the
        // method returns.
        std::optional<NavigationActionPolicy> decided;
        // Calls the delegate method directly, since tapping a link in the page could not produce
        // these types.
        controller->webViewDecidePolicyFor(
            *viewOf(*screen).webview(),
            {type, platform::net::URLRequest(*platform::URL::parse("zembriopague://profile"))},
            [&](NavigationActionPolicy policy) { decided = policy; });
        EXPECT_EQ(decided, NavigationActionPolicy::allow);
    }
    EXPECT_TRUE(screens_.builds().empty()) << "the flow does not move";
}

// Follows one step link from end to end: the page's own navigation is cancelled, and the flow
// pushes the screen the link names on top of the page.
TEST_F(WebViewScreenTest, ATappedStepLinkOnTheKitsOwnPageMovesTheFlowAnimatedAndThePageStays) {
    // The module and endpoint choose the screen and the query becomes the step's context, so
    // card/list?from=page gives listCards with {from: page}.
    pages_.on("GET", "page", page(link("zembriopague://card/list?from=page", "Meus cartões")));
    auto screen = open(webviewStep(address("page")));
    ASSERT_TRUE(screen);
    auto webView = viewOf(*screen).webview();

    ASSERT_TRUE(driver_.activateLink("Meus cartões"));
    EXPECT_FALSE(webView->isLoading()) << "the page does not navigate";
    // The push is animated, so the clock has to pass the transition before the flow is at rest.
    time_.advance(NavigationController::kTransitionDuration);

    ASSERT_EQ(screens_.builds().size(), 1u);
    EXPECT_EQ(screens_.builds()[0].kind, ScreenKind::listCards);
    EXPECT_EQ(screens_.builds()[0].step.context, (StepContext{{"from", "page"}}));
    EXPECT_TRUE(navigation_->lastStackChangeAnimated());
    EXPECT_EQ(navigation_->viewControllers().size(), 2u);
    EXPECT_EQ(webView->url()->absoluteString(), address("page"));
    // One request in total shows that the page was fetched when it opened and not loaded again by
    // the tap.
    EXPECT_EQ(requestsFor("/page"), 1u);
}

// Two reasons to cancel a step link are covered: the page shown is on another host, or the step
// would end or restart the flow. In both the page, the stack and the delegate must be left as they
// were.
TEST_F(WebViewScreenTest, StepLinksFromAnotherHostOrEndingTheFlowAreCancelled) {
    // The screen opened on 127.0.0.1; "localhost" is the same machine but another host.
    const std::string elsewhere = "http://localhost:" + std::to_string(pages_.port()) + "/other";
    // One page carries the links for all the cases, so that it can be opened again unchanged for
    // each of them.
    pages_.on("GET", "page",
              page(link(elsewhere, "Outro site") +
                   link("zembriopague://finish?paymentData=token", "Pagar") +
                   link("zembriopague://abort", "Desistir") +
                   link("zembriopague://logout", "Sair") + link("zembriopague://main", "Início")));
    pages_.on("GET", "other", page(link("zembriopague://profile", "Perfil")));
    struct Case {
        const char* name;
        bool browseElsewhere; // the buyer follows the link to the other host first
        const char* link;
    };
    const Case cases[] = {
        {"another host", true, "Perfil"}, {"finish", false, "Pagar"}, {"abort", false, "Desistir"},
        {"logout", false, "Sair"},        {"main", false, "Início"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = open(webviewStep(address("page")));
        ASSERT_TRUE(screen);
        auto webView = viewOf(*screen).webview();
        // The other host's page must be committed before the step link is tapped, because the host
        // of the page shown decides the outcome.
        if (c.browseElsewhere) {
            ASSERT_TRUE(driver_.activateLink("Outro site"));
            ASSERT_TRUE(settle(*screen));
            ASSERT_EQ(webView->committedURL()->absoluteString(), elsewhere);
        }
        // Taken after the page has opened, since each case opens a further web screen in the same
        // flow.
        const auto stack = navigation_->viewControllers();

        ASSERT_TRUE(driver_.activateLink(c.link));
        // Gives a push time to finish if one was wrongly started, so the checks below cannot pass
        // just by running too early.
        time_.advance(NavigationController::kTransitionDuration);

        EXPECT_FALSE(webView->isLoading());
        EXPECT_TRUE(screens_.builds().empty());
        EXPECT_EQ(navigation_->viewControllers(), stack);
        // Steps such as finish and abort would end the payment, so the delegate must not have
        // heard anything.
        EXPECT_TRUE(delegate_->calls.empty());
    }
}

// While a load is under way the view has two addresses: the committed page the buyer sees and the
// one being fetched. The cases set these on different hosts, in both directions, and the committed
// page must decide.
TEST_F(WebViewScreenTest, AStepLinkIsJudgedByThePageShownNotByThePageStillLoading) {
    // "localhost" is another host than the kit's page on 127.0.0.1; its page loads only when
    // the test lets it, as does the kit's own slow page.
    const std::string elsewhere = "http://localhost:" + std::to_string(pages_.port()) + "/";
    auto gate = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = gate->get_future().share();
    // The inner lambda copies released when slow is called, so a handler stays tied to the gate of
    // that moment. Replacing the gate later does not affect handlers that are already registered.
    const auto slow = [&released](std::string text) {
        return [released, text](const FakeServer::RecordedRequest&) {
            released.wait_for(std::chrono::seconds(10));
            return page(text);
        };
    };
    const std::string stepLink = link("zembriopague://card/list", "Meus cartões");
    // Both this page and the other host's page carry the same step link, so one tap by text serves
    // both cases.
    pages_.on("GET", "page",
              page(link(elsewhere + "other", "Outro site") +
                   link(elsewhere + "slow-elsewhere", "Outro site, lento") + stepLink));
    pages_.on("GET", "other", page(link(address("slow-kit"), "Voltar ao kit") + stepLink));
    pages_.on("GET", "slow-kit", slow("Kit"));
    pages_.on("GET", "slow-elsewhere", slow("Outro"));
    struct Case {
        const char* name;
        std::optional<std::string> browseFirst; // a link followed to its end first
        const char* loading;                    // a link whose page is still loading
        bool followed;
    };
    const Case cases[] = {
        {"another host's page while the kit's loads", "Outro site", "Voltar ao kit", false},
        {"the kit's page while another host's loads", std::nullopt, "Outro site, lento", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = open(webviewStep(address("page")));
        ASSERT_TRUE(screen);
        auto webView = viewOf(*screen).webview();
        if (c.browseFirst) {
            ASSERT_TRUE(driver_.activateLink(*c.browseFirst));
            ASSERT_TRUE(settle(*screen));
        }
        const auto shown = *webView->committedURL();
        // Builds and requests add up over the cases, so the counts before the taps are kept and
        // the checks use the difference.
        const auto builds = screens_.builds().size();
        const auto requests = pages_.requests().size();
        ASSERT_TRUE(driver_.activateLink(c.loading));
        // Waits until the slow request has reached the server, so the step link is tapped while
        // that load is really in progress.
        ASSERT_TRUE(pages_.waitForRequests(requests + 1, 10));
        ASSERT_TRUE(webView->isLoading());

        ASSERT_TRUE(driver_.activateLink("Meus cartões"));
        time_.advance(NavigationController::kTransitionDuration);

        // A followed link adds one build, a refused one adds none.
        EXPECT_EQ(screens_.builds().size(), builds + (c.followed ? 1 : 0));
        // The slow page is still held at the gate, so the committed address must be the one noted
        // before the taps.
        EXPECT_EQ(webView->committedURL(), shown);
        EXPECT_TRUE(delegate_->calls.empty());
        // Back to the page for the next case, the slow page's load let go.
        gate->set_value();
        ASSERT_TRUE(settle(*screen));
        // A promise can be set just once, so the next case needs a new gate. The two slow handlers
        // are registered again because the old ones hold the future that is already released.
        gate = std::make_shared<std::promise<void>>();
        released = gate->get_future().share();
        pages_.on("GET", "slow-kit", slow("Kit"));
        pages_.on("GET", "slow-elsewhere", slow("Outro"));
    }
}

// A step that cannot be shown must not be handed on as a failed payment: the link is dropped, the
// page stays and a single warning is logged. That warning names the link with its query values
// masked.
TEST_F(WebViewScreenTest, AStepLinkTheFlowHasNoScreenForLeavesThePageWithOneWarning) {
    // Steps the navigator cannot build, and whose failure would end the payment.
    std::optional<tessaline::testing::ScreenRegistration> noProfileScreen;
    // While this registration lives the profile module has no builder, which the last case relies
    // on.
    noProfileScreen.emplace(ScreenKind::profile, nullptr);
    struct Case {
        const char* name;
        std::string link;
        std::string logged; // the link as the warning names it
    };
    // Query keys stay readable and their values become an ellipsis: token=abc123 is logged as
    // token=…. Links without a query are logged whole.
    const Case cases[] = {
        {"an unknown module", "zembriopague://nothing?token=abc123",
         "zembriopague://nothing?token=…"},
        {"a module in the wrong case", "zembriopague://Finish?paymentData=abc123",
         "zembriopague://Finish?paymentData=…"},
        {"no module", "zembriopague://", "zembriopague://"},
        {"an endpoint the module does not have", "zembriopague://card/nowhere",
         "zembriopague://card/nowhere"},
        {"a screen without a builder", "zembriopague://profile?from=abc123",
         "zembriopague://profile?from=…"},
    };
    // The case's name doubles as its link text, so the loop below can tap each link by c.name.
    std::string links;
    for (const auto& c : cases)
        links += link(c.link, c.name);
    pages_.on("GET", "page", page(links + link("zembriopague://card/list", "Meus cartões")));
    auto screen = open(webviewStep(address("page")));
    ASSERT_TRUE(screen);
    auto webView = viewOf(*screen).webview();
    const auto stack = navigation_->viewControllers();
    // Capturing starts once the page is open, so warnings from the opening are not counted.
    CapturedWarnings warnings;

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        warnings.lines().clear();

        ASSERT_TRUE(driver_.activateLink(c.name));
        time_.advance(NavigationController::kTransitionDuration);

        EXPECT_EQ(navigation_->viewControllers(), stack) << "the page stays";
        EXPECT_FALSE(webView->isLoading());
        EXPECT_TRUE(delegate_->calls.empty()) << "the flow goes on";
        // Asserted, not expected, because the next two lines index the first element.
        ASSERT_EQ(warnings.lines().size(), 1u);
        EXPECT_NE(warnings.lines()[0].find(c.logged), std::string::npos) << warnings.lines()[0];
        // The query values in the table are all abc123, so this one search shows that none of them
        // reached the log.
        EXPECT_EQ(warnings.lines()[0].find("abc123"), std::string::npos) << warnings.lines()[0];
    }
    EXPECT_TRUE(screens_.builds().empty());

    // A step the flow can show is still followed from the same page.
    warnings.lines().clear();
    ASSERT_TRUE(driver_.activateLink("Meus cartões"));
    time_.advance(NavigationController::kTransitionDuration);
    ASSERT_EQ(screens_.builds().size(), 1u);
    EXPECT_EQ(screens_.builds()[0].kind, ScreenKind::listCards);
    EXPECT_EQ(navigation_->viewControllers().size(), 2u);
    EXPECT_TRUE(warnings.lines().empty());
}

// Between the first tap and the end of the push the page is still on screen and can still report
// link taps. A second one in that window must not build a second screen.
TEST_F(WebViewScreenTest, AStepLinkTappedTwiceBeforeItsScreenHasSlidInOpensItOnce) {
    const auto cards = *platform::URL::parse("zembriopague://card/list");
    pages_.on("GET", "page", page(link(cards.absoluteString(), "Meus cartões")));
    auto screen = open(webviewStep(address("page")));
    ASSERT_TRUE(screen);

    ASSERT_TRUE(driver_.activateLink("Meus cartões"));
    // The second tap lands on the page as it slides away.
    viewOf(*screen).webview()->simulateNavigation(NavigationType::linkActivated, cards);
    // No time passes between the two taps, so the second arrives while the first push is still
    // running.
    time_.advance(NavigationController::kTransitionDuration);

    EXPECT_EQ(screens_.builds().size(), 1u);
    EXPECT_EQ(navigation_->viewControllers().size(), 2u);

    // Back on the page, its links steer the flow again.
    ASSERT_TRUE(driver_.edgeSwipe(platform::ui::RectEdge::left));
    time_.advance(NavigationController::kTransitionDuration);
    ASSERT_TRUE(driver_.activateLink("Meus cartões"));
    time_.advance(NavigationController::kTransitionDuration);
    // Two builds in all: one for the double tap and one for the tap after coming back.
    EXPECT_EQ(screens_.builds().size(), 2u);
}

// The address is checked before anything is loaded: an unusable one gives the same alert as a
// missing one, and the web view is left without a URL.
TEST_F(WebViewScreenTest, AStepWithoutAUsableUrlShowsTheMissingParameterAlertAndFetchesNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> url;
    };
    // The last case is plain http just like the fake server's addresses, which the other tests
    // load; the difference is that its host is not the local machine.
    const Case cases[] = {
        {"absent", std::nullopt},
        {"no URL", "http://[not a host/"},
        {"a file", "file:///etc/passwd"},
        {"a script", "javascript:alert(1)"},
        {"data", "data:text/html,<b>hi</b>"},
        {"plain http on the network", "http://pages.example/page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StepContext context;
        // For the absent case the key is left out altogether and not set to an empty text.
        if (c.url)
            context["url"] = *c.url;

        go(Step(Module::webview, "", context));
        time_.runUntilIdle();
        auto screen = topScreen();
        ASSERT_TRUE(screen);

        EXPECT_EQ(alertMessage(), Localization::errorMissingParameter());
        EXPECT_FALSE(viewOf(*screen).loading()->isHidden()) << "over the loading view";
        EXPECT_FALSE(viewOf(*screen).webview()->url());
        EXPECT_FALSE(viewOf(*screen).webview()->isLoading());
        ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
        // The alert, tapped as it came up, goes once it has come: the next page waits for it.
        time_.advance(2 * platform::ui::kModalTransitionDuration);
    }
    EXPECT_TRUE(pages_.requests().empty());
}

// Both ways of failing leave the loading view up, since there is no page to show, and the back
// button must still lead to the screen below.
TEST_F(WebViewScreenTest, AFailedLoadShowsTheTransportAlertAndTheBuyerCanStillGoBack) {
    // The limits of 0.3 seconds are far below the 5 seconds the stalling page takes, so that load
    // ends as a timeout without a long wait.
    tessaline::platform::TestHooks::setWebViewSessionConfiguration(
        platform::net::URLSessionConfiguration{.timeoutIntervalForRequest = 0.3,
                                               .timeoutIntervalForResource = 0.3});
    pages_.on("GET", "stalls", FakeServer::Answer{.body = "late", .delaySeconds = 5});
    struct Case {
        const char* name;
        std::string url;
        std::string alert;
    };
    const Case cases[] = {
        {"refused",
         "http://127.0.0.1:" + std::to_string(tessaline::testing::closedLoopbackPort()) + "/",
         Localization::errorGeneric()},
        {"timed out", address("stalls"), Localization::errorHttpTimeout()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts a screen underneath first, so that there is somewhere to go back to.
        go(Step(Module::profile));
        const auto first = navigation_->viewControllers().back();
        auto screen = open(webviewStep(c.url), screens_.lastScreen());
        ASSERT_TRUE(screen);
        // The alert slides in over the modal transition, so it is looked for once that has passed.
        time_.advance(platform::ui::kModalTransitionDuration);

        EXPECT_EQ(alertMessage(), c.alert);
        EXPECT_FALSE(viewOf(*screen).loading()->isHidden()) << "the loading view stays";
        ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
        time_.advance(platform::ui::kModalTransitionDuration);

        auto back = screen->viewController()->navigationItem().leftBarButtonItem();
        ASSERT_TRUE(back && driver_.tap(*back));
        time_.advance(NavigationController::kTransitionDuration);
        // Compares the controller itself, so a newly built profile screen would not pass for the
        // one that was left.
        EXPECT_EQ(navigation_->viewControllers().back(), first);
    }
}

// Starting the second load cancels the first. That ends the first with a failure of its own, which
// must not raise the transport alert.
TEST_F(WebViewScreenTest, AReplacedLoadShowsNothing) {
    pages_.on("GET", "page", page(link("/other", "Outra") + link("/page", "Esta")));
    auto screen = open(webviewStep(address("page")));
    ASSERT_TRUE(screen);
    auto webView = viewOf(*screen).webview();
    ASSERT_TRUE(driver_.activateLink("Outra"));
    ASSERT_TRUE(driver_.activateLink("Esta"));
    ASSERT_TRUE(settle(*screen));

    EXPECT_FALSE(driver_.visibleAlert());
    EXPECT_EQ(webView->url()->absoluteString(), address("page"));
}

TEST_F(WebViewScreenTest, TheScreenTakesTheSheetsHeightCanGoBackAndHasATranslucentBar) {
    // The screen has no height of its own to ask for: its preferred scale is flexible, so it takes
    // the reduced height the sheet has now.
    sheet_->height = SlideUpScale::reduced;
    // A screen below is needed for back navigation; the web page is then opened from it.
    go(Step(Module::profile));
    auto screen = open(webviewStep(address("page")), screens_.lastScreen());
    ASSERT_TRUE(screen);

    EXPECT_EQ(screen->scale(), SlideUpScale::reduced);
    EXPECT_EQ(screen->preferredScale(), PreferredScale::flexible());
    EXPECT_TRUE(screen->canHaveBackNavigation());
    EXPECT_TRUE(screen->viewController()->enableSwipeBackGesture());
    // The left item must be something other than the close button, since this screen can go back.
    EXPECT_FALSE(std::dynamic_pointer_cast<CloseBarButton>(
        screen->viewController()->navigationItem().leftBarButtonItem()));

    auto& bar = navigation_->navigationBar();
    EXPECT_TRUE(bar.isTranslucent());
    ASSERT_TRUE(bar.backgroundImage());
    EXPECT_EQ(bar.backgroundImage()->name(), "");
    EXPECT_EQ(screen->viewController()->navigationItem().titleView(), nullptr);

    auto webView = viewOf(*screen).webview();
    EXPECT_TRUE(webView->gestureRecognizers().empty());
    EXPECT_TRUE(webView->configuration().ignoresViewportScaleLimits);
    EXPECT_TRUE(webView->configuration().allowsInlineMediaPlayback);
    EXPECT_TRUE(webView->configuration().preferences.javaScriptEnabled);
}

// Terms and help are web pages with fixed addresses below the web root, and they behave as the
// kit's own pages: their step links move the flow.
TEST_F(WebViewScreenTest, TheKitsPagesOpenBelowTheWebRoot) {
    // The homologation root serves the pages here, as the kit is not started.
    auto restore =
        tessaline::testing::overrideSettings(withWebRoots(kPublicRoot, pages_.baseURL() + "site/"));
    pages_.on("GET", "site/terms",
              page("Terms " + link("zembriopague://help?from=terms", "Ajuda")));
    pages_.on("GET", "site/suporte", page("Help " + link("zembriopague://profile", "Voltar")));

    // The url in the context must have no effect; the page loaded is site/terms on the fake
    // server.
    auto terms = open(Step(Module::terms, std::nullopt, {{"url", "https://elsewhere.example/"}}));
    ASSERT_TRUE(terms);
    EXPECT_EQ(viewOf(*terms).webview()->committedURL()->absoluteString(),
              pages_.baseURL() + "site/terms");

    // The terms page's help link opens the help page with the link's context as its query.
    ASSERT_TRUE(driver_.activateLink("Ajuda"));
    time_.advance(NavigationController::kTransitionDuration);
    auto help = topScreen();
    // Help must be a new screen on the stack, not a navigation inside the terms page.
    ASSERT_TRUE(help && help != terms);
    ASSERT_TRUE(settle(*help));
    EXPECT_EQ(viewOf(*help).webview()->documentText(),
              "<html><body>Help <a href=\"zembriopague://profile\">Voltar</a></body></html>");
    ASSERT_FALSE(pages_.requests().empty());
    // The link help?from=terms gives a step with the context {from: terms}, and the page is then
    // requested as site/suporte?from=terms.
    const auto sent = pages_.requests().back();
    EXPECT_EQ(sent.path, "/site/suporte");
    EXPECT_EQ(sent.query, (std::map<std::string, std::string>{{"from", "terms"}}));

    // A step link on the kit's own page moves the flow.
    ASSERT_TRUE(driver_.activateLink("Voltar"));
    time_.advance(NavigationController::kTransitionDuration);
    // Terms and help are shown by the built-in web screen and are not in this list, so the profile
    // screen is the first entry.
    ASSERT_EQ(screens_.builds().size(), 1u);
    EXPECT_EQ(screens_.builds()[0].kind, ScreenKind::profile);
}

} // namespace
} // namespace tessaline::sheettest
