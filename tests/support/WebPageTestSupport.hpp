#pragma once

// A running flow over the real navigator with the built-in web-page screen, test screens for
// every other screen, and pages served on 127.0.0.1.

#include "support/ScreenTestSupport.hpp"
#include "support/SheetTestSupport.hpp"

#include "flow/navigation/WebPages.hpp"
#include "foundation/settings/Settings.hpp"
#include "screens/web_view/WebViewCoordinator.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/navigation/CloseBarButton.hpp"

#include <tessaline/testing/FakeServer.hpp>
#include <tessaline/testing/SettingsOverride.hpp>
#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/TestScreens.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/TestHooks.hpp>
#include <tessaline/platform/ui/AlertController.hpp>
#include <tessaline/platform/ui/PresentationController.hpp>
#include <tessaline/platform/web/WebView.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::sheettest {

inline const std::string kPublicRoot = "https://www.pages.example/";
inline const std::string kHomologationRoot = "https://homolog.pages.example/";

// Changes only the two roots in a copy of the current settings, so all other settings keep the
// values they had when the fixture was built.
inline Settings withWebRoots(const std::string& publicRoot, const std::string& homologationRoot) {
    auto settings = Settings::current();
    settings.publicWebURL = publicRoot;
    settings.homologationWebURL = homologationRoot;
    return settings;
}

// Leaving out webView keeps the test screens from replacing the built-in screen under test.
inline std::vector<ScreenKind> allButTheWebPage() {
    auto kinds = tessaline::testing::allScreenKinds();
    std::erase(kinds, ScreenKind::webView);
    return kinds;
}

/// A running flow over the real navigator, with the built-in web-page screen, test screens for
/// every other screen, and pages served on 127.0.0.1.
class WebViewScreenTest : public SheetTest {
protected:
    void SetUp() override {
        WebPages::resetForTesting();
        navigation_ = startFlow(delegate_, screentest::paymentInjector(client_.client), sheet_)
                          ->navigationCoordinator()
                          ->navigationController();

        pages_.on("GET", "page", page("A page"));
        pages_.on("GET", "other", page("Another page"));
    }
    void TearDown() override {
        // The navigator is reached through a static call and would otherwise outlive this test's
        // flow.
        Core::setNavigator(nullptr);
        WebPages::resetForTesting();
        tessaline::platform::TestHooks::setWebViewSessionConfiguration(std::nullopt);
    }

    static tessaline::testing::FakeServer::Answer page(std::string text) {
        return {.status = 200,
                .body = "<html><body>" + text + "</body></html>",
                .headers = {{"Content-Type", "text/html"}}};
    }
    // Joined without a separator: path is written as in pages_.on, for example "page".
    std::string address(const std::string& path) const { return pages_.baseURL() + path; }
    static Step webviewStep(const std::string& url) {
        return Step(Module::webview, "", {{"url", url}});
    }

    /// Follows the step (from `from`, else as the first screen) and lets the push end.
    void go(const Step& step, std::shared_ptr<Navigatable> from = nullptr) {
        Core::navigator()->navigate(step, std::move(from), true);
        time_.advance(platform::ui::NavigationController::kTransitionDuration);
    }
    /// Opens the page's screen, answers it and waits until the page has arrived.
    std::shared_ptr<WebViewCoordinator> open(const Step& step,
                                             std::shared_ptr<Navigatable> from = nullptr) {
        // The result is null when the top screen is no web page. A page that does not settle only
        // records a failure, and its screen is still returned.
        go(step, std::move(from));
        auto screen = topScreen();
        if (screen) {
            EXPECT_TRUE(settle(*screen));
        }
        return screen;
    }
    /// The coordinator of the screen on top, when it is a web page.
    std::shared_ptr<WebViewCoordinator> topScreen() const {
        // back() on an empty stack would be undefined.
        if (navigation_->viewControllers().empty())
            return nullptr;
        auto controller =
            std::dynamic_pointer_cast<ViewControllerBase>(navigation_->viewControllers().back());
        return controller ? std::dynamic_pointer_cast<WebViewCoordinator>(controller->delegate())
                          : nullptr;
    }
    /// Pumps the main loop until the web view has no navigation in progress.
    bool settle(WebViewCoordinator& screen) {
        auto webView = screen.viewController()->customView()->webview();
        // Gives up at the limit of 10 and returns false, so a page that hangs fails the test
        // instead of blocking it.
        if (!platform::MainLoop::main().runUntil([&] { return !webView->isLoading(); }, 10))
            return false;
        // The end of loading can leave work queued on the test clock; it runs before the caller
        // looks at the view.
        time_.runUntilIdle();
        return true;
    }
    static WebViewView& viewOf(WebViewCoordinator& screen) {
        return *screen.viewController()->customView();
    }
    static bool showsPage(WebViewCoordinator& screen) {
        // Both halves count: the loading view must be gone and the web view visible.
        auto& view = viewOf(screen);
        return view.loading()->isHidden() && !view.webview()->isHidden();
    }
    std::size_t requestsFor(const std::string& path) const {
        auto all = pages_.requests();
        return std::count_if(all.begin(), all.end(),
                             [&](const auto& request) { return request.path == path; });
    }
    std::optional<std::string> alertMessage() const {
        auto alert = driver_.visibleAlert();
        return alert ? alert->message() : std::nullopt;
    }

    tessaline::testing::TemporaryStores stores_;
    screentest::ScriptedClient client_;
    tessaline::testing::FakeServer pages_;
    // Members are built before SetUp runs, so the roots and the test screens are in place when the
    // flow starts.
    tessaline::testing::SettingsOverride roots_{withWebRoots(kPublicRoot, kHomologationRoot)};
    tessaline::testing::TestScreens screens_{
        allButTheWebPage(), tessaline::testing::TestScreenOptions{.canHaveBackNavigation = true}};
    std::shared_ptr<FakeSheet> sheet_ = std::make_shared<FakeSheet>();
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    std::shared_ptr<platform::ui::NavigationController> navigation_;
    tessaline::testing::UIDriver driver_;
};

} // namespace tessaline::sheettest
