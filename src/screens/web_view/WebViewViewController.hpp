#pragma once

#include "flow/base/CustomViewController.hpp"
#include "flow/base/ViewController.hpp"
#include "screens/web_view/WebViewView.hpp"
#include "screens/web_view/WebViewViewModel.hpp"

#include <tessaline/platform/web/WebView.hpp>

#include <memory>

namespace tessaline {

/// The web-page screen: its loading view until the page has arrived, then the page. A tapped link
/// to a step of the flow moves the flow there, but only from the kit's own secure pages (the web
/// roots' hosts and the host of the address the screen opened, judged by the page shown), never
/// to the steps that end or restart the flow, only to a step the navigator can build a screen
/// for (any other is logged as a warning) and only while the screen is the top of its stack, so
/// a second tap does not open the step twice; any other tapped step link goes nowhere. Other
/// links and every navigation that is not a tap load inside the page. A page that cannot be loaded
/// shows the transport error's alert. Main thread only.
class WebViewViewController : public ViewController<WebViewViewModel>,
                              public CustomViewController<WebViewView>,
                              public platform::web::WebNavigationDelegate {
public:
    using ViewController::ViewController;

    void loadView() override;
    /// Starts loading the page; without a page it can open, shows the missing-parameter alert
    /// over the loading view.
    void viewDidLoad() override;
    /// The transparent bar with the default tint.
    void configNavBar() override;

    void webViewDecidePolicyFor(platform::web::WebView& webView,
                                const platform::web::NavigationAction& action,
                                DecisionHandler decisionHandler) override;
    void webViewDidFinish(platform::web::WebView& webView) override;
    void webViewDidFailProvisionalNavigation(
        platform::web::WebView& webView,
        std::shared_ptr<const platform::net::URLError> error) override;
    void webViewDidFail(platform::web::WebView& webView,
                        std::shared_ptr<const platform::net::URLError> error) override;

private:
    bool followsStepLink(const platform::web::WebView& webView, const Step& step,
                         const platform::URL& link) const;
    /// Whether the document shown is one of the kit's own secure pages.
    bool showsTheKitsOwnPage(const platform::web::WebView& webView) const;
    void presentLoadError(const std::shared_ptr<const platform::net::URLError>& error);
};

} // namespace tessaline
