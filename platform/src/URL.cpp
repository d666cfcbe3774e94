/*
 * Splits URL text into component ranges and derives other texts from them. URL::parse() goes
 * through scanURI(), which tries a scanner for the common shape and then uriparser; both yield
 * offsets and lengths into the text, and the URL is built from the text and those ranges.
 * Accessors cut out and decode a component on demand, while appendingPathComponent() edits the
 * text and shifts the ranges where it can. The character sets serve the percent encoder and the
 * common scanner alike, so a change to one can alter both what is escaped and what is accepted.
 */
#include "tessaline/platform/URL.hpp"

#include <uriparser/Uri.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "URIParts.hpp"

namespace tessaline::platform {

namespace {
constexpr std::string_view kAlphaNumerics =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Gives -1 for anything but a hex digit; callers must test for it before combining two digits.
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

// Bytes of 128 and above are left out, so a set holds ASCII only. The loop variable is unsigned
// because a negative char would pass the test and index before the array.
CharacterSet::CharacterSet(std::string_view characters) {
    for (unsigned char c : characters)
        if (c < 128)
            members_[c] = true;
}

// Built on first use and kept for the rest of the program, so the reference may be held; C++ makes
// that first use thread-safe. The sets below work the same way.
const CharacterSet& CharacterSet::unreserved() {
    static const CharacterSet set(std::string(kAlphaNumerics) + "-._~");
    return set;
}

const CharacterSet& CharacterSet::urlPathAllowed() {
    static const CharacterSet set(std::string(kAlphaNumerics) + "-._~" + "!$&'()*+,;=" + ":@/");
    return set;
}

// The colon and brackets let an IP literal through unescaped. hostNameCharacters() leaves them
// out, so that the common scanner stops at them.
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

// Leaves out "&" and "=", which part the items of a query and a name from its value: inside either
// they must become %26 and %3D.
const CharacterSet& CharacterSet::urlQueryItemAllowed() {
    static const CharacterSet set(std::string(kAlphaNumerics) + "-._~" + "!$'()*+,;" + ":@/?");
    return set;
}

// Existing escapes are not recognized: with a set that lacks "%", "%20" becomes "%2520", so the
// text must be unencoded. It must not be a view into out either, because appending may move that
// buffer. For "a b" under the path set, the steps append "a", "%20" and "b".
void appendPercentEncoded(std::string& out, std::string_view text, const CharacterSet& allowed) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Runs of allowed characters, nearly the whole text as a rule, are copied at once.
    auto run = text.begin();
    for (auto next = text.begin(); next != text.end(); ++next) {
        const auto c = static_cast<unsigned char>(*next);
        if (allowed.contains(c))
            continue;
        out.append(run, next);
        const char escape[] = {'%', kHex[c >> 4], kHex[c & 0xF]};
        out.append(escape, sizeof escape);
        run = next + 1;
    }
    // The last run has no escape behind it to trigger its copy; without this line the tail would
    // be lost.
    out.append(run, text.end());
}

std::string percentEncode(std::string_view text, const CharacterSet& allowed) {
    std::string out;
    out.reserve(text.size());
    appendPercentEncoded(out, text, allowed);
    return out;
}

// One malformed escape fails the whole text. "%41" gives 4 * 16 + 1 = 65, "A", while "%4" and
// "%zz" give none. The decoded bytes are not checked to be UTF-8.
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

// For callers that must have some text: "100%" has no valid escape and comes back as it is.
std::string percentDecodedOrRaw(std::string_view text) {
    if (text.find('%') == std::string_view::npos)
        return std::string(text);
    auto decoded = percentDecode(text);
    return decoded ? std::move(*decoded) : std::string(text);
}

namespace detail {

namespace {
// uriparser allocates a block per path segment and frees it all again before scanURI returns:
// short-lived blocks are carved from a buffer on the stack, and only an unusually long text
// falls back to the heap.
class ScratchMemory {
public:
    // The callbacks capture nothing, as plain function pointers require, and find their object
    // through userData.
    ScratchMemory() {
        manager_.malloc = [](UriMemoryManager* m, std::size_t size) {
            return self(m).allocate(size);
        };
        manager_.calloc = [](UriMemoryManager* m, std::size_t count, std::size_t size) -> void* {
            // Refuses a product that would wrap around, which would otherwise yield a block
            // smaller than asked for.
            if (size != 0 && count > SIZE_MAX / size)
                return nullptr;
            void* block = self(m).allocate(count * size);
            if (block)
                std::memset(block, 0, count * size);
            return block;
        };
        manager_.realloc = [](UriMemoryManager* m, void* block, std::size_t size) {
            return self(m).reallocate(block, size);
        };
        manager_.reallocarray = [](UriMemoryManager* m, void* block, std::size_t count,
                                   std::size_t size) -> void* {
            if (size != 0 && count > SIZE_MAX / size)
                return nullptr;
            return self(m).reallocate(block, count * size);
        };
        manager_.free = [](UriMemoryManager* m, void* block) { self(m).release(block); };
        manager_.userData = this;
    }
    // userData points at this object and its blocks lie inside it, so a copy would still serve the
    // original's buffer.
    ScratchMemory(const ScratchMemory&) = delete;
    ScratchMemory& operator=(const ScratchMemory&) = delete;

