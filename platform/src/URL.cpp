#include "platform/URL.hpp"

#include <uriparser/Uri.h>

#include <charconv>

#include "URIParts.hpp"

namespace platform {

namespace {
constexpr std::string_view kAlphaNumerics =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

CharacterSet::CharacterSet(std::string_view characters) {
    for (unsigned char c : characters)
        if (c < 128)
            bits_.set(c);
}

const CharacterSet& CharacterSet::unreserved() {
    static const CharacterSet set(std::string(kAlphaNumerics) + "-._~");
    return set;
}

const CharacterSet& CharacterSet::urlPathAllowed() {
    static const CharacterSet set(std::string(kAlphaNumerics) + "-._~" + "!$&'()*+,;=" + ":@/");
    return set;
}

const CharacterSet& CharacterSet::urlHostAllowed() {
    static const CharacterSet set(std::string(kAlphaNumerics) + "-._~" + "!$&'()*+,;=" + ":[]");
    return set;
}

const CharacterSet& CharacterSet::urlQueryAllowed() {
    static const CharacterSet set(std::string(kAlphaNumerics) + "-._~" + "!$&'()*+,;=" + ":@/?");
    return set;
}

const CharacterSet& CharacterSet::urlFragmentAllowed() {
    return urlQueryAllowed();
}

const CharacterSet& CharacterSet::urlQueryItemAllowed() {
    static const CharacterSet set(std::string(kAlphaNumerics) + "-._~" + "!$'()*+,;" + ":@/?");
    return set;
}

std::string percentEncode(std::string_view text, const CharacterSet& allowed) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (allowed.contains(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        int high = hexValue(text[i + 1]);
        int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

namespace detail {

std::optional<URIParts> splitURI(std::string_view text) {
    // uriparser decides validity; the split itself follows RFC 3986 appendix B, which is exact
    // for a valid reference and keeps every component byte for byte.
    if (text.empty())
        return std::nullopt;
    UriUriA uri;
    const char* errorPos = nullptr;
    if (uriParseSingleUriExA(&uri, text.data(), text.data() + text.size(), &errorPos) !=
        URI_SUCCESS)
        return std::nullopt;
    uriFreeUriMembersA(&uri);

    URIParts parts;
    std::string_view rest = text;
    if (auto end = rest.find_first_of(":/?#"); end != std::string_view::npos && rest[end] == ':') {
        parts.scheme = std::string(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        auto end = rest.find_first_of("/?#");
        std::string_view authority = rest.substr(0, end);
        rest.remove_prefix(authority.size());
        if (auto at = authority.rfind('@'); at != std::string_view::npos) {
            parts.userInfo = std::string(authority.substr(0, at));
            authority.remove_prefix(at + 1);
        }
        std::size_t hostEnd = 0;
        if (authority.starts_with('[')) {
            hostEnd = authority.find(']');
            hostEnd = hostEnd == std::string_view::npos ? authority.size() : hostEnd + 1;
        } else {
            hostEnd = std::min(authority.find(':'), authority.size());
        }
        parts.host = std::string(authority.substr(0, hostEnd));
        if (hostEnd < authority.size() && authority[hostEnd] == ':')
            parts.port = std::string(authority.substr(hostEnd + 1));
    }
    auto pathEnd = std::min(rest.find_first_of("?#"), rest.size());
    parts.path = std::string(rest.substr(0, pathEnd));
    rest.remove_prefix(pathEnd);
    if (rest.starts_with('?')) {
        auto end = std::min(rest.find('#'), rest.size());
        parts.query = std::string(rest.substr(1, end - 1));
        rest.remove_prefix(end);
    }
    if (rest.starts_with('#'))
        parts.fragment = std::string(rest.substr(1));
    return parts;
}

std::optional<int> portNumber(const URIParts& parts) {
    if (!parts.port || parts.port->empty())
        return std::nullopt;
    int value = 0;
    const char* first = parts.port->data();
    const char* last = first + parts.port->size();
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || value > 65535)
        return std::nullopt;
    return value;
}

std::string composeURI(const URIParts& parts) {
    std::string text;
    if (parts.scheme)
        text += *parts.scheme + ":";
    if (parts.host || parts.userInfo || parts.port) {
        text += "//";
        if (parts.userInfo)
            text += *parts.userInfo + "@";
        text += parts.host.value_or("");
        if (parts.port)
            text += ":" + *parts.port;
    }
    text += parts.path;
    if (parts.query)
        text += "?" + *parts.query;
    if (parts.fragment)
        text += "#" + *parts.fragment;
    return text;
}

} // namespace detail

std::optional<URL> URL::parse(std::string_view text) {
    auto parts = detail::splitURI(text);
    if (!parts)
        return std::nullopt;
    return URL(std::string(text), std::move(*parts));
}

std::optional<std::string> URL::host() const {
    if (!parts_.host || parts_.host->empty())
        return std::nullopt;
    std::string_view host = *parts_.host;
    if (host.starts_with('[') && host.ends_with(']'))
        host = host.substr(1, host.size() - 2);
    auto decoded = percentDecode(host);
    if (!decoded || decoded->empty())
        return std::nullopt;
    return decoded;
}

std::optional<int> URL::port() const { return detail::portNumber(parts_); }

std::string URL::path() const {
    std::string_view raw = parts_.path;
    if (raw.size() > 1 && raw.ends_with('/'))
        raw.remove_suffix(1);
    auto decoded = percentDecode(raw);
    return decoded ? *decoded : std::string(raw);
}

URL URL::appendingPathComponent(std::string_view component) const {
    detail::URIParts parts = parts_;
    std::string encoded = percentEncode(component, CharacterSet::urlPathAllowed());
    bool hasSlash = parts.path.ends_with('/');
    bool startsWithSlash = encoded.starts_with('/');
    if (hasSlash && startsWithSlash) {
        encoded.erase(0, 1);
    } else if (!hasSlash && !startsWithSlash && (!parts.path.empty() || parts.host)) {
        parts.path.push_back('/');
    }
    parts.path += encoded;
    // Under an authority the path now starts with "/" and holds only allowed characters, so the
    // result is valid as composed; without one it must be checked again.
    if (parts.host) {
        std::string text = detail::composeURI(parts);
        return URL(std::move(text), std::move(parts));
    }
    auto url = parse(detail::composeURI(parts));
    return url ? *url : *this;
}

} // namespace platform
