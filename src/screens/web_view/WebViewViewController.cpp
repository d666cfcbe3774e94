/*
 * Loads the step's page and decides what a tapped link may do. `loadView` connects the web view to
 * this controller, `viewDidLoad` starts the load behind the loading view, and the navigation
 * callbacks then reveal the page or report the failure. Each navigation passes through
 * `webViewDecidePolicyFor`; a tapped link that parses as a step is never loaded as a page, and
 * `followsStepLink` settles whether the flow moves to it.
 */
#include "screens/web_view/WebViewViewController.hpp"

#include "flow/navigation/Coordinator.hpp"
#include "flow/navigation/StepNavigator.hpp"
#include "flow/navigation/ViewController+NavBar.hpp"
#include "foundation/errors/InternalError.hpp"
#include "foundation/logger/Log.hpp"
#include "foundation/networking/HTTPError.hpp"
#include "foundation/settings/Settings.hpp"
#include "foundation/step/StepParser.hpp"

#include <tessaline/platform/net/URLRequest.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>

namespace tessaline {

namespace {

using platform::web::NavigationActionPolicy;
using platform::web::NavigationType;

// Host names do not depend on case, so both sides of a comparison go through here: "Shop" and
// "shop" come out equal. The lambda takes an unsigned char because `std::tolower` is undefined for
// negative values.
std::optional<std::string> lowerCaseHost(const platform::URL& url) {
    auto host = url.host();
    if (host)
        std::transform(host->begin(), host->end(), host->begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return host;
}

// Text that does not parse as a URL and a URL without a host both give an empty result.
std::optional<std::string> hostOf(const std::string& address) {
    auto url = platform::URL::parse(address);
    return url ? lowerCaseHost(*url) : std::nullopt;
}

// Steps that end the flow, pay or restart it: a page never starts them.
bool endsOrRestartsTheFlow(Module module) {
    return module == Module::finish || module == Module::abort || module == Module::logout ||
           module == Module::main;
}

} // namespace

void WebViewViewController::loadView() {
    auto view = std::make_shared<WebViewView>();
    // The web view has its delegate before `viewDidLoad` starts loading, so the callbacks of the
    // first load arrive here. If no shared pointer owns the controller, the delegate is left
    // unset.
    if (auto self = std::static_pointer_cast<WebViewViewController>(weak_from_this().lock())) {
        view->setDelegate(std::shared_ptr<platform::web::WebNavigationDelegate>(self));
        view->webview()->setNavigationDelegate(view->delegate());
    }
    setView(std::move(view));
}

void WebViewViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto view = customView();
    // This pair of states lasts until `webViewDidFinish` swaps it.
    view->loading()->setHidden(false);
    view->loading()->statusView()->render(StatusView::State::loading());
    view->webview()->setHidden(true);

    if (const auto& arguments = viewModel()->arguments()) {
        view->webview()->load(platform::net::URLRequest(arguments->url));
        return;
    }
    showError(InternalError::missingParameter());
}

void WebViewViewController::configNavBar() {
    tessaline::configNavBar(*this, NavBarStyle::translucent, std::nullopt);
}

// Every path calls `decisionHandler` exactly once, which the web view relies on; a new branch has
// to keep to that.
void WebViewViewController::webViewDecidePolicyFor(platform::web::WebView& webView,
                                                   const platform::web::NavigationAction& action,
                                                   DecisionHandler decisionHandler) {
    if (action.navigationType != NavigationType::linkActivated) {
        decisionHandler(NavigationActionPolicy::allow);
        return;
    }
    auto step = StepParser::parse(action.request.url);
    if (!step) {
        decisionHandler(NavigationActionPolicy::allow);
        return;
    }
    // A refused step, or a missing flow delegate, moves nothing, yet the link is still cancelled
    // below.
    if (followsStepLink(webView, *step, action.request.url))
        if (auto flow = delegate())
            flow->next(*step, true);
    decisionHandler(NavigationActionPolicy::cancel);
}

// Each check that fails only keeps the flow where it is. The tests on the module and the page come
// first, so a link from a foreign page never reaches the navigator or the log.
bool WebViewViewController::followsStepLink(const platform::web::WebView& webView, const Step& step,
                                            const platform::URL& link) const {
    if (endsOrRestartsTheFlow(step.module) || !showsTheKitsOwnPage(webView))
        return false;
    // A second tap while the first one's screen slides in would open that screen twice.
    if (const auto* navigation = navigationController();
        navigation && navigation->topViewController().get() != this)
        return false;
    // A step the flow has no screen for would end the payment; the page stays instead.
    const auto coordinator = this->coordinator();
    // Without a coordinator or a navigator there is nobody to ask, and the step counts as one that
    // can be followed.
    const auto navigator = coordinator ? coordinator->navigator() : nullptr;
    if (navigator && !navigator->canBuild(step)) {
        kitLog().warning("Did not follow a page's link to a step without a screen: " +
                         link.redactedString());
        return false;
    }
    return true;
}

bool WebViewViewController::showsTheKitsOwnPage(const platform::web::WebView& webView) const {
    // The page the buyer sees and tapped on, not one that may still be loading.
    const auto& page = webView.committedURL();
    // The arguments are needed for the host comparison below, and a page on the right host still
    // fails if its address is not secure.
    const auto& arguments = viewModel()->arguments();
    if (!page || !arguments || !Settings::isSecureAddress(*page))
        return false;
    // An empty host must stop here. In the loop below an empty entry would equal it, and a page
    // without a host would pass as one of the kit's own.
    const auto host = lowerCaseHost(*page);
    if (!host)
        return false;
    const auto settings = Settings::current();
    // Whole hosts are compared, not endings: with "shop" in the list, a page on "Shop" matches and
    // one on "a.shop" does not. Port and path play no part. A setting that gives no host becomes
    // an empty entry, which equals no real host.
    for (const auto& own : {hostOf(settings.publicWebURL), hostOf(settings.homologationWebURL),
                            lowerCaseHost(arguments->url)})
        if (own == host)
            return true;
    return false;
}

// Runs for later pages too. Nothing brings the loading view back, so while a followed link loads
// the buyer keeps seeing the web view.
void WebViewViewController::webViewDidFinish(platform::web::WebView& /*webView*/) {
    auto view = customView();
    view->loading()->setHidden(true);
    view->webview()->setHidden(false);
}

// Called when a load fails before its page has replaced the current one; `webViewDidFail` covers
// failures after that. Neither changes which view is visible, so a failed first load leaves the
// loading view under the alert.
void WebViewViewController::webViewDidFailProvisionalNavigation(
    platform::web::WebView& /*webView*/, std::shared_ptr<const platform::net::URLError> error) {
    presentLoadError(error);
}

void WebViewViewController::webViewDidFail(platform::web::WebView& /*webView*/,
                                           std::shared_ptr<const platform::net::URLError> error) {
    presentLoadError(error);
}

// Shows nothing when there is no error or when `HTTPError::from` returns null for it.
void WebViewViewController::presentLoadError(
    const std::shared_ptr<const platform::net::URLError>& error) {
    // Read as the API client reads the same failure; a load replaced by a newer one is none.
    if (auto failure = error ? HTTPError::from(*error) : nullptr)
        showError(std::move(failure));
}

} // namespace tessaline
