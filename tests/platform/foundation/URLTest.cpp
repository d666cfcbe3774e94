/*
 * Tests percent-encoding, URL parsing and the component builder, from single characters up to
 * whole addresses. A URL keeps its text and reads its parts from ranges within it, so many tests
 * compare those parts with expected values, with a fresh parse or with a separate
 * regular-expression split. Two scanners can produce the ranges, a quick one for the common shape
 * and a general one, and they must agree wherever the quick one answers. The builder goes the
 * other way: it takes parts, encodes them, and yields a URL only if the result is valid.
 */
#include <gtest/gtest.h>

#include <tessaline/platform/URL.hpp>
#include <tessaline/platform/URLComponents.hpp>

#include <random>
#include <regex>

#include "URIParts.hpp"

namespace {

using tessaline::platform::CharacterSet;
using tessaline::platform::URL;
using tessaline::platform::URLComponents;
using tessaline::platform::URLQueryItem;

TEST(PercentEncodingTest, QueryItemSetKeepsOnlyTheAllowedCharacters) {
    // "&", "=", "#" and "%" are missing on purpose: they separate items, names, the fragment and
    // escapes, so inside an item they have to be encoded.
    const std::string allowed =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~!$'()*+,;:@/?";
    EXPECT_EQ(tessaline::platform::percentEncode(allowed, CharacterSet::urlQueryItemAllowed()),
              allowed);

    struct Case {
        std::string text;
        std::string encoded;
    };
    // Encoding works byte by byte, so "é" becomes the two escapes of its UTF-8 form. In the
    // JSON-like text the braces and quotes are escaped but the colon stays.
    const Case cases[] = {
        {"&", "%26"},   {"=", "%3D"},
        {"#", "%23"},   {"%", "%25"},
        {" ", "%20"},   {"é", "%C3%A9"},
        {"a+b", "a+b"}, {"[]", "%5B%5D"},
        {"\"", "%22"},  {"{\"k\":1}", "%7B%22k%22:1%7D"},
        {"\n", "%0A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tessaline::platform::percentEncode(c.text, CharacterSet::urlQueryItemAllowed()),
                  c.encoded)
            << c.text;
        // Checks the way back on the same pair, so each row proves a round trip.
        EXPECT_EQ(tessaline::platform::percentDecode(c.encoded), c.text) << c.encoded;
    }
}

TEST(PercentEncodingTest, DecodingIsExact) {
    // A plus stays a plus and is not read as a space, and hex digits are accepted in either case:
    // %2B and %2b both give "+".
    EXPECT_EQ(tessaline::platform::percentDecode("a+b%2Bc%2bd"), "a+b+c+d");
    EXPECT_EQ(tessaline::platform::percentDecode(""), "");
    EXPECT_EQ(tessaline::platform::percentDecodedOrRaw("a+b%2Bc%2bd"), "a+b+c+d");
    // A single bad escape spoils the whole text: decoding gives nothing at all, while the OrRaw
    // form returns the input unchanged, including the part that was fine.
    for (const char* malformed : {"%", "%4", "%zz", "a%g1"}) {
        EXPECT_EQ(tessaline::platform::percentDecode(malformed), std::nullopt) << malformed;
        EXPECT_EQ(tessaline::platform::percentDecodedOrRaw(malformed), malformed);
    }
}

TEST(URLTest, ReadsTheComponentsOfValidText) {
    struct Case {
        std::string text;
        std::optional<std::string> scheme, host;
        std::optional<int> port;
        std::string path;
        std::optional<std::string> query, fragment;
    };
    // The path is decoded and loses one trailing slash, except when it is only "/". The slash is
    // dropped before decoding, so "/a%20b/%2F" keeps both and reads "/a b//". The query stays
    // encoded, and a bare "?" gives an empty query, not a missing one. The host of an IPv6 address
    // comes without its brackets.
    const Case cases[] = {
        {"https://api.example.com:8443/api/v1/?a=1&b=%20#top", "https", "api.example.com", 8443,
         "/api/v1", "a=1&b=%20", "top"},
        {"zembriopague://card/list?a=1", "zembriopague", "card", {}, "/list", "a=1", {}},
        {"zembriopague://validation", "zembriopague", "validation", {}, "", {}, {}},
        {"http://h/a%20b/%2F", "http", "h", {}, "/a b//", {}, {}},
        {"http://h/", "http", "h", {}, "/", {}, {}},
        {"http://h/?", "http", "h", {}, "/", "", {}},
        {"http://[::1]:8080/x", "http", "::1", 8080, "/x", {}, {}},
        {"mailto:ana@example.com", "mailto", {}, {}, "ana@example.com", {}, {}},
        {"foo/bar?q", {}, {}, {}, "foo/bar", "q", {}},
        {"zembriopague:///x", "zembriopague", {}, {}, "/x", {}, {}},
    };
    for (const auto& c : cases) {
        auto url = URL::parse(c.text);
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->absoluteString(), c.text);
        EXPECT_EQ(url->scheme(), c.scheme) << c.text;
        EXPECT_EQ(url->host(), c.host) << c.text;
        EXPECT_EQ(url->port(), c.port) << c.text;
        EXPECT_EQ(url->path(), c.path) << c.text;
        EXPECT_EQ(url->query(), c.query) << c.text;
        EXPECT_EQ(url->fragment(), c.fragment) << c.text;
    }
}

