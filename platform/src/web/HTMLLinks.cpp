#include "HTMLLinks.hpp"

#include "ResolveURL.hpp"
#include "TextBytes.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tessaline::platform::web::detail {

namespace {

using platform::detail::appendUTF8;
using platform::detail::asciiLowercased;

constexpr auto npos = std::string_view::npos;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool startsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[at + i]) != prefix[i])
            return false;
    return true;
}

// The Latin-1 names, U+00A0 to U+00FF in order: what Portuguese pages write accents with.
constexpr std::array<std::string_view, 96> kLatin1Names = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn",
    "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
    "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
    "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
    "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
    "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
    "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

std::optional<char32_t> namedCharacter(std::string_view name) {
    if (name == "amp")
        return U'&';
    if (name == "lt")
        return U'<';
    if (name == "gt")
        return U'>';
    if (name == "quot")
        return U'"';
    if (name == "apos")
        return U'\'';
    for (std::size_t i = 0; i < kLatin1Names.size(); ++i)
        if (kLatin1Names[i] == name)
            return char32_t(0xA0 + i);
    return std::nullopt;
}

// A numeric reference at `at` (just past "&#"): its character and where it ends, the ";"
// included when there is one; none without digits. Code points no text may hold read as U+FFFD.
std::optional<std::pair<char32_t, std::size_t>> numericReference(std::string_view text,
                                                                 std::size_t at) {
    const bool hex = at < text.size() && (text[at] == 'x' || text[at] == 'X');
    std::size_t i = hex ? at + 1 : at;
    std::uint32_t value = 0;
    const std::size_t start = i;
    for (; i < text.size() && (hex ? isHexDigit(text[i]) : isDigit(text[i])); ++i) {
        const char c = lower(text[i]);
        const std::uint32_t digit =
            isDigit(c) ? std::uint32_t(c - '0') : std::uint32_t(c - 'a' + 10);
        // Past the last code point the value only has to stay out of range.
        value = value > 0x10FFFF ? value : value * (hex ? 16 : 10) + digit;
    }
    if (i == start)
        return std::nullopt;
    if (i < text.size() && text[i] == ';')
        ++i;
    const bool invalid = value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF);
    return std::pair{invalid ? U'\uFFFD' : char32_t(value), i};
}

// Character references decoded: the named ones above (with their ";") and numeric ones; any
// other "&" stays as written.
std::string decodeReferences(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '#') {
            if (auto reference = numericReference(text, i + 2)) {
                appendUTF8(out, reference->first);
                i = reference->second;
                continue;
            }
        } else {
            std::size_t end = i + 1;
            while (end < text.size() && end - i <= 8 && (isAlpha(text[end]) || isDigit(text[end])))
                ++end;
            if (end < text.size() && text[end] == ';')
                if (auto character = namedCharacter(text.substr(i + 1, end - i - 1))) {
                    appendUTF8(out, *character);
                    i = end + 1;
                    continue;
                }
        }
        out += text[i++];
    }
    return out;
}