    UriMemoryManager* manager() { return &manager_; }

private:
    // Each carved block is preceded by its size, so that realloc can copy it.
    static constexpr std::size_t kHeader = alignof(std::max_align_t);

    static ScratchMemory& self(UriMemoryManager* manager) {
        return *static_cast<ScratchMemory*>(manager->userData);
    }

    // std::less gives a total order even for pointers into unrelated blocks, where the built-in
    // comparison promises none.
    bool owns(const void* block) const {
        const auto* byte = static_cast<const std::byte*>(block);
        return !std::less<>()(byte, buffer_) && std::less<>()(byte, buffer_ + sizeof buffer_);
    }

    // Sizes are rounded up to whole headers, which keeps used_ a multiple of kHeader and each
    // block aligned. With a header of 16, a request for 20 bytes takes 16 + 32 = 48 of the buffer.
    void* allocate(std::size_t size) {
        const std::size_t rounded = (size + kHeader - 1) / kHeader * kHeader;
        const std::size_t room = sizeof buffer_ - used_;
        // The first test catches a size so large that rounding wrapped around; the second keeps
        // the subtraction in the third from doing so.
        if (rounded >= size && room >= kHeader && rounded <= room - kHeader) {
            std::byte* block = buffer_ + used_ + kHeader;
            std::memcpy(block - kHeader, &size, sizeof size);
            used_ += kHeader + rounded;
            return block;
        }
        // malloc(0) may return null, which would look like a lack of memory.
        return std::malloc(size ? size : 1);
    }

    // A carved block is moved to a new one, on the heap if the buffer is full, and its old room is
    // not reused. If that fails, the old block stays valid, as with realloc.
    void* reallocate(void* block, std::size_t size) {
        if (!block)
            return allocate(size);
        if (!owns(block))
            return std::realloc(block, size ? size : 1);
        std::size_t old = 0;
        std::memcpy(&old, static_cast<std::byte*>(block) - kHeader, sizeof old);
        void* moved = allocate(size);
        if (moved)
            std::memcpy(moved, block, std::min(old, size));
        return moved;
    }

    // Carved blocks go with the buffer, so releasing one does nothing; only heap blocks are freed.
    void release(void* block) {
        if (block && !owns(block))
            std::free(block);
    }

