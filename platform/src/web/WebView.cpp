/*
 * Loads documents over a URLSession without drawing them: each navigation is put to the delegate,
 * fetched, followed through its redirects one hop at a time, and kept as text, status and links.
 * Control runs from navigate through decide, begin and fetch to arrived, which asks decide again
 * for a redirect or finishes through end or fail. Callbacks carry the navigation's number and act
 * only while navigationID_ still equals it; 0 means nothing is loading. View state is touched on
 * the main thread, where session answers are sent first.
 */
#include "tessaline/platform/web/WebView.hpp"

#include "tessaline/platform/dispatch/MainLoop.hpp"
#include "tessaline/platform/net/URLResponse.hpp"
#include "tessaline/platform/net/URLSession.hpp"
#include "tessaline/platform/ui/GestureRecognizer.hpp"

#include "HTMLLinks.hpp"
#include "ResolveURL.hpp"
#include "TextBytes.hpp"

namespace tessaline::platform::web {

namespace {

using platform::detail::asciiLowercased;

std::optional<net::URLSessionConfiguration>& sessionConfigurationOverride() {
    static std::optional<net::URLSessionConfiguration> configuration;
    return configuration;
}

// A URL without a scheme reads as "" and is refused, as is one without a host.
bool isFetchable(const URL& url) {
    const auto scheme = asciiLowercased(url.scheme().value_or(""));
    return (scheme == "http" || scheme == "https") && url.host();
}

// Whether a document of this Content-Type is HTML; one without a type is read as HTML.
bool isHTML(const std::optional<std::string>& contentType) {
    if (!contentType)
        return true;
    // Parameters and case do not count: "Text/HTML; charset=utf-8" compares as "text/html".
    // Without a ";" the whole value is taken.
    auto type = asciiLowercased(contentType->substr(0, contentType->find(';')));
    std::erase_if(type, [](char c) { return c == ' ' || c == '\t'; });
    return type == "text/html" || type == "application/xhtml+xml";
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The request of the next hop: 307 and 308 repeat the request, the others turn a POST (303:
// anything but HEAD) into a GET without a body.
net::URLRequest redirected(const net::URLRequest& request, int status, URL to) {
    net::URLRequest hop = request;
    hop.url = std::move(to);
    // A PUT answered with 301 stays a PUT, while the same PUT answered with 303 becomes a GET.
    const bool toGet = status == 303
                           ? request.httpMethod != "HEAD"
                           : (status == 301 || status == 302) && request.httpMethod == "POST";
    if (toGet) {
        hop.httpMethod = "GET";
        hop.httpBody.reset();
        hop.setValue(std::nullopt, "Content-Type");
        hop.setValue(std::nullopt, "Content-Length");
    }
    return hop;
}

// An error that is already a URLError keeps its own code; another kind becomes unknown with its
// description, and null becomes unknown without one.
std::shared_ptr<const net::URLError> asURLError(const ErrorPtr& error) {
    if (auto urlError = std::dynamic_pointer_cast<const net::URLError>(error))
        return urlError;
    return std::make_shared<const net::URLError>(
        net::URLError::Code::unknown, error ? std::optional(error->description()) : std::nullopt);
}

} // namespace

std::string toString(NavigationType type) {
    switch (type) {
    case NavigationType::linkActivated:
        return "linkActivated";
    case NavigationType::formSubmitted:
        return "formSubmitted";
    case NavigationType::backForward:
        return "backForward";
    case NavigationType::reload:
        return "reload";
    case NavigationType::other:
        break;
    }
    return "other";
}

void WebNavigationDelegate::webViewDecidePolicyFor(WebView& /*webView*/,
                                                   const NavigationAction& /*action*/,
                                                   DecisionHandler decisionHandler) {
    // Answers before returning, so under this default a load has begun by the time load returns.
    decisionHandler(NavigationActionPolicy::allow);
}

WebView::WebView(ui::Rect frame, WebViewConfiguration configuration)
    : View(frame), configuration_(configuration) {
    // The page's own double tap, which a host may take away.
    addGestureRecognizer(ui::TapGestureRecognizer::create());
}

// Pending callbacks hold only weak pointers, so an answer that comes after this finds no view.
WebView::~WebView() {
    if (task_)
        task_->cancel();
}

// Read when a view first needs its session; a view that already has one keeps its configuration.
void WebView::setDefaultSessionConfiguration(
    std::optional<net::URLSessionConfiguration> configuration) {
    sessionConfigurationOverride() = configuration;
}

net::URLSession& WebView::session() {
    if (!session_)
        session_ = std::make_unique<net::URLSession>(sessionConfigurationOverride().value_or(
            net::URLSessionConfiguration::defaultConfiguration()));
    return *session_;
}

void WebView::load(net::URLRequest request) {
    navigate(NavigationType::other, std::move(request));
}

void WebView::simulateNavigation(NavigationType type, const URL& url) {
    URL target = url;
    // A URL without a scheme is taken relative to the document, or to the address being loaded
    // when no document has arrived. One that cannot be resolved goes on as written, and fetch then
    // reports it as unsupported.
    if (const auto& base = documentURL_ ? documentURL_ : url_; !url.scheme() && base)
        target = detail::resolveURL(*base, url.absoluteString()).value_or(url);
    navigate(type, net::URLRequest(std::move(target)));
}

// A navigation in progress goes on while the delegate decides; only begin, after an allow,
// replaces it. A refusal leaves it untouched.
void WebView::navigate(NavigationType type, net::URLRequest request) {
    NavigationAction action{type, request};
    decide(std::move(action), [request](WebView& self, bool allowed) {
        if (allowed)
            self.begin(request);
    });
}

void WebView::decide(NavigationAction action, std::function<void(WebView&, bool)> then) {
    auto delegate = navigationDelegate();
    if (!delegate) {
        then(*this, true);
        return;
    }
    std::weak_ptr<View> weak = weak_from_this();
    // Shared by all copies of the handler, so only the first answer counts, whether it comes
    // during the call or later.
    auto answered = std::make_shared<bool>(false);
    delegate->webViewDecidePolicyFor(
        *this, action, [weak, answered, then = std::move(then)](NavigationActionPolicy policy) {
            if (*answered)
                return;
            *answered = true;
            if (auto self = std::static_pointer_cast<WebView>(weak.lock()))
                then(*self, policy == NavigationActionPolicy::allow);
        });
}

void WebView::begin(net::URLRequest request) {
    // Zero when nothing was loading, in which case no cancellation is reported.
    const auto replaced = navigationID_;
    if (task_)
        task_->cancel();
    task_.reset();
    // The new number is in place before the delegate hears of the cancellation, so the old task's
    // late answer is ignored by arrived. If navigation 5 replaces 4 and the delegate starts 6 from
    // the callback, 5 no longer matches and is not fetched.
    const auto id = navigationID_ = ++lastNavigationID_;
    loading_ = true;
    url_ = request.url;
    if (replaced != 0)
        if (auto delegate = navigationDelegate())
            delegate->webViewDidFailProvisionalNavigation(
                *this, std::make_shared<const net::URLError>(net::URLError::Code::cancelled));
    // The delegate may have started another navigation meanwhile.
    if (navigationID_ == id)
        fetch(id, std::move(request), 0);
}

void WebView::fetch(std::uint64_t id, net::URLRequest request, int redirects) {
    url_ = request.url;
    std::weak_ptr<View> weak = weak_from_this();
    if (!isFetchable(request.url)) {
        // Told on a later turn, as a fetch's failure would be.
        MainLoop::main().async([weak, id] {
            if (auto self = std::static_pointer_cast<WebView>(weak.lock());
                self && self->navigationID_ == id)
                self->fail(
                    std::make_shared<const net::URLError>(net::URLError::Code::unsupportedURL));
        });
        return;
    }
    // The task is stored before it is resumed so that begin, end or the destructor can reach it.
    // The request travels along because arrived needs its URL as the base for redirects and links.
    task_ = session().dataTask(
        request, [weak, id, request, redirects](std::optional<std::vector<std::uint8_t>> data,
                                                std::shared_ptr<net::URLResponse> response,
                                                ErrorPtr error) mutable {
            // On the session's thread: the view is touched only on the main thread.
            MainLoop::main().async([weak, id, request = std::move(request), redirects,
                                    data = std::move(data), response = std::move(response),
                                    error = std::move(error)]() mutable {
                // Locked only here: a strong reference taken on the session's thread could be the
                // last one and destroy the view there.
                if (auto self = std::static_pointer_cast<WebView>(weak.lock()))
                    self->arrived(id, std::move(request), redirects, std::move(data),
                                  std::move(response), std::move(error));
            });
        });
    task_->resume();
}

void WebView::arrived(std::uint64_t id, net::URLRequest request, int redirects,
                      std::optional<std::vector<std::uint8_t>> data,
                      std::shared_ptr<net::URLResponse> response, ErrorPtr error) {
    if (id != navigationID_)
        return; // replaced or stopped meanwhile
    task_.reset();
    if (error) {
        fail(asURLError(error));
        return;
    }
    const auto* http = dynamic_cast<const net::HTTPURLResponse*>(response.get());
    const auto location = http ? http->valueForHTTPHeaderField("Location") : std::nullopt;
    // A redirect status without a Location is kept as an ordinary document.
    if (http && isRedirect(http->statusCode()) && location) {
        const auto to = detail::resolveURL(request.url, *location);
        if (!to) {
            fail(std::make_shared<const net::URLError>(net::URLError::Code::badURL));
            return;
        }
        // Counts the hops already followed: with a maximum of 2, two redirects are fetched and the
        // third fails.
        if (redirects >= maximumRedirects) {
            fail(std::make_shared<const net::URLError>(net::URLError::Code::httpTooManyRedirects));
            return;
        }
        auto hop = redirected(request, http->statusCode(), *to);
        // Set before the delegate is asked, so it sees the hop's address on the view.
        url_ = hop.url;
        NavigationAction action{NavigationType::other, hop};
        decide(std::move(action), [id, hop, redirects](WebView& self, bool allowed) {
            // The answer may come after this navigation was replaced or ended.
            if (self.navigationID_ != id)
                return;
            // A refused redirect ends the load quietly, with neither a finish nor a failure
            // reported, and the previous document stays.
            if (allowed)
                self.fetch(id, hop, redirects + 1);
            else
                self.end();
        });
        return;
    }
    // The document changes only here, so a failed or refused navigation keeps the earlier one. An
    // HTTP error status such as 404 still counts as a document, and its address is that of the
    // last hop.
    documentURL_ = request.url;
    documentStatusCode_ = http ? std::optional(http->statusCode()) : std::nullopt;
    documentText_ = data ? std::string(data->begin(), data->end()) : std::string();
    links_ = isHTML(http ? http->valueForHTTPHeaderField("Content-Type") : std::nullopt)
                 ? detail::readLinks(documentText_, request.url)
                 : std::vector<Link>{};
    // Ended before the delegate is told, so a navigation it starts from the callback does not
    // report this one as cancelled; fail keeps the same order.
    end();
    if (auto delegate = navigationDelegate())
        delegate->webViewDidFinish(*this);
}

void WebView::fail(std::shared_ptr<const net::URLError> error) {
    end();
    if (auto delegate = navigationDelegate())
        delegate->webViewDidFailProvisionalNavigation(*this, std::move(error));
}

void WebView::end() {
    task_.reset();
    // Makes answers still on their way stale. begin counts on from lastNavigationID_, so a later
    // navigation does not take up an old number.
    navigationID_ = 0;
    loading_ = false;
    // Falls back to the document still held, or to no address when none has loaded.
    url_ = documentURL_;
}

std::vector<std::string> WebView::debugAttributes() const {
    std::vector<std::string> attributes;
    if (url_)
        attributes.push_back("url=" + url_->redactedString());
    if (loading_)
        attributes.push_back("loading");
    return attributes;
}

} // namespace tessaline::platform::web
