#pragma once

#include "tessaline/platform/web/WebView.hpp"

#include <string_view>
#include <vector>

namespace tessaline::platform::web::detail {

/// The links of an HTML document, in document order: each `<a>` element with an href, its text
/// as shown (tags dropped, character references decoded, white space collapsed) and its address
/// resolved against `documentURL`. Read by a forgiving scan, not a full parser: nothing runs,
/// comments and the contents of script, style, title and textarea elements hold no links, an
/// `<a>` ends at its end tag, at the next `<a>` or at the document's end, and an href that makes
/// no address is left out. Malformed text yields what can be read of it, never a failure.
std::vector<Link> readLinks(std::string_view html, const URL& documentURL);

} // namespace tessaline::platform::web::detail