    UriMemoryManager manager_{};
    alignas(std::max_align_t) std::byte buffer_[1024];
    std::size_t used_ = 0;
};

// The last value marks the component as present, which keeps an empty one apart from an absent
// one. The casts rely on the scanners having refused texts longer than UINT32_MAX.
URIRange rangeOf(std::size_t offset, std::size_t length) {
    return {static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length), true};
}

URIRange rangeOf(const UriTextRangeA& range, const char* base) {
    if (range.first == nullptr)
        return {};
    return rangeOf(static_cast<std::size_t>(range.first - base),
                   static_cast<std::size_t>(range.afterLast - range.first));
}

std::optional<std::string> partOf(std::string_view text, const URIRange& range) {
    if (!range.present)
        return std::nullopt;
    return std::string(text.substr(range.offset, range.length));
}
} // namespace

std::optional<URIRanges> scanAnyURI(std::string_view text) {
    // uriparser decides validity and finds the scheme, query and fragment. The authority is split
    // here as RFC 3986 appendix B does (uriparser drops the brackets of an IP literal and does not
    // point into the text for an empty host), and the path is what lies between.
    if (text.empty() || text.size() > UINT32_MAX)
        return std::nullopt;
    ScratchMemory memory;
    UriUriA uri;
    const char* errorPos = nullptr;
    const char* base = text.data();
    // The end is passed explicitly, so the view needs no terminating null.
    if (uriParseSingleUriExMmA(&uri, base, base + text.size(), &errorPos, memory.manager()) !=
        URI_SUCCESS)
        return std::nullopt;
    URIRanges ranges;
    ranges.scheme = rangeOf(uri.scheme, base);
    ranges.query = rangeOf(uri.query, base);
    ranges.fragment = rangeOf(uri.fragment, base);
    // Offsets have been taken by now, so nothing below needs the parser's memory. Blocks that fell
    // back to the heap are given back here.
    uriFreeUriMembersMmA(&uri, memory.manager());

    std::size_t position = ranges.scheme.present ? ranges.scheme.length + 1 : 0;
    if (text.substr(position).starts_with("//")) {
        position += 2;
        std::string_view authority = text.substr(position);
        // A plain loop: find_first_of calls memchr on the set for every character.
        const auto authorityLength =
            std::find_if(authority.begin(), authority.end(),
                         [](char c) { return c == '/' || c == '?' || c == '#'; }) -
            authority.begin();
        authority = authority.substr(0, static_cast<std::size_t>(authorityLength));
        const std::size_t authorityEnd = position + authority.size();
        if (auto at = authority.rfind('@'); at != std::string_view::npos) {
            ranges.userInfo = rangeOf(position, at);
            authority.remove_prefix(at + 1);
            // The position moves along with the shortened view, so that offsets keep counting from
            // the start of the whole text.
            position += at + 1;
        }
        std::size_t hostEnd = 0;
        // Colons inside brackets belong to the literal; only one behind the "]" starts a port.
        if (authority.starts_with('[')) {
            hostEnd = authority.find(']');
            hostEnd = hostEnd == std::string_view::npos ? authority.size() : hostEnd + 1;
        } else {
            hostEnd = std::min(authority.find(':'), authority.size());
        }
        ranges.host = rangeOf(position, hostEnd);
        // A colon with nothing behind it gives a port that is present but empty, which
        // portNumber() reads as none.
        if (hostEnd < authority.size() && authority[hostEnd] == ':')
            ranges.port = rangeOf(position + hostEnd + 1, authority.size() - hostEnd - 1);
        position = authorityEnd;
    }
    std::size_t pathEnd = text.size();
    // The query comes before the fragment, so it bounds the path when both exist. One less than
    // its offset is the "?" itself.
    if (ranges.query.present)
        pathEnd = ranges.query.offset - 1;
    else if (ranges.fragment.present)
        pathEnd = ranges.fragment.offset - 1;
    ranges.path = rangeOf(position, pathEnd - position);
    return ranges;
}

namespace {
// RFC 3986: the characters of a scheme after its first letter, and those a host name (reg-name)
// holds unescaped.
const CharacterSet& schemeCharacters() {
    static const CharacterSet set(std::string(kAlphaNumerics) + "+-.");
    return set;
}

const CharacterSet& hostNameCharacters() {
    static const CharacterSet set(std::string(kAlphaNumerics) + "-._~" + "!$&'()*+,;=");
    return set;
}

// Where the run of allowed characters and well-formed escapes that starts at `at` ends.
std::size_t spanOf(std::string_view text, std::size_t at, const CharacterSet& allowed) {
    while (at < text.size()) {
        if (allowed.contains(static_cast<unsigned char>(text[at]))) {
            ++at;
            continue;
        }
        // A cut-off or malformed escape ends the run, and the caller then finds a character it
        // cannot place.
        if (text[at] != '%' || at + 2 >= text.size() || hexValue(text[at + 1]) < 0 ||
            hexValue(text[at + 2]) < 0)
            break;
        at += 3;
    }
    return at;
}
} // namespace

// Does not look for the ":", so a bare word counts too: "abc" gives 3. The caller checks what
// follows.
std::size_t schemeLength(std::string_view text) {
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (text.empty() || !isLetter(text.front()))
        return 0;
    const auto& scheme = schemeCharacters();
    std::size_t length = 1;
    while (length < text.size() && scheme.contains(static_cast<unsigned char>(text[length])))
        ++length;
    return length;
}

std::optional<URIRanges> scanCommonURI(std::string_view text) {
    const std::size_t size = text.size();
    if (size > UINT32_MAX)
        return std::nullopt;
    std::size_t at = schemeLength(text);
    if (at == 0 || text.substr(at, 3) != "://")
        return std::nullopt;
    URIRanges ranges;
    ranges.scheme = rangeOf(0, at);

    const std::size_t hostStart = at + 3;
    at = spanOf(text, hostStart, hostNameCharacters());
    // Also the way out for an IP literal, since "[" is no host name character.
    if (at == hostStart)
        return std::nullopt;
    ranges.host = rangeOf(hostStart, at - hostStart);
    if (at < size && text[at] == ':') {
        const std::size_t portStart = ++at;
        while (at < size && text[at] >= '0' && text[at] <= '9')
            ++at;
        if (at == portStart)
            return std::nullopt;
        ranges.port = rangeOf(portStart, at - portStart);
    }
    // After the authority only a path, a query or a fragment may start.
    if (at < size && text[at] != '/' && text[at] != '?' && text[at] != '#')
        return std::nullopt;

    const std::size_t pathStart = at;
    at = spanOf(text, pathStart, CharacterSet::urlPathAllowed());
    ranges.path = rangeOf(pathStart, at - pathStart);
    if (at < size && text[at] == '?') {
        const std::size_t queryStart = ++at;
        at = spanOf(text, queryStart, CharacterSet::urlQueryAllowed());
        ranges.query = rangeOf(queryStart, at - queryStart);
    }
    if (at < size && text[at] == '#') {
        const std::size_t fragmentStart = ++at;
        at = spanOf(text, fragmentStart, CharacterSet::urlFragmentAllowed());
        ranges.fragment = rangeOf(fragmentStart, at - fragmentStart);
    }
    // Whatever is left over, such as a space or a broken escape, stopped the last run.
    if (at != size)
        return std::nullopt;
    return ranges;
}

// Callers cannot tell which scanner answered, so both must give the same ranges for a text both
// accept.
std::optional<URIRanges> scanURI(std::string_view text) {
    // Nearly every URL the kit reads has the common shape, which needs no parser to judge.
    if (auto ranges = scanCommonURI(text))
        return ranges;
    return scanAnyURI(text);
}

URIParts partsOf(std::string_view text, const URIRanges& ranges) {
    URIParts parts;
    parts.scheme = partOf(text, ranges.scheme);
    parts.userInfo = partOf(text, ranges.userInfo);
    parts.host = partOf(text, ranges.host);
    parts.port = partOf(text, ranges.port);
    // The path is no optional: both scanners set its range, if only to an empty one.
    parts.path = std::string(text.substr(ranges.path.offset, ranges.path.length));
    parts.query = partOf(text, ranges.query);
    parts.fragment = partOf(text, ranges.fragment);
    return parts;
}

// The whole text must be a number: "80a" stops early, "65536" is above the limit, and a number too
// large for an int makes from_chars report an error.
std::optional<int> portNumber(std::optional<std::string_view> port) {
    if (!port || port->empty())
        return std::nullopt;
    int value = 0;
    const char* first = port->data();
    const char* last = first + port->size();
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || value > 65535)
        return std::nullopt;
    return value;
}

