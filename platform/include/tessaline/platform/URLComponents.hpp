#pragma once

#include <tessaline/platform/Export.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessaline/platform/URL.hpp"

namespace tessaline::platform {

/// One name=value pair of a URL query; an item without "=" has no value.
struct TESSALINE_PLATFORM_EXPORT URLQueryItem {
    std::string name;
    std::optional<std::string> value;

    bool operator==(const URLQueryItem&) const = default;
};

/// A URL taken apart into editable components. Each component is kept percent-encoded; the
/// decoded getters and setters encode and decode on the way.
class TESSALINE_PLATFORM_EXPORT URLComponents {
public:
    URLComponents() = default;
    explicit URLComponents(const URL& url);
    /// None for text that is not a valid URI reference.
    static std::optional<URLComponents> parse(std::string_view text);

    const std::optional<std::string>& scheme() const { return parts_.scheme; }
    void setScheme(std::optional<std::string> scheme) { parts_.scheme = std::move(scheme); }

    /// The decoded host (IPv6 brackets kept); present, possibly empty, when there is an
    /// authority.
    std::optional<std::string> host() const;
    void setHost(std::optional<std::string> host);

    std::optional<int> port() const;
    void setPort(std::optional<int> port);

    /// The decoded path.
    std::string path() const;
    /// Sets the path, escaping what a path cannot hold ("/" stays).
    void setPath(std::string_view path);
    const std::string& percentEncodedPath() const { return parts_.path; }
    void setPercentEncodedPath(std::string path) { parts_.path = std::move(path); }

    /// The query's items in their order, decoded; none when there is no query.
    std::optional<std::vector<URLQueryItem>> queryItems() const;
    /// Sets the query from items, escaping names and values (see urlQueryItemAllowed); none
    /// removes the query, an empty list leaves an empty one.
    void setQueryItems(std::optional<std::vector<URLQueryItem>> items);
    const std::optional<std::string>& percentEncodedQuery() const { return parts_.query; }
    void setPercentEncodedQuery(std::optional<std::string> query) {
        parts_.query = std::move(query);
    }

    /// The decoded fragment.
    std::optional<std::string> fragment() const;
    void setFragment(std::optional<std::string> fragment);

    /// The URL of these components; none when they do not form a valid URI reference (a bad
    /// scheme, a path not starting with "/" after a host, "//" at the start of a path without a
    /// host, a bad escape in an encoded component).
    std::optional<URL> url() const;
    /// The text of url().
    std::optional<std::string> string() const;

private:
    friend struct URIAccess;

    /// The components as they stand in a URI reference's text (still percent-encoded).
    struct Parts {
        std::optional<std::string> scheme;
        std::optional<std::string> userInfo;
        std::optional<std::string> host; ///< present when the text has an authority; "[...]" kept
        std::optional<std::string> port; ///< the digits after ":", possibly empty
        std::string path;
        std::optional<std::string> query;
        std::optional<std::string> fragment;
    };

    Parts parts_;
};

} // namespace tessaline::platform
