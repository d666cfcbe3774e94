/*
 * Keeps a URL as separate parts in percent-encoded form: the text setters encode what they are
 * given, the text getters decode on each call, and url() joins the parts and parses the result. An
 * absent part differs from an empty one, hence the optionals. Setters accept a part without
 * looking at the others, so a combination that cannot form a URL shows up only when url() or
 * string() returns nullopt.
 */
#include "tessaline/platform/URLComponents.hpp"

#include <charconv>

#include "URIParts.hpp"

namespace tessaline::platform {

namespace {
bool isValidScheme(std::string_view scheme) {
    // The match must span the whole text, so a valid beginning followed by other characters is
    // refused.
    return !scheme.empty() && detail::schemeLength(scheme) == scheme.size();
}
} // namespace

URLComponents::URLComponents(const URL& url)
    : parts_(detail::partsOf(url.absoluteString(), url.ranges_)) {}

std::optional<URLComponents> URLComponents::parse(std::string_view text) {
    auto ranges = detail::scanURI(text);
    if (!ranges)
        return std::nullopt;
    URLComponents components;
    components.parts_ = detail::partsOf(text, *ranges);
    return components;
}

std::optional<std::string> URLComponents::host() const {
    if (!parts_.host)
        return std::nullopt;
    return percentDecodedOrRaw(*parts_.host);
}

void URLComponents::setHost(std::optional<std::string> host) {
    parts_.host =
        host ? std::optional(percentEncode(*host, CharacterSet::urlHostAllowed())) : std::nullopt;
}

std::optional<int> URLComponents::port() const {
    if (!parts_.port)
        return std::nullopt;
    return detail::portNumber(std::string_view(*parts_.port));
}

void URLComponents::setPort(std::optional<int> port) {
    parts_.port = port ? std::optional(std::to_string(*port)) : std::nullopt;
}

std::string URLComponents::path() const {
    return percentDecodedOrRaw(parts_.path);
}

void URLComponents::setPath(std::string_view path) {
    parts_.path = percentEncode(path, CharacterSet::urlPathAllowed());
}

std::optional<std::vector<URLQueryItem>> URLComponents::queryItems() const {
    if (!parts_.query)
        return std::nullopt;
    std::vector<URLQueryItem> items;
    std::string_view query = *parts_.query;
    // A query that is present but empty gives an empty list; nullopt is kept for no query at all.
    if (query.empty())
        return items;
    while (true) {
        // Clamping npos to the size lets the last item take the same path. For "a=1&b" the first
        // end is 3, leaving "b"; the next end is 1, the full size, and the loop stops.
        auto end = std::min(query.find('&'), query.size());
        std::string_view item = query.substr(0, end);
        if (auto equals = item.find('='); equals == std::string_view::npos) {
            items.push_back({percentDecodedOrRaw(item), std::nullopt});
        } else {
            // Splitting comes before decoding, so an encoded "&" or "=" stays inside its item.
            // Only the first "=" counts: "a=b=c" gives "a" and "b=c", while "a=" gives an empty
            // value, not a missing one.
            items.push_back({percentDecodedOrRaw(item.substr(0, equals)),
                             percentDecodedOrRaw(item.substr(equals + 1))});
        }
        if (end == query.size())
            break;
        query.remove_prefix(end + 1);
    }
    return items;
}

void URLComponents::setQueryItems(std::optional<std::vector<URLQueryItem>> items) {
    if (!items) {
        parts_.query.reset();
        return;
    }
    const auto& allowed = CharacterSet::urlQueryItemAllowed();
    std::string query;
    for (std::size_t i = 0; i < items->size(); ++i) {
        const auto& item = (*items)[i];
        if (i > 0)
            query.push_back('&');
        query += percentEncode(item.name, allowed);
        if (item.value)
            query += "=" + percentEncode(*item.value, allowed);
    }
    parts_.query = std::move(query);
}

std::optional<std::string> URLComponents::fragment() const {
    if (!parts_.fragment)
        return std::nullopt;
    return percentDecodedOrRaw(*parts_.fragment);
}

void URLComponents::setFragment(std::optional<std::string> fragment) {
    parts_.fragment =
        fragment ? std::optional(percentEncode(*fragment, CharacterSet::urlFragmentAllowed()))
                 : std::nullopt;
}

std::optional<URL> URLComponents::url() const {
    if (parts_.scheme && !isValidScheme(*parts_.scheme))
        return std::nullopt;
    bool hasAuthority = parts_.host || parts_.userInfo || parts_.port;
    const std::string& path = parts_.path;
    // Joined directly, host "h" and path "p" would read back as host "hp".
    if (hasAuthority && !path.empty() && !path.starts_with('/'))
        return std::nullopt;
    // The opposite case: "//x/y" without an authority would read back with "x" as the host.
    if (!hasAuthority && path.starts_with("//"))
        return std::nullopt;
    // Without a scheme, a ":" in the first segment would read back as one.
    if (!parts_.scheme && !hasAuthority &&
        path.substr(0, path.find('/')).find(':') != std::string::npos)
        return std::nullopt;
    auto text = detail::composeURI(parts_);
    if (text.empty())
        return std::nullopt;
    return URL::parse(std::move(text));
}

std::optional<std::string> URLComponents::string() const {
    auto url = this->url();
    if (!url)
        return std::nullopt;
    return url->absoluteString();
}

} // namespace tessaline::platform