// A delimiter is written for each component that is present, even an empty one, so composing what
// partsOf() copied gives back the scanned text. A user info or port without a host still brings
// the "//".
std::string composeURI(const URIParts& parts) {
    auto sizeOf = [](const std::optional<std::string>& part, std::size_t extra) {
        return part ? part->size() + extra : 0;
    };
    const bool hasAuthority = parts.host || parts.userInfo || parts.port;
    std::string text;
    text.reserve(sizeOf(parts.scheme, 1) + (hasAuthority ? 2 : 0) + sizeOf(parts.userInfo, 1) +
                 sizeOf(parts.host, 0) + sizeOf(parts.port, 1) + parts.path.size() +
                 sizeOf(parts.query, 1) + sizeOf(parts.fragment, 1));
    if (parts.scheme) {
        text += *parts.scheme;
        text += ':';
    }
    if (hasAuthority) {
        text += "//";
        if (parts.userInfo) {
            text += *parts.userInfo;
            text += '@';
        }
        if (parts.host)
            text += *parts.host;
        if (parts.port) {
            text += ':';
            text += *parts.port;
        }
    }
    text += parts.path;
    if (parts.query) {
        text += '?';
        text += *parts.query;
    }
    if (parts.fragment) {
        text += '#';
        text += *parts.fragment;
    }
    return text;
}

} // namespace detail

std::optional<URL> URL::parse(std::string_view text) {
    auto ranges = detail::scanURI(text);
    if (!ranges)
        return std::nullopt;
    return URL(std::string(text), *ranges);
}

