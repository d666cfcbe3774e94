#pragma once

#include <tessaline/platform/Export.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaline::platform {

/// A set of ASCII characters that percent-encoding leaves as they are.
class TESSALINE_PLATFORM_EXPORT CharacterSet {
public:
    constexpr CharacterSet() = default;
    /// The given ASCII characters; non-ASCII bytes in the text are ignored.
    explicit CharacterSet(std::string_view characters);

    bool contains(unsigned char byte) const { return members_[byte]; }

    /// RFC 3986 unreserved: A-Z a-z 0-9 - . _ ~
    static const CharacterSet& unreserved();
    /// What a URL path may hold unescaped (pchar and "/").
    static const CharacterSet& urlPathAllowed();
    /// What a URL host may hold unescaped.
    static const CharacterSet& urlHostAllowed();
    /// What a URL query may hold unescaped.
    static const CharacterSet& urlQueryAllowed();
    /// What a URL fragment may hold unescaped.
    static const CharacterSet& urlFragmentAllowed();
    /// What a query item's name or value may hold unescaped: the query set without "&" and "=".
    static const CharacterSet& urlQueryItemAllowed();

private:
    // One flag per byte value: a lookup with no range test, on the hot path of every URL read.
    std::array<bool, 256> members_{};
};

/// Escapes every byte outside `allowed` as "%XX" (upper-case hex); UTF-8 text is escaped byte by
/// byte.
TESSALINE_PLATFORM_EXPORT std::string percentEncode(std::string_view text,
                                                    const CharacterSet& allowed);
/// percentEncode appended to `out`.
TESSALINE_PLATFORM_EXPORT void appendPercentEncoded(std::string& out, std::string_view text,
                                                    const CharacterSet& allowed);
/// Replaces every "%XX" escape by its byte. None when an escape is malformed ("%", "%4", "%zz").
/// A "+" stays a "+".
TESSALINE_PLATFORM_EXPORT std::optional<std::string> percentDecode(std::string_view text);
/// percentDecode, or the text as it stands where an escape is malformed.
TESSALINE_PLATFORM_EXPORT std::string percentDecodedOrRaw(std::string_view text);

/// The platform's URI scanning, which reads and makes URLs and their components.
struct URIAccess;

/// An RFC 3986 URI reference: an absolute URL or a relative reference. Immutable; equal when
/// their texts are equal.
class TESSALINE_PLATFORM_EXPORT URL {
public:
    /// None for text that is not a valid URI reference (empty text, spaces, non-ASCII, bad
    /// escapes, ...).
    static std::optional<URL> parse(std::string_view text);
    static std::optional<URL> parse(std::string&& text);
    static std::optional<URL> parse(const std::string& text) {
        return parse(std::string_view(text));
    }
    static std::optional<URL> parse(const char* text) { return parse(std::string_view(text)); }

    /// The text the URL was made from.
    const std::string& absoluteString() const { return text_; }
    std::optional<std::string> scheme() const { return copy(ranges_.scheme); }
    std::optional<std::string_view> schemeView() const { return view(ranges_.scheme); }
    /// The decoded host without IPv6 brackets; none without an authority or with an empty host.
    std::optional<std::string> host() const;
    /// The host as it stands in the text (still encoded, brackets kept); none without an
    /// authority.
    std::optional<std::string_view> hostText() const { return view(ranges_.host); }
    /// None when absent, empty or out of range.
    std::optional<int> port() const;
    /// The percent-decoded path; a trailing "/" is dropped unless the path is "/" itself.
    std::string path() const;
    /// The path as it stands in the text.
    std::string_view percentEncodedPath() const { return *view(ranges_.path); }
    /// The raw (still encoded) query, without "?"; none when the text has no "?".
    std::optional<std::string> query() const { return copy(ranges_.query); }
    std::optional<std::string_view> percentEncodedQuery() const { return view(ranges_.query); }
    /// The raw fragment, without "#"; none when the text has no "#".
    std::optional<std::string> fragment() const { return copy(ranges_.fragment); }

    /// The text as a log or a dump may show it: the user info dropped and each query value
    /// replaced by "…", so that credentials and tokens stay out
    /// ("https://ana:pw@h/p?token=abc&page" reads "https://h/p?token=…&page").
    std::string redactedString() const;

    /// This URL with the component added to its path, a "/" between them as needed; the
    /// component is percent-encoded for a path ("/" stays). The query and fragment are kept.
    URL appendingPathComponent(std::string_view component) const;

    friend bool operator==(const URL& a, const URL& b) { return a.text_ == b.text_; }

private:
    friend struct URIAccess;
    friend class URLComponents;

    /// Where a component stands in the text.
    struct Range {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        bool present = false;

        friend bool operator==(const Range&, const Range&) = default;
    };
    /// The components as ranges of the text; `path` is always present. Held inline, so that
    /// reading a component costs no parse and no allocation.
    struct Ranges {
        Range scheme, userInfo, host, port, path, query, fragment;

        friend bool operator==(const Ranges&, const Ranges&) = default;
    };

    URL(std::string text, const Ranges& ranges) : text_(std::move(text)), ranges_(ranges) {}

    std::optional<std::string_view> view(const Range& range) const {
        if (!range.present)
            return std::nullopt;
        return std::string_view(text_).substr(range.offset, range.length);
    }
    std::optional<std::string> copy(const Range& range) const {
        if (!range.present)
            return std::nullopt;
        return text_.substr(range.offset, range.length);
    }

    std::string text_;
    Ranges ranges_;
};

} // namespace tessaline::platform
