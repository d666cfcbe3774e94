/*
 * Joins a link or redirect target to its base with uriparser: both texts are parsed, combined and
 * written back out, and URL::parse has the last word on the result. A failure at one step skips
 * the rest and leaves the result empty.
 */
#include "ResolveURL.hpp"

#include <uriparser/Uri.h>

#include <string>

namespace tessaline::platform::web::detail {

std::optional<URL> resolveURL(const URL& base, std::string_view reference) {
    UriUriA baseURI{};
    UriUriA referenceURI{};
    UriUriA resolved{};
    const char* errorPos = nullptr;
    std::optional<URL> result;
    // The parsed structures point into the text they came from, so both texts must outlive the
    // writing below.
    const auto& baseText = base.absoluteString();
    if (uriParseSingleUriExA(&baseURI, baseText.data(), baseText.data() + baseText.size(),
                             &errorPos) == URI_SUCCESS &&
        uriParseSingleUriExA(&referenceURI, reference.data(), reference.data() + reference.size(),
                             &errorPos) == URI_SUCCESS &&
        uriAddBaseUriA(&resolved, &referenceURI, &baseURI) == URI_SUCCESS) {
        int length = 0;
        if (uriToStringCharsRequiredA(&resolved, &length) == URI_SUCCESS) {
            // The required length leaves out the terminator: 20 characters need a buffer of 21,
            // cut back to 20 afterwards.
            std::string text(std::size_t(length) + 1, '\0');
            if (uriToStringA(text.data(), &resolved, length + 1, nullptr) == URI_SUCCESS) {
                text.resize(std::size_t(length));
                result = URL::parse(text);
            }
        }
    }
    uriFreeUriMembersA(&resolved);
    uriFreeUriMembersA(&referenceURI);
    uriFreeUriMembersA(&baseURI);
    return result;
}

} // namespace tessaline::platform::web::detail
