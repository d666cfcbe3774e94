#include "../ui/UITestSupport.hpp"

#include <tessaline/platform/dispatch/MainLoop.hpp>
#include <tessaline/platform/web/WebView.hpp>
#include <tessaline/testing/FakeServer.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace {

using namespace tessaline::platform::web;
using tessaline::platform::MainLoop;
using tessaline::platform::URL;
using tessaline::platform::net::URLError;
using tessaline::platform::net::URLRequest;
using tessaline::testing::FakeServer;
using Answer = FakeServer::Answer;

constexpr double kPatience = 10; // real seconds to wait for the network before failing

// Logs what the web view asks and tells: "decide <type> <url>", "finish", "fail <code>".
class RecordingDelegate : public WebNavigationDelegate {
public:
    std::function<NavigationActionPolicy(const NavigationAction&)> policy;
    std::vector<std::string> log;
    std::vector<DecisionHandler> held; ///< handlers kept unanswered while `hold` is set
    bool hold = false;

    void webViewDecidePolicyFor(WebView&, const NavigationAction& action,
                                DecisionHandler decisionHandler) override {
        log.push_back("decide " + toString(action.navigationType) + " " +
                      action.request.url.absoluteString());
        if (hold)
            held.push_back(std::move(decisionHandler));
        else
            decisionHandler(policy ? policy(action) : NavigationActionPolicy::allow);
    }
    void webViewDidFinish(WebView&) override { log.push_back("finish"); }
    void webViewDidFailProvisionalNavigation(WebView&,
                                             std::shared_ptr<const URLError> error) override {
        log.push_back("fail " + std::to_string(error->errorCode()));
    }
};

class WebViewTest : public uitest::UITest {
protected:
    WebViewTest() { webView_->setNavigationDelegate(delegate_); }

    URL address(const std::string& path) const { return *URL::parse(server_.baseURL() + path); }
    std::string at(const std::string& path) const { return server_.baseURL() + path; }
    // Pumps the main loop until the navigation in progress has ended.
    bool settle() {
        return MainLoop::main().runUntil([&] { return !webView_->isLoading(); }, kPatience);
    }
    std::vector<std::string> paths() const {
        std::vector<std::string> paths;
        for (const auto& request : server_.requests())
            paths.push_back(request.path);
        return paths;
    }

    FakeServer server_;
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    std::shared_ptr<WebView> webView_ = WebView::create();
};