TEST(URLTest, RejectsTextThatIsNoURIReference) {
    // Spaces, quotes and letters outside ASCII must arrive already escaped, the parser does not
    // repair them. ":nohost" fails because the scheme before the colon is empty, and the IPv6
    // address because its bracket is never closed.
    for (const char* text : {"", "a b", "http://h/%zz", "http://h/é", "http://h/a\"b",
                             "http://[::1/x", "ht tp://h", ":nohost"})
        EXPECT_FALSE(URL::parse(text)) << text;
}

TEST(URLTest, ReadsAndRejectsTextWithMorePathSegmentsThanFitOnTheStack) {
    // The parser's working memory outgrows its stack buffer here and moves to the heap.
    std::string path;
    // Builds /s0 up to /s299, each with its own number, so a lost or swapped segment would change
    // the path.
    for (int i = 0; i < 300; ++i)
        path += "/s" + std::to_string(i);
    auto url = URL::parse("https://h" + path + "?q=1");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->path(), path);
    EXPECT_EQ(url->query(), "q=1");
    // The space sits behind all 300 segments, so this parse fails only after the memory has grown,
    // which exercises the clean-up on the failing path as well.
    EXPECT_FALSE(URL::parse("https://h" + path + "/a b"));
}

TEST(URLTest, AppendingPathComponentAddsOneSlashAndKeepsTheQuery) {
    struct Case {
        std::string base, component, expected;
    };
    // One slash joins the two sides however many they bring: "/a/" and "/b" give "/a/b". Slashes
    // inside the component stay separators, but a "?" is encoded as %3F so that it cannot start a
    // query. An existing query and fragment remain behind the longer path.
    const Case cases[] = {
        {"https://h/api/v1/", "checkout/oneclick/widgets",
         "https://h/api/v1/checkout/oneclick/widgets"},
        {"https://h/api/v1", "users", "https://h/api/v1/users"},
        {"https://h", "users", "https://h/users"},
        {"https://h/a?x=1#f", "b", "https://h/a/b?x=1#f"},
        {"https://h/a/", "/b", "https://h/a/b"},
        {"https://h/a", "b c?d", "https://h/a/b%20c%3Fd"},
        {"foo", "bar", "foo/bar"},
    };
    for (const auto& c : cases) {
        auto url = URL::parse(c.base);
        ASSERT_TRUE(url) << c.base;
        // Returns a URL directly and no optional, because whatever the component contains is
        // encoded to fit.
        const auto appended = url->appendingPathComponent(c.component);
        EXPECT_EQ(appended.absoluteString(), c.expected);
        // Its parts read as those of the same text parsed afresh.
        const auto reparsed = URL::parse(c.expected);
        ASSERT_TRUE(reparsed) << c.expected;
        EXPECT_EQ(appended.path(), reparsed->path()) << c.expected;
        EXPECT_EQ(appended.host(), reparsed->host()) << c.expected;
        EXPECT_EQ(appended.query(), reparsed->query()) << c.expected;
    }
}

// The components as RFC 3986 appendix B reads them from valid text, kept apart from the code under
// test so that the ranges it takes from the parser are checked against an independent split.
struct ReferenceParts {
    // User info, host and port are split further from the authority. Each optional keeps "absent"
    // apart from "present but empty".
    std::optional<std::string> scheme, userInfo, host, port;
    std::string path;
    std::optional<std::string> query, fragment;
};

