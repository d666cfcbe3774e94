#pragma once

#include "flow/navigation/NavigatableCoordinator.hpp"
#include "screens/web_view/WebViewViewController.hpp"
#include "screens/web_view/WebViewViewModel.hpp"

namespace tessaline {

/// The web-page screen's coordinator: the page takes the height the sheet already has, and the
/// buyer can go back from it.
class WebViewCoordinator : public NavigatableCoordinator<WebViewViewController, WebViewViewModel> {
public:
    using NavigatableCoordinator::NavigatableCoordinator;

    PreferredScale preferredScale() const override { return PreferredScale::flexible(); }
    bool canHaveBackNavigation() const override { return true; }
};

} // namespace tessaline
