/*
 * Builds a web view without gesture recognisers of its own and stacks it under a loading view,
 * both filling the screen. Neither is hidden here: whoever owns the view decides which one shows,
 * and should hide one of them before the screen is seen.
 */
#include "screens/web_view/WebViewView.hpp"

#include <tessaline/platform/ui/LayoutConstraint.hpp>

#include <vector>

namespace tessaline {

namespace {

using platform::ui::StackView;

std::shared_ptr<platform::web::WebView> makeWebView() {
    platform::web::WebViewConfiguration configuration;
    // Lets the buyer zoom even on a page whose viewport settings forbid it.
    configuration.ignoresViewportScaleLimits = true;
    // Video may play within the page instead of being forced to full screen.
    configuration.allowsInlineMediaPlayback = true;
    configuration.preferences.javaScriptEnabled = true;
    auto webView = platform::web::WebView::create({}, configuration);
    // The page's own scrolling stays; gestures on the web view itself would fight the sheet's.
    const auto recognizers = webView->gestureRecognizers();
    // The list was taken by value, so removing recognisers does not disturb the loop.
    for (const auto& recognizer : recognizers)
        webView->removeGestureRecognizer(*recognizer);
    return webView;
}

} // namespace

WebViewView::WebViewView(platform::ui::Rect frame)
    : View(frame), stackView_(StackView::create()), loading_(std::make_shared<LoadingView>()),
      webview_(makeWebView()) {
    stackView_->setAxis(platform::ui::LayoutAxis::vertical);
    stackView_->setDistribution(StackView::Distribution::fill);
    addSubview(stackView_);
    platform::ui::layout::activate({
        stackView_->topAnchor().equalTo(topAnchor()),
        stackView_->bottomAnchor().equalTo(bottomAnchor()),
        stackView_->leftAnchor().equalTo(leftAnchor()),
        stackView_->rightAnchor().equalTo(rightAnchor()),
    });
    // A hidden arranged view gives up its space in the stack, so switching visibility is enough to
    // hand the whole area to the other one.
    stackView_->addArrangedSubview(loading_);
    stackView_->addArrangedSubview(webview_);
    setBackgroundColor(platform::ui::Color::white());
}

} // namespace tessaline
