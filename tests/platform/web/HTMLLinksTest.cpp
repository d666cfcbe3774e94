#include "web/HTMLLinks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using tessaline::platform::URL;
using tessaline::platform::web::detail::readLinks;

using Links = std::vector<std::pair<std::string, std::string>>; // text, address

const URL kDocument = *URL::parse("http://127.0.0.1:8080/site/page?x=1");

Links linksOf(std::string_view html) {
    Links links;
    for (const auto& link : readLinks(html, kDocument))
        links.emplace_back(link.text, link.url.absoluteString());
    return links;
}

TEST(HTMLLinksTest, ReadsEachAnchorsTextAndAddressInDocumentOrder) {
    struct Case {
        const char* name;
        std::string html;
        Links links;
    };
    const Case cases[] = {
        {"relative addresses resolve against the document",
         R"(<a href="other">Outra</a><a href="/root">Raiz</a><a href="?q=2">Busca</a>)"
         R"(<a href="#top">Topo</a><a href="">Esta</a>)",
         {{"Outra", "http://127.0.0.1:8080/site/other"},
          {"Raiz", "http://127.0.0.1:8080/root"},
          {"Busca", "http://127.0.0.1:8080/site/page?q=2"},
          {"Topo", "http://127.0.0.1:8080/site/page?x=1#top"},
          {"Esta", "http://127.0.0.1:8080/site/page?x=1"}}},
        {"absolute addresses and step links stay",
         R"(<a href="https://pages.example/a">Site</a>)"
         R"(<a href="zembriopague://card/list?from=page">Cartões</a>)",
         {{"Site", "https://pages.example/a"}, {"Cartões", "zembriopague://card/list?from=page"}}},
        {"the text as shown: tags dropped, white space collapsed, references decoded",
         "<a href=t>\n  Termos <b>&amp;</b>\tCondi&ccedil;&otilde;es &lt;1&gt; &quot;a&quot; "
         "&#65;&#x42;&#x1F600; &bogus; &amp</a>",
         {{"Termos & Condições <1> \"a\" AB😀 &bogus; &amp", "http://127.0.0.1:8080/site/t"}}},
        {"a line break separates words",
         "<a href=t>Política<br>de privacidade</a>",
         {{"Política de privacidade", "http://127.0.0.1:8080/site/t"}}},
        {"numeric references to no character read as the replacement character",
         "<a href=t>&#0;&#xD800;&#99999999999;</a>",
         {{"\uFFFD\uFFFD\uFFFD", "http://127.0.0.1:8080/site/t"}}},
        {"attribute spellings: case, quotes, unquoted, other attributes, the first href",
         R"(<A class="x" HREF='/one'>1</A><a id=2 href=/two target=_blank>2</a>)"
         R"(<a href = "/three" href="/ignored">3</a>)",
         {{"1", "http://127.0.0.1:8080/one"},
          {"2", "http://127.0.0.1:8080/two"},
          {"3", "http://127.0.0.1:8080/three"}}},
        {"references in an href are decoded",
         R"(<a href="/p?a=1&amp;b=2">p</a>)",
         {{"p", "http://127.0.0.1:8080/p?a=1&b=2"}}},
        {"an href with spaces or accents is escaped as a browser does",
         "<a href=\" /a b/\xC3\xA7\n \">x</a>",
         {{"x", "http://127.0.0.1:8080/a%20b/%C3%A7"}}},
        {"an anchor left open ends at the next anchor and at the document's end",
         "<p><a href=/one>one<a href=/two>two</p>",
         {{"one", "http://127.0.0.1:8080/one"}, {"two", "http://127.0.0.1:8080/two"}}},
        {"no link: anchors without href, other tags, comments, scripts and styles",
         "<a name=top>Topo</a><abbr href=/x>x</abbr><!-- <a href=/c>c</a> -->"
         "<script>document.write('<a href=\"/s\">s</a>')</script>"
         "<STYLE>a::after { content: '<a href=/y>' }</STYLE><title><a href=/t>t</a></title>",
         {}},
        {"a link after a script still counts",
         "<script>if (a < b) {}</script><a href=/after>depois</a>",
         {{"depois", "http://127.0.0.1:8080/after"}}},
        {"a lone \"<\" in the text is text",
         "<a href=/m>1 < 2 <3</a>",
         {{"1 < 2 <3", "http://127.0.0.1:8080/m"}}},
        {"an href that makes no address is left out",
         "<a href=\"http://[nope/\">bad</a><a href=/ok>ok</a>",
         {{"ok", "http://127.0.0.1:8080/ok"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linksOf(c.html), c.links);
    }
}

TEST(HTMLLinksTest, MalformedOrCutOffDocumentsYieldWhatCanBeRead) {
    const std::string malformed[] = {
        "<",
        "<a",
        "<a href",
        "<a href=",
        "<a href=\"/x",
        "</",
        "</a",
        "<!--",
        "<!-- <a href=/x>",
        "<!",
        "<script>",
        "<script><a href=/x>x</a>",
        "&",
        "&#",
        "&#x",
        "&#x;",
        "<a href=/x>&",
        "<a href=/x>&#12345678901234567890;",
        std::string(1, '\0'),
        "<a href=/x>\xFF\xFE</a>",
        "<<<<a href=/x>>>>",
        "<a =x href=/y>y</a>",
    };
    for (const auto& html : malformed) {
        SCOPED_TRACE(html);
        for (const auto& link : readLinks(html, kDocument))
            EXPECT_FALSE(link.url.absoluteString().empty());
    }

    // Every cut of a page reads without fault; a cut inside a tag drops that tag.
    const std::string page =
        "<!DOCTYPE html><html><head><title>Termos</title><script>var a = '<a href=x>';</script>"
        "</head><body><!-- menu --><a class='m' href=\"/site/terms\">Termos &amp; uso</a> | "
        "<A HREF=zembriopague://profile>Voltar</A><a href=/end>fim";
    for (std::size_t cut = 0; cut <= page.size(); ++cut)
        readLinks(std::string_view(page).substr(0, cut), kDocument);
    EXPECT_EQ(linksOf(page), (Links{{"Termos & uso", "http://127.0.0.1:8080/site/terms"},
                                    {"Voltar", "zembriopague://profile"},
                                    {"fim", "http://127.0.0.1:8080/end"}}));
    EXPECT_EQ(linksOf(page.substr(0, page.find("Voltar"))),
              (Links{{"Termos & uso", "http://127.0.0.1:8080/site/terms"},
                     {"", "zembriopague://profile"}}));
}

} // namespace
