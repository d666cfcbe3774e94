#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/URL.hpp>
#include <tessaline/platform/net/URLError.hpp>
#include <tessaline/platform/net/URLRequest.hpp>
#include <tessaline/platform/net/URLSessionConfiguration.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::platform {
class TestHooks;
}

namespace tessaline::platform::net {
class URLSession;
class URLSessionDataTask;
class URLResponse;
} // namespace tessaline::platform::net

namespace tessaline::platform::web {

/// How a web view is set up. Recorded only: the headless view runs no scripts, plays no media
/// and draws nothing, so these change nothing but what reads them back.
struct TESSALINE_PLATFORM_EXPORT WebViewConfiguration {
    struct Preferences {
        bool javaScriptEnabled = true;
    };

    /// Whether the page may always be zoomed, whatever its viewport says.
    bool ignoresViewportScaleLimits = false;
    bool allowsInlineMediaPlayback = false;
    Preferences preferences{};
};

/// What started a navigation.
enum class NavigationType { linkActivated, formSubmitted, backForward, reload, other };

TESSALINE_PLATFORM_EXPORT std::string toString(NavigationType type);

/// A navigation the web view is about to make: what started it and the request it would load.
/// A server redirect and a load asked for in code are of type other.
struct TESSALINE_PLATFORM_EXPORT NavigationAction {
    NavigationType navigationType;
    net::URLRequest request;
};

enum class NavigationActionPolicy { cancel, allow };

/// A link of a document: its text as the page shows it and the address it leads to (resolved
/// against the document's address).
struct TESSALINE_PLATFORM_EXPORT Link {
    std::string text;
    URL url;

    friend bool operator==(const Link&, const Link&) = default;
};

class WebView;

/// Told about a web view's navigations, on the main thread. Every operation has a default, so a
/// delegate implements only what it needs.
class TESSALINE_PLATFORM_EXPORT WebNavigationDelegate {
public:
    using DecisionHandler = std::function<void(NavigationActionPolicy)>;

    virtual ~WebNavigationDelegate() = default;

    /// Asked before each navigation, redirect hops included. The handler may be called now or
    /// later, on the main thread; only its first call counts, and a navigation whose handler is
    /// never called never starts. Allows by default.
    virtual void webViewDecidePolicyFor(WebView& webView, const NavigationAction& action,
                                        DecisionHandler decisionHandler);
    /// The document has arrived, whatever its HTTP status.
    virtual void webViewDidFinish(WebView& /*webView*/) {}
    /// The navigation failed before its document arrived: the transport's error, unsupportedURL
    /// for an address that is not http(s), httpTooManyRedirects, or cancelled when a newer load
    /// replaced it.
    virtual void
    webViewDidFailProvisionalNavigation(WebView& /*webView*/,
                                        std::shared_ptr<const net::URLError> /*error*/) {}
    /// The navigation failed after its document had started to arrive. A headless web view takes
    /// each document in one piece, so this comes only from a subclass that reports it.
    virtual void webViewDidFail(WebView& /*webView*/,
                                std::shared_ptr<const net::URLError> /*error*/) {}
};

/// A headless web view: it fetches http(s) documents over its own `net::URLSession` (TLS
/// verified), follows server redirects itself and asks its navigation delegate about every
/// navigation; it keeps the document's address, status and text but runs no scripts and draws
/// nothing. Loads and delegate calls are on the main thread; the fetch runs on the session's
/// thread and comes back through the main loop, so a test pumps the loop (runUntil) for it.
/// One navigation at a time: a newer one replaces the one in progress, which fails as cancelled.
class TESSALINE_PLATFORM_EXPORT WebView : public ui::View {
public:
    /// At most this many redirects in one navigation; one more fails it with
    /// httpTooManyRedirects.
    static constexpr int maximumRedirects = 20;

    WebView(ui::Rect frame, WebViewConfiguration configuration);
    ~WebView() override;
    static std::shared_ptr<WebView> create(ui::Rect frame = {},
                                           WebViewConfiguration configuration = {}) {
        return std::make_shared<WebView>(frame, std::move(configuration));
    }

    const WebViewConfiguration& configuration() const { return configuration_; }

    /// Held weakly: a delegate that has gone is not asked, and navigations are then allowed.
    std::shared_ptr<WebNavigationDelegate> navigationDelegate() const {
        return navigationDelegate_.lock();
    }
    void setNavigationDelegate(std::weak_ptr<WebNavigationDelegate> delegate) {
        navigationDelegate_ = std::move(delegate);
    }

    /// Navigates to the request (type other): the delegate decides, then the document is fetched.
    /// The request's timeout applies to each fetch, redirect hops included.
    void load(net::URLRequest request);
    /// What a page would start: a navigation of the given type to the address, resolved against
    /// the document's address when relative. The delegate decides; an allowed one loads the
    /// address with a default request, a cancelled one changes nothing. A tap on one of links()
    /// is a linkActivated navigation to its address.
    void simulateNavigation(NavigationType type, const URL& url);

    /// The address of the navigation in progress (the latest redirect hop), else of the document
    /// shown; none before the first navigation.
    const std::optional<URL>& url() const { return url_; }
    /// The address of the document shown, the last navigation that delivered one; unlike url(),
    /// it stays while a newer navigation is in progress. None before the first document.
    const std::optional<URL>& committedURL() const { return documentURL_; }
    /// Whether a navigation is in progress (from its allowance until it finishes or fails).
    bool isLoading() const { return loading_; }
    /// The HTTP status of the document shown; none before the first document.
    std::optional<int> documentStatusCode() const { return documentStatusCode_; }
    /// The text of the document shown.
    const std::string& documentText() const { return documentText_; }
    /// The links of the document shown, in document order: the `<a href>` elements of an HTML
    /// document (one without a Content-Type counts as HTML); none for other documents.
    const std::vector<Link>& links() const { return links_; }

    std::vector<std::string> debugAttributes() const override;

private:
    friend class tessaline::platform::TestHooks;
    /// The session configuration of web views made from now on; none restores the default.
    /// For tests that need a short timeout on loads they do not make themselves.
    static void
    setDefaultSessionConfiguration(std::optional<net::URLSessionConfiguration> configuration);
    /// Asks the delegate about a navigation of the type, then begins it when allowed.
    void navigate(NavigationType type, net::URLRequest request);
    void decide(NavigationAction action, std::function<void(WebView&, bool allowed)> then);
    void begin(net::URLRequest request);
    void fetch(std::uint64_t id, net::URLRequest request, int redirects);
    void arrived(std::uint64_t id, net::URLRequest request, int redirects,
                 std::optional<std::vector<std::uint8_t>> data,
                 std::shared_ptr<net::URLResponse> response, ErrorPtr error);
    /// Ends the navigation in progress as a provisional failure.
    void fail(std::shared_ptr<const net::URLError> error);
    /// Ends the navigation in progress; the address goes back to the document's.
    void end();
    net::URLSession& session();

    WebViewConfiguration configuration_;
    std::weak_ptr<WebNavigationDelegate> navigationDelegate_;
    std::unique_ptr<net::URLSession> session_;
    std::optional<URL> url_;
    std::optional<URL> documentURL_;
    std::optional<int> documentStatusCode_;
    std::string documentText_;
    std::vector<Link> links_;
    bool loading_ = false;
    std::uint64_t navigationID_ = 0; ///< of the navigation in progress; 0 when none
    std::uint64_t lastNavigationID_ = 0;
    std::shared_ptr<net::URLSessionDataTask> task_;
};

} // namespace tessaline::platform::web