// Runs of white space as one space, none at either end: the text as a page shows it.
std::string collapseSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool space = false;
    for (const char c : text) {
        if (isSpace(c)) {
            space = !out.empty();
            continue;
        }
        if (space)
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// The href as an address: surrounding spaces and any tab or line break dropped, and what an
// address cannot hold as it stands escaped, as browsers do, then resolved against the document.
std::optional<URL> linkAddress(std::string_view href, const URL& documentURL) {
    while (!href.empty() && std::uint8_t(href.front()) <= 0x20)
        href.remove_prefix(1);
    while (!href.empty() && std::uint8_t(href.back()) <= 0x20)
        href.remove_suffix(1);
    static constexpr std::string_view escaped = " \"<>\\^`{|}";
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string reference;
    bool inFragment = false;
    for (std::size_t i = 0; i < href.size(); ++i) {
        const auto byte = std::uint8_t(href[i]);
        if (byte == '\t' || byte == '\n' || byte == '\r')
            continue;
        const bool badEscape = byte == '%' && !(i + 2 < href.size() && isHexDigit(href[i + 1]) &&
                                                isHexDigit(href[i + 2]));
        const bool secondHash = byte == '#' && inFragment;
        inFragment = inFragment || byte == '#';
        if (byte < 0x20 || byte >= 0x7F || escaped.find(char(byte)) != npos || badEscape ||
            secondHash) {
            reference += '%';
            reference += hexDigits[byte >> 4];
            reference += hexDigits[byte & 0xF];
        } else {
            reference += char(byte);
        }
    }
    return resolveURL(documentURL, reference);
}

// Reads a start or end tag's attributes from `at` (just past its name) to its ">": the first
// href's raw value ("" for an href without one), and whether the tag was closed at all.
struct Tag {
    std::optional<std::string_view> href;
    bool closed = false;
};

Tag readAttributes(std::string_view html, std::size_t& at) {
    Tag tag;
    const std::size_t n = html.size();
    std::size_t& i = at;
    while (i < n) {
        while (i < n && (isSpace(html[i]) || html[i] == '/'))
            ++i;
        if (i >= n)
            break;
        if (html[i] == '>') {
            ++i;
            tag.closed = true;
            break;
        }
        const std::size_t nameStart = i++; // a name may start with "="
        while (i < n && !isSpace(html[i]) && html[i] != '/' && html[i] != '>' && html[i] != '=')
            ++i;
        const auto name = html.substr(nameStart, i - nameStart);
        std::size_t j = i;
        while (j < n && isSpace(html[j]))
            ++j;
        std::string_view value;
        if (j < n && html[j] == '=') {
            i = j + 1;
            while (i < n && isSpace(html[i]))
                ++i;
            if (i < n && (html[i] == '"' || html[i] == '\'')) {
                const auto end = html.find(html[i], i + 1);
                const auto valueEnd = end == npos ? n : end;
                value = html.substr(i + 1, valueEnd - i - 1);
                i = end == npos ? n : end + 1;
            } else {
                const std::size_t start = i;
                while (i < n && !isSpace(html[i]) && html[i] != '>')
                    ++i;
                value = html.substr(start, i - start);
            }
        }
        if (!tag.href && asciiLowercased(name) == "href")
            tag.href = value;
    }
    return tag;
}

// Elements whose contents are text, never tags.
bool holdsRawText(std::string_view name) {
    return name == "script" || name == "style" || name == "title" || name == "textarea";
}

// Where the raw text of the element `name`, from `at`, ends: past its end tag, or the end.
std::size_t endOfRawText(std::string_view html, std::size_t at, std::string_view name) {
    for (auto i = html.find("</", at); i != npos; i = html.find("</", i + 2)) {
        const std::size_t after = i + 2 + name.size();
        if (!startsWithIgnoringCase(html, i + 2, name) ||
            (after < html.size() && !isSpace(html[after]) && html[after] != '/' &&
             html[after] != '>'))
            continue;
        const auto close = html.find('>', after);
        return close == npos ? html.size() : close + 1;
    }
    return html.size();
}

} // namespace

std::vector<Link> readLinks(std::string_view html, const URL& documentURL) {
    std::vector<Link> links;
    std::optional<std::string> href; // of the <a> being read
    std::string text;                // its raw text
    const auto closeLink = [&] {
        if (!href)
            return;
        if (auto url = linkAddress(*href, documentURL))
            links.push_back({decodeReferences(collapseSpaces(text)), std::move(*url)});
        href.reset();
        text.clear();
    };

    const std::size_t n = html.size();
    std::size_t i = 0;
    while (i < n) {
        const auto lt = html.find('<', i);
        if (href)
            text.append(html.substr(i, (lt == npos ? n : lt) - i));
        if (lt == npos)
            break;
        i = lt;
        if (html.substr(i, 4) == "<!--") {
            const auto end = html.find("-->", i + 4);
            i = end == npos ? n : end + 3;
            continue;
        }
        if (i + 1 < n && (html[i + 1] == '!' || html[i + 1] == '?')) {
            const auto end = html.find('>', i);
            i = end == npos ? n : end + 1;
            continue;
        }
        const bool endTag = i + 1 < n && html[i + 1] == '/';
        const std::size_t nameStart = i + (endTag ? 2 : 1);
        if (nameStart >= n || !isAlpha(html[nameStart])) {
            // A "<" that starts no tag is text.
            if (href)
                text += '<';
            ++i;
            continue;
        }
        std::size_t nameEnd = nameStart;
        while (nameEnd < n && !isSpace(html[nameEnd]) && html[nameEnd] != '/' &&
               html[nameEnd] != '>')
            ++nameEnd;
        const auto name = asciiLowercased(html.substr(nameStart, nameEnd - nameStart));
        i = nameEnd;
        const auto tag = readAttributes(html, i);
        if (!tag.closed)
            break; // a tag cut off by the document's end is no tag
        if (endTag) {
            if (name == "a")
                closeLink();
        } else if (name == "a") {
            closeLink();
            if (tag.href)
                href = decodeReferences(*tag.href);
        } else if (name == "br") {
            if (href)
                text += ' ';
        } else if (holdsRawText(name)) {
            i = endOfRawText(html, i, name);
        }
    }
    closeLink();
    return links;
}

} // namespace tessaline::platform::web::detail
