#pragma once

#include "ui/components/LoadingView.hpp"

#include <tessaline/platform/ui/StackView.hpp>
#include <tessaline/platform/ui/View.hpp>
#include <tessaline/platform/web/WebView.hpp>

#include <memory>

namespace tessaline {

/// The web-page screen's view: the loading view and the web view in a vertical stack that fills
/// it; whichever of the two is visible takes the whole screen. The web view keeps none of its
/// own gesture recognisers.
class WebViewView : public platform::ui::View {
public:
    explicit WebViewView(platform::ui::Rect frame = {});

    /// The web view's navigation delegate (weak); setting it here does not pass it on.
    std::shared_ptr<platform::web::WebNavigationDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<platform::web::WebNavigationDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const std::shared_ptr<platform::ui::StackView>& stackView() const { return stackView_; }
    const std::shared_ptr<LoadingView>& loading() const { return loading_; }
    const std::shared_ptr<platform::web::WebView>& webview() const { return webview_; }

private:
    std::weak_ptr<platform::web::WebNavigationDelegate> delegate_;
    std::shared_ptr<platform::ui::StackView> stackView_;
    std::shared_ptr<LoadingView> loading_;
    std::shared_ptr<platform::web::WebView> webview_;
};

} // namespace tessaline