ReferenceParts referenceSplit(const std::string& text) {
    // Odd groups such as 3 and the even 6 and 8 include the separator, while 4, 7 and 9 hold only
    // the text behind it. Compiled once, since the pattern never changes.
    static const std::regex appendixB(
        R"(^(([^:/?#]+):)?(//([^/?#]*))?([^?#]*)(\?([^#]*))?(#(.*))?)");
    std::smatch m;
    // A non-fatal check, because GoogleTest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(std::regex_match(text, m, appendixB)) << text;
    auto group = [&](int present, int value) -> std::optional<std::string> {
        if (!m[present].matched)
            return std::nullopt;
        return m[value].str();
    };
    ReferenceParts parts{group(2, 2), {}, {}, {}, m[5].str(), group(6, 7), group(8, 9)};
    if (auto authority = group(3, 4)) {
        std::string rest = *authority;
        // User info goes first: it may contain a colon, as in "u:p@h:8080", which would otherwise
        // be taken for the start of the port.
        if (auto at = rest.rfind('@'); at != std::string::npos) {
            parts.userInfo = rest.substr(0, at);
            rest.erase(0, at + 1);
        }
        // A bracketed address has colons of its own, so its host ends behind the "]": in
        // "[::1]:8080" that is position 5, and the port starts at 6.
        std::size_t hostEnd = rest.starts_with('[') ? rest.find(']') + 1 : rest.find(':');
        // Without a colon, find returns npos; the limit turns that into the full length, so the
        // whole rest is the host and no port is set.
        hostEnd = std::min(hostEnd, rest.size());
        parts.host = rest.substr(0, hostEnd);
        if (hostEnd < rest.size())
            parts.port = rest.substr(hostEnd + 1);
    }
    return parts;
}