TEST_F(WebViewTest, FinishesOnceTheDocumentArrivedWhateverItsStatus) {
    server_.on("GET", "/terms", Answer{.status = 200, .body = "<p>Termos</p>"});
    server_.on("GET", "/gone", Answer{.status = 404, .body = "<p>Nada</p>"});

    webView_->load(URLRequest(address("terms")));
    EXPECT_TRUE(webView_->isLoading());
    EXPECT_EQ(webView_->url(), address("terms"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(webView_->documentText(), "<p>Termos</p>");

    webView_->load(URLRequest(address("gone")));
    ASSERT_TRUE(settle());
    EXPECT_EQ(delegate_->log, (std::vector<std::string>{"decide other " + at("terms"), "finish",
                                                        "decide other " + at("gone"), "finish"}));
    EXPECT_EQ(webView_->documentStatusCode(), 404);
    EXPECT_EQ(webView_->documentText(), "<p>Nada</p>");
    EXPECT_EQ(webView_->url(), address("gone"));
}

TEST_F(WebViewTest, TheDumpShowsTheAddressWithoutUserInfoOrQueryValuesAndWhetherItIsLoading) {
    server_.on("GET", "/help", Answer{.body = "ajuda"});
    auto root = tessaline::platform::ui::ViewController::create();
    tessaline::platform::ui::Application::shared().setRootViewController(root);
    root->view()->addSubview(webView_);
    tessaline::testing::UIDriver driver;
    const auto port = std::to_string(server_.port());
    const auto address = "http://ana:s3cret@127.0.0.1:" + port + "/help?token=abc123&page";
    const auto shown = "WebView [url=http://127.0.0.1:" + port + "/help?token=…&page";

    EXPECT_NE(driver.dump().find("    WebView\n"), std::string::npos) << driver.dump();
    webView_->load(URLRequest(*URL::parse(address)));
    EXPECT_NE(driver.dump().find(shown + ", loading]\n"), std::string::npos) << driver.dump();
    ASSERT_TRUE(settle());
    const auto dump = driver.dump();
    EXPECT_NE(dump.find(shown + "]\n"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("s3cret"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("abc123"), std::string::npos) << dump;
}

TEST_F(WebViewTest, TheDocumentShownKeepsItsAddressAndLinksWhileANewerNavigationLoads) {
    const auto html = [](std::string body) {
        return Answer{.body = std::move(body), .headers = {{"Content-Type", "text/html"}}};
    };
    server_.on("GET", "/first", html(R"(<a href="second">Segunda &amp; última</a>)"));
    auto gate = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = gate->get_future().share();
    server_.on("GET", "/second", [released, html](const FakeServer::RecordedRequest&) {
        released.wait_for(std::chrono::seconds(10));
        return html(R"(<a href="/first">Primeira</a> <a href="zembriopague://profile">Perfil</a>)");
    });
    server_.on("GET", "/data", Answer{.body = R"({"a": "<a href='/x'>x</a>"})"});
    EXPECT_FALSE(webView_->committedURL());

    webView_->load(URLRequest(address("first")));
    ASSERT_TRUE(settle());
    const std::vector<Link> first{{"Segunda & última", address("second")}};
    EXPECT_EQ(webView_->links(), first);

    webView_->load(URLRequest(address("second")));
    ASSERT_TRUE(server_.waitForRequests(2, kPatience));
    EXPECT_EQ(webView_->url(), address("second"));
    EXPECT_EQ(webView_->committedURL(), address("first"));
    EXPECT_EQ(webView_->links(), first);

    gate->set_value();
    ASSERT_TRUE(settle());
    EXPECT_EQ(webView_->committedURL(), address("second"));
    EXPECT_EQ(webView_->links(),
              (std::vector<Link>{{"Primeira", address("first")},
                                 {"Perfil", *URL::parse("zembriopague://profile")}}));

    // A navigation that fails leaves the document as it was; a document that is no HTML has no
    // links, whatever its text holds.
    webView_->load(URLRequest(*URL::parse("ftp://127.0.0.1/x")));
    ASSERT_TRUE(settle());
    EXPECT_EQ(webView_->committedURL(), address("second"));
    EXPECT_EQ(webView_->links().size(), 2u);
    webView_->load(URLRequest(address("data")));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(webView_->links().empty());
}

TEST_F(WebViewTest, FollowsRedirectsItselfAskingTheDelegateAboutEachHop) {
    server_.on("GET", "/a", Answer{.status = 302, .headers = {{"Location", "b?x=1"}}});
    server_.on("GET", "/b", Answer{.status = 301, .headers = {{"Location", at("c")}}});
    server_.on("GET", "/c", Answer{.body = "fim"});

    webView_->load(URLRequest(address("a")));
    ASSERT_TRUE(settle());

    EXPECT_EQ(delegate_->log,
              (std::vector<std::string>{"decide other " + at("a"), "decide other " + at("b?x=1"),
                                        "decide other " + at("c"), "finish"}));
    EXPECT_EQ(paths(), (std::vector<std::string>{"/a", "/b", "/c"}));
    EXPECT_EQ(webView_->url(), address("c"));
    EXPECT_EQ(webView_->documentText(), "fim");
}

TEST_F(WebViewTest, ACancelledHopStopsLoadingWithoutAFailure) {
    server_.on("GET", "/first", Answer{.body = "primeira"});
    server_.on("GET", "/a", Answer{.status = 307, .headers = {{"Location", "/b"}}});
    webView_->load(URLRequest(address("first")));
    ASSERT_TRUE(settle());
    delegate_->log.clear();
    delegate_->policy = [&](const NavigationAction& action) {
        return action.request.url == address("b") ? NavigationActionPolicy::cancel
                                                  : NavigationActionPolicy::allow;
    };

    webView_->load(URLRequest(address("a")));
    ASSERT_TRUE(settle());

    EXPECT_EQ(delegate_->log,
              (std::vector<std::string>{"decide other " + at("a"), "decide other " + at("b")}));
    EXPECT_EQ(paths(), (std::vector<std::string>{"/first", "/a"}));
    // The document shown before stays, with its address.
    EXPECT_EQ(webView_->url(), address("first"));
    EXPECT_EQ(webView_->documentText(), "primeira");
}

TEST_F(WebViewTest, AFetchThatFailsBeforeTheDocumentIsAProvisionalFailure) {
    server_.on("GET", "/slow", Answer{.body = "tarde", .delaySeconds = 5});
    server_.on("GET", "/to-ftp", Answer{.status = 302, .headers = {{"Location", "ftp://h/x"}}});
    server_.on("GET", "/loop", Answer{.status = 302, .headers = {{"Location", "/loop"}}});
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(tessaline::testing::closedLoopbackPort()) + "/x";
    struct Case {
        const char* name;
        std::string url;
        URLError::Code code;
        std::size_t fetches;
    };
    const std::vector<Case> cases{
        {"another scheme", "file:///etc/passwd", URLError::Code::unsupportedURL, 0},
        {"a script address", "javascript:alert(1)", URLError::Code::unsupportedURL, 0},
        {"a redirect to another scheme", at("to-ftp"), URLError::Code::unsupportedURL, 1},
        {"endless redirects", at("loop"), URLError::Code::httpTooManyRedirects,
         WebView::maximumRedirects + 1},
        {"a refused connection", refused, URLError::Code::cannotConnectToHost, 0},
        {"a server that never answers", at("slow"), URLError::Code::timedOut, 1},
    };
    std::size_t fetched = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate_->log.clear();
        webView_->load(URLRequest(*URL::parse(c.url), 0.3));
        ASSERT_TRUE(settle());
        EXPECT_EQ(delegate_->log.back(), "fail " + std::to_string(int(c.code)));
        EXPECT_EQ(std::count(delegate_->log.begin(), delegate_->log.end(), "finish"), 0);
        EXPECT_EQ(server_.requests().size() - fetched, c.fetches);
        fetched = server_.requests().size();
        EXPECT_FALSE(webView_->url()); // no document yet
    }
}

TEST_F(WebViewTest, ANewerLoadCancelsTheOneInProgress) {
    server_.on("GET", "/slow", Answer{.body = "lenta", .delaySeconds = 5});
    server_.on("GET", "/fast", Answer{.body = "rápida"});

    webView_->load(URLRequest(address("slow")));
    ASSERT_TRUE(server_.waitForRequests(1, kPatience));
    webView_->load(URLRequest(address("fast")));
    ASSERT_TRUE(settle());
    MainLoop::main().runUntilIdle();

    EXPECT_EQ(delegate_->log,
              (std::vector<std::string>{"decide other " + at("slow"), "decide other " + at("fast"),
                                        "fail " + std::to_string(int(URLError::Code::cancelled)),
                                        "finish"}));
    EXPECT_EQ(webView_->documentText(), "rápida");
}

TEST_F(WebViewTest, ANavigationOfAnyTypeLoadsOnlyWhenTheDelegateAllowsIt) {
    server_.on("GET", "/page", Answer{.body = "página"});
    server_.on("GET", "/next", Answer{.body = "seguinte"});
    webView_->load(URLRequest(address("page")));
    ASSERT_TRUE(settle());
    delegate_->policy = [](const NavigationAction& action) {
        return action.navigationType == NavigationType::linkActivated
                   ? NavigationActionPolicy::cancel
                   : NavigationActionPolicy::allow;
    };

    for (auto type : {NavigationType::linkActivated, NavigationType::formSubmitted,
                      NavigationType::backForward, NavigationType::reload, NavigationType::other}) {
        SCOPED_TRACE(toString(type));
        delegate_->log.clear();
        const auto before = server_.requests().size();
        webView_->simulateNavigation(type, *URL::parse("next")); // relative to the page
        const bool allowed = type != NavigationType::linkActivated;
        EXPECT_EQ(webView_->isLoading(), allowed);
        ASSERT_TRUE(settle());
        MainLoop::main().runUntilIdle();
        std::vector<std::string> expected{"decide " + toString(type) + " " + at("next")};
        if (allowed)
            expected.push_back("finish");
        EXPECT_EQ(delegate_->log, expected);
        EXPECT_EQ(server_.requests().size() - before, allowed ? 1u : 0u);
        EXPECT_EQ(webView_->url(), address(allowed ? "next" : "page"));
        // Back to the first page for the next type (a load is of type other, allowed).
        webView_->load(URLRequest(address("page")));
        ASSERT_TRUE(settle());
    }
}

TEST_F(WebViewTest, ADecisionAnsweredLaterStartsTheNavigationOnlyThenAndOnlyOnce) {
    server_.on("GET", "/page", Answer{.body = "página"});
    delegate_->hold = true;

    webView_->load(URLRequest(address("page")));
    MainLoop::main().runUntilIdle();
    EXPECT_FALSE(webView_->isLoading());
    EXPECT_TRUE(server_.requests().empty());

    ASSERT_EQ(delegate_->held.size(), 1u);
    delegate_->held[0](NavigationActionPolicy::allow);
    delegate_->held[0](NavigationActionPolicy::allow);
    ASSERT_TRUE(settle());
    EXPECT_EQ(webView_->documentText(), "página");
    EXPECT_EQ(server_.requests().size(), 1u);
}

TEST_F(WebViewTest, WithoutADelegateEveryNavigationIsAllowed) {
    server_.on("GET", "/page", Answer{.body = "página"});
    delegate_.reset();

    webView_->simulateNavigation(NavigationType::linkActivated, address("page"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(webView_->documentText(), "página");
}

TEST_F(WebViewTest, AWebViewGoneBeforeItsDocumentArrivedIsLeftAlone) {
    server_.on("GET", "/page", Answer{.body = "página", .delaySeconds = 0.2});
    webView_->load(URLRequest(address("page")));
    ASSERT_TRUE(server_.waitForRequests(1, kPatience));
    webView_.reset(); // its session ends, handing the load's end to the main loop
    MainLoop::main().runUntilIdle();
    EXPECT_EQ(delegate_->log, (std::vector<std::string>{"decide other " + at("page")}));
}

TEST_F(WebViewTest, ItsOwnRecogniserCanBeTakenAway) {
    WebViewConfiguration configuration;
    configuration.ignoresViewportScaleLimits = true;
    auto view = WebView::create({}, configuration);
    EXPECT_TRUE(view->configuration().ignoresViewportScaleLimits);
    ASSERT_EQ(view->gestureRecognizers().size(), 1u);
    while (!view->gestureRecognizers().empty())
        view->removeGestureRecognizer(*view->gestureRecognizers().front());
    EXPECT_TRUE(view->gestureRecognizers().empty());
}

} // namespace
