#pragma once

#include <tessaline/platform/URL.hpp>

namespace tessaline {

/// What the web-page screen opens: the page's address.
struct WebViewArguments {
    platform::URL url;
};

} // namespace tessaline