TEST(URLTest, ComponentsAgreeWithTheAppendixBSplitForEveryKindOfReference) {
    // Parsed and appended URLs go into one list, so both ways of making a URL pass the same
    // checks.
    std::vector<URL> urls;
    for (const char* text :
         {"https://api.example.com:8443/api/v1/?a=1&b=%20#top",
          "zembriopague://card/list?a=1",
          "zembriopague://validation",
          "http://h/a%20b/%2F",
          "http://h/",
          "http://h/?",
          "http://[::1]:8080/x",
          "mailto:ana@example.com",
          "foo/bar?q",
          "zembriopague:///x",
          "http://u@h:/",
          "http://u:p@h:8080",
          "a:b/c?#",
          "?q",
          "#f",
          "//h/p",
          "http://[v1.x]/",
          "a:///",
          "x:?",
          "http://h/?#",
          "http://h#",
          "http://h?a=b/c#d?e",
          "a:b:c",
          "zembriopague://validation/phone?mode=signIn",
          "zembriopague://finalize/confirmation?clearTop=false&paymentInfo=%7B%22a%22:%5B1%5D%7D"
          "&shouldAnimateback=true"}) {
        auto url = URL::parse(text);
        ASSERT_TRUE(url) << text;
        urls.push_back(*url);
    }
    // Appending to a path moves the query and fragment along; their ranges must follow.
    for (const char* base : {"https://h/a?x=1#f", "https://h#f", "https://u@h:1?q", "foo?q#f"})
        urls.push_back(URL::parse(base)->appendingPathComponent("b c/d"));

    for (const auto& url : urls) {
        // The reference works from the URL's final text, so for appended URLs it also tests that
        // the stored ranges fit the rewritten string.
        const std::string& text = url.absoluteString();
        const auto expected = referenceSplit(text);
        EXPECT_EQ(url.scheme(), expected.scheme) << text;
        EXPECT_EQ(url.schemeView(), expected.scheme) << text;
        // hostText is compared here and not host, because the reference keeps the brackets of an
        // IPv6 address and host drops them.
        EXPECT_EQ(url.hostText(), expected.host) << text;
        EXPECT_EQ(url.percentEncodedPath(), expected.path) << text;
        EXPECT_EQ(url.query(), expected.query) << text;
        EXPECT_EQ(url.percentEncodedQuery(), expected.query) << text;
        EXPECT_EQ(url.fragment(), expected.fragment) << text;

        // The components object is built twice, from a URL and from the text, and must give back
        // the exact text both times, down to a bare "?" or "#".
        const URLComponents components(url);
        EXPECT_EQ(components.scheme(), expected.scheme) << text;
        EXPECT_EQ(components.percentEncodedPath(), expected.path) << text;
        EXPECT_EQ(components.percentEncodedQuery(), expected.query) << text;
        EXPECT_EQ(components.port(), url.port()) << text;
        EXPECT_EQ(components.string(), text) << text;
        const auto parsed = URLComponents::parse(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(parsed->string(), text) << text;
        EXPECT_EQ(parsed->port().has_value(), expected.port && !expected.port->empty()) << text;
    }
}

// The common shape is judged without uriparser: what that judges valid, uriparser must judge
// valid too, with the same components.
TEST(URLTest, TheCommonShapeReadsAsTheParserReadsIt) {
    using tessaline::platform::detail::scanAnyURI;
    using tessaline::platform::detail::scanCommonURI;
    for (const char* common :
         {"zembriopague://validation/code?mode=signIn", "http://127.0.0.1:8080/api/v1/",
          "HTTPS://h.-_~!$&'()*+,;=%41/a:@!/%2F?q/?:@#f/?", "a+b-c.9://h:0", "http://h//x?#"}) {
        // These must all be accepted by the quick scan, or the comparison would never run on them.
        // They cover upper-case schemes, escapes in the host, port 0 and a double slash in the
        // path.
        const auto ranges = scanCommonURI(common);
        ASSERT_TRUE(ranges) << common;
        EXPECT_EQ(ranges, scanAnyURI(common)) << common;
    }

    // Texts near the edges of the shape, then random ones.
    const char* const edges[] = {
        "http://h:65536/",
        "http://h:99999999999/",
        "http://1.2.3/",
        "http://256.1.1.1/",
        "http://1.2.3.4.5/",
        "http://%41%zz/",
        "http://%4/",
        "http://h/%",
        "http://h/%4",
        "http://h?%4",
        "http://h#%g0",
        "1a://h",
        "http://h:/",
        "http://:80/",
        "http://h@x/",
        "http://[::1]/",
        "http://h /",
        "http://h/\xc3\xa9",
        "http:/h",
        "http:h",
        "://h",
        "http://h#a#b",
        "http://h:8a/",
        "h-://x",
    };
    std::vector<std::string> texts(std::begin(edges), std::end(edges));
    // The random ones are built from the characters that decide the shape and its edges.
    const std::string prefixes[] = {"http://", "s://h", "s://h:1", "a.b://", ""};
    // Delimiters, escape parts, characters that are not allowed, a control character and a byte
    // beyond ASCII, so that short random texts often hit a boundary.
    const std::string alphabet = "aZ09:/?#%4F@[].-+~!$&'()*,;= \"<>\\^`{|}\x7f\xe9";
    // A fixed seed gives the same sequence on every run, so a failing text can be reproduced.
    std::mt19937 random(26);
    for (int i = 0; i < 20000; ++i) {
        std::string text = prefixes[random() % std::size(prefixes)];
        // Adds 0 to 11 characters, so some texts are the bare prefix. The length is drawn once,
        // before the loop starts.
        for (auto length = random() % 12; length > 0; --length)
            text += alphabet[random() % alphabet.size()];
        texts.push_back(std::move(text));
    }
    for (const auto& text : texts) {
        const auto ranges = scanCommonURI(text);
        // The quick scan may decline any text, valid or not, and leave it to the general one. Only
        // a wrong acceptance is an error, so declined texts prove nothing here.
        if (!ranges)
            continue;
        const auto parsed = scanAnyURI(text);
        ASSERT_TRUE(parsed) << text;
        // Acceptance alone is not enough: the ranges must be equal too, or the same text would
        // read differently depending on which scanner handled it.
        EXPECT_EQ(*ranges, *parsed) << text;
    }
}

TEST(URLTest, EqualityComparesTheText) {
    EXPECT_EQ(URL::parse("https://h/a"), URL::parse("https://h/a"));
    // Nothing is normalised before comparing: these two differ although path() would answer "/a"
    // for both.
    EXPECT_NE(URL::parse("https://h/a"), URL::parse("https://h/a/"));
}

TEST(URLTest, RedactedStringDropsUserInfoAndQueryValues) {
    // The name ends at the first "=", so "x=1=2" becomes "x=…". An item without "=" has no value
    // to hide and stays, as does the empty item after the last "&". Port, path and fragment are
    // kept; user info goes together with its "@".
    const std::pair<const char*, const char*> cases[] = {
        {"https://h.example/p", "https://h.example/p"},
        {"https://ana:pw@h.example:8443/p#top", "https://h.example:8443/p#top"},
        {"https://h.example/p?token=abc&page&x=1=2&", "https://h.example/p?token=…&page&x=…&"},
        {"https://@h.example/?", "https://h.example/?"},
        {"zembriopague://card/list?card=%7B%7D", "zembriopague://card/list?card=…"},
    };
    for (const auto& [text, redacted] : cases)
        EXPECT_EQ(URL::parse(text)->redactedString(), redacted) << text;
}

TEST(URLComponentsTest, QueryItemsReadDecodedAndKeepTheirOrder) {
    auto components = URLComponents::parse("https://h/p?b=2&flag&a=&a=x%2By+z%26%3D&e=%C3%A9");
    ASSERT_TRUE(components);
    // Items are split before they are decoded, so the escaped "&" and "=" end up inside the value
    // "x+y+z&=" and do not cut it. The repeated name "a" stays as two items, and "flag" without
    // "=" has no value while "a=" has an empty one.
    std::vector<URLQueryItem> expected = {
        {"b", "2"}, {"flag", std::nullopt}, {"a", ""}, {"a", "x+y+z&="}, {"e", "é"}};
    EXPECT_EQ(components->queryItems(), expected);

    // Without a "?" there is no list at all; with a bare "?" there is a list with nothing in it.
    EXPECT_EQ(URLComponents::parse("https://h/p")->queryItems(), std::nullopt);
    EXPECT_EQ(URLComponents::parse("https://h/p?")->queryItems(), std::vector<URLQueryItem>{});
}

TEST(URLComponentsTest, SettingQueryItemsEncodesWhatTheQueryCannotHold) {
    auto components = URLComponents::parse("https://h/p?old=1#frag");
    ASSERT_TRUE(components);
    // A copy that starts with the existing item, because setting the items replaces the whole
    // query. It is also kept for the comparison at the end.
    auto items = *components->queryItems();
    items.push_back({"ctx", R"({"a":"b c"})"});
    // Both separators occur as plain data, "&" in the name and "=" in the value, and have to be
    // written as %26 and %3D or the query would split differently when read again.
    items.push_back({"q&x", "1+1=2 #é"});
    items.push_back({"flag", std::nullopt});
    items.push_back({"empty", ""});
    components->setQueryItems(items);

    // The item without a value is written as a bare name and the one with empty text with a
    // closing "=", which keeps the two apart on reading.
    EXPECT_EQ(components->percentEncodedQuery(),
              "old=1&ctx=%7B%22a%22:%22b%20c%22%7D&q%26x=1+1%3D2%20%23%C3%A9&flag&empty=");
    EXPECT_EQ(components->string(), "https://h/p?" + *components->percentEncodedQuery() + "#frag");
    // What was written reads back the same.
    auto reread = URLComponents(*components->url());
    EXPECT_EQ(reread.queryItems(), items);
}

TEST(URLComponentsTest, BuildsAURLFromParts) {
    URLComponents components;
    components.setScheme("zembriopague");
    components.setHost("validation");
    EXPECT_EQ(components.string(), "zembriopague://validation");
    // setPath takes plain text and encodes it, so the space turns into %20 in the string while
    // path() still answers with the space.
    components.setPath("/phone number");
    EXPECT_EQ(components.string(), "zembriopague://validation/phone%20number");
    EXPECT_EQ(components.path(), "/phone number");
    // Setting the port after the path makes no difference: the string is put together in URL
    // order, not in the order of the calls.
    components.setPort(8080);
    components.setFragment("a b");
    EXPECT_EQ(components.string(), "zembriopague://validation:8080/phone%20number#a%20b");
}

TEST(URLComponentsTest, AnswersNoURLForPartsThatFormNone) {
    URLComponents badScheme;
    // A scheme has to begin with a letter. The setter takes the value anyway, and the answer comes
    // from url().
    badScheme.setScheme("1http");
    badScheme.setHost("h");
    EXPECT_FALSE(badScheme.url());

    URLComponents relativePathAfterHost;
    relativePathAfterHost.setScheme("https");
    relativePathAfterHost.setHost("h");
    relativePathAfterHost.setPercentEncodedPath("p");
    EXPECT_FALSE(relativePathAfterHost.url());

    URLComponents doubleSlashWithoutHost;
    // Without a host, a path starting with two slashes would be read back as the host "p", so no
    // URL is formed.
    doubleSlashWithoutHost.setPath("//p");
    EXPECT_FALSE(doubleSlashWithoutHost.url());

    URLComponents badEscape;
    badEscape.setScheme("https");
    badEscape.setHost("h");
    // The percentEncoded setter takes text that is already encoded and does not escape the "%"
    // again, so the bad escape reaches url() and is refused there.
    badEscape.setPercentEncodedQuery("a=%zz");
    EXPECT_FALSE(badEscape.url());

    EXPECT_FALSE(URLComponents::parse("a b"));
}

} // namespace