std::optional<URL> URL::parse(std::string&& text) {
    auto ranges = detail::scanURI(text);
    if (!ranges)
        return std::nullopt;
    // Ranges are offsets, not pointers, so they still hold after the string has moved.
    return URL(std::move(text), *ranges);
}

// None for an absent or empty host and also for one that does not decode, where path() would fall
// back to the raw text. Brackets are stripped before decoding.
std::optional<std::string> URL::host() const {
    auto raw = hostText();
    if (!raw || raw->empty())
        return std::nullopt;
    std::string_view host = *raw;
    if (host.starts_with('[') && host.ends_with(']'))
        host = host.substr(1, host.size() - 2);
    auto decoded = percentDecode(host);
    if (!decoded || decoded->empty())
        return std::nullopt;
    return decoded;
}

std::optional<int> URL::port() const {
    return detail::portNumber(view(ranges_.port));
}

std::string URL::path() const {
    std::string_view raw = percentEncodedPath();
    // Cuts one slash before decoding, so an escaped slash at the end stays. "/a/" becomes "/a",
    // while "/" is kept.
    if (raw.size() > 1 && raw.ends_with('/'))
        raw.remove_suffix(1);
    return percentDecodedOrRaw(raw);
}

// Drops the user info with its "@" and puts "…" for the value of each query item. Names, items
// without "=" and the fragment stay: the query "a=1&b" becomes "a=…&b".
std::string URL::redactedString() const {
    std::string text;
    text.reserve(text_.size());
    std::size_t at = 0;
    if (ranges_.userInfo.present) {
        text.append(text_, 0, ranges_.userInfo.offset);
        at = ranges_.userInfo.offset + ranges_.userInfo.length + 1; // past the "@"
    }
    if (!ranges_.query.present)
        return text.append(text_, at);

    // Copies up to and including the "?", since the query's offset lies just behind it.
    text.append(text_, at, ranges_.query.offset - at);
    const std::string_view query = *view(ranges_.query);
    for (std::size_t start = 0; start <= query.size();) {
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string_view item = query.substr(start, end - start);
        const std::size_t equals = item.find('=');
        text.append(item.substr(0, equals));
        if (equals != std::string_view::npos)
            text.append("=…");
        if (end < query.size())
            text.push_back('&');
        // For the last item the end is the query's size, so this steps past it and ends the loop.
        start = end + 1;
    }
    return text.append(text_, ranges_.query.offset + ranges_.query.length);
}

// The component is plain text: a "%" in it is escaped again, but a "/" is allowed and so adds
// further segments.
URL URL::appendingPathComponent(std::string_view component) const {
    const std::string_view path = percentEncodedPath();
    const auto& allowed = CharacterSet::urlPathAllowed();
    const bool hasSlash = path.ends_with('/');
    const bool startsWithSlash = component.starts_with('/');
    if (hasSlash && startsWithSlash)
        component.remove_prefix(1);
    // "/a" and "b" need a slash between them, and so does an empty path under a host. An empty
    // path without a host gets none, because a slash would make the relative reference absolute.
    const bool addSlash = !hasSlash && !startsWithSlash && (!path.empty() || ranges_.host.present);

    // Everything after the path (query and fragment) follows the new path unchanged.
    const std::size_t pathEnd = ranges_.path.offset + ranges_.path.length;
    std::string text;
    // An escape takes three bytes for one, and the added slash one more, so the appends need no
    // second allocation.
    text.reserve(text_.size() + component.size() * 3 + 1);
    text.append(text_, 0, pathEnd);
    if (addSlash)
        text.push_back('/');
    appendPercentEncoded(text, component, allowed);
    const std::size_t added = text.size() - pathEnd;
    text.append(text_, pathEnd);
    // Under an authority the path now starts with "/" and holds only allowed characters, so the
    // result is valid as composed; without one it must be checked again.
    if (!ranges_.host.present) {
        // The new text may split differently: "?q" with "a:b" appended reads "a:b?q", where "a" is
        // a scheme. If it does not parse, the URL comes back unchanged.
        auto url = parse(std::move(text));
        return url ? *url : *this;
    }
    detail::URIRanges ranges = ranges_;
    ranges.path.length += static_cast<std::uint32_t>(added);
    for (auto* range : {&ranges.query, &ranges.fragment})
        if (range->present)
            range->offset += static_cast<std::uint32_t>(added);
    return URL(std::move(text), ranges);
}

} // namespace tessaline::platform
