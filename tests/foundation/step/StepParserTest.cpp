/*
 * Checks StepParser in both directions: parse turns a URL into a module, an endpoint and a
 * context, and deParse writes a step as URL text. Host, path and query are first checked against
 * tables of literal texts for reading and for writing. Later tests join the directions, going from
 * step to text to step and from text to step to text to step. One of them also rebuilds each
 * written text through URLComponents, so the direct writer is held to a second, independent
 * composition.
 */
#include <gtest/gtest.h>

#include "foundation/errors/InternalError.hpp"
#include "foundation/step/StepParser.hpp"

#include <tessaline/platform/URL.hpp>
#include <tessaline/platform/URLComponents.hpp>

#include <string>
#include <vector>

namespace {

using namespace tessaline;

// ASSERT macros need a function returning void, so failures are recorded with EXPECT and a
// placeholder step is returned. A case that expects Module::unknown still fails when parsing
// fails, because the check on the result has already been recorded.
Step parse(const std::string& text, const StepContext& context = {}) {
    auto url = platform::URL::parse(text);
    EXPECT_TRUE(url) << text;
    auto step = StepParser::parse(*url, context);
    EXPECT_TRUE(step) << text << ": " << (step ? "" : step.error()->description());
    return step ? *step : Step(Module::unknown);
}

// The list is kept by hand: a module added to the enum is covered by the loops below only once it
// is added here. Module::unknown belongs in it, as it has a raw text of its own.
const Module kAllModules[] = {
    Module::main,  Module::welcome, Module::login,   Module::validation, Module::profile,
    Module::pin,   Module::card,    Module::device,  Module::finalize,   Module::installments,
    Module::reset, Module::terms,   Module::privacy, Module::help,       Module::finish,
    Module::abort, Module::logout,  Module::webview, Module::unknown,
};

TEST(StepParserTest, EveryModuleIsWrittenAsItsRawTextAndReadBack) {
    for (Module module : kAllModules) {
        const std::string raw(toString(module));
        EXPECT_EQ(moduleFromString(raw), module);
        const auto text = StepParser::deParse(Step(module, "x"));
        EXPECT_EQ(text, "zembriopague://" + raw + "/x");
        const Step step = parse(text);
        EXPECT_EQ(step.module, module) << raw;
        EXPECT_EQ(step.endpoint, "x") << raw;
        EXPECT_TRUE(step.context.empty()) << raw;
    }
    // Unrecognised text is nullopt at this level; it is the parser that turns it into
    // Module::unknown, as the next test shows.
    EXPECT_EQ(moduleFromString("Main"), std::nullopt);
    EXPECT_EQ(moduleFromString(""), std::nullopt);
}

TEST(StepParserTest, ParsesModuleEndpointAndContext) {
    struct Case {
        const char* text;
        Module module;
        const char* endpoint;
        StepContext context;
    };
    // Reading drops the slash after the host and then one trailing slash, so "finalize//" has the
    // path "//" and an empty endpoint. Inner slashes stay. In the query the first of two equal
    // keys wins, an entry without "=" is dropped while "flag=" is kept as empty, and "+" stays a
    // plus instead of becoming a space.
    const Case cases[] = {
        {"zembriopague://card", Module::card, "", {}},
        {"zembriopague://Card/add", Module::unknown, "add", {}},
        {"zembriopague://nonsense/add", Module::unknown, "add", {}},
        {"zembriopague:///code", Module::unknown, "code", {}},
        {"zembriopague://finalize/", Module::finalize, "", {}},
        {"zembriopague://finalize//", Module::finalize, "", {}},
        {"zembriopague://card/a/b", Module::card, "a/b", {}},
        {"zembriopague://card/a%20b", Module::card, "a b", {}},
        {"zembriopague://main/x?a=1", Module::main, "x", {{"a", "1"}}},
        {"zembriopague://validation/phone?mode=signIn",
         Module::validation,
         "phone",
         {{"mode", "signIn"}}},
        {"zembriopague://card/list?a=1&a=2", Module::card, "list", {{"a", "1"}}},
        {"zembriopague://card/list?flag&b=2", Module::card, "list", {{"b", "2"}}},
        {"zembriopague://card/list?flag=", Module::card, "list", {{"flag", ""}}},
        {"zembriopague://card?a=1+2&b=%2B&c=x%20y",
         Module::card,
         "",
         {{"a", "1+2"}, {"b", "+"}, {"c", "x y"}}},
        {"zembriopague://card?", Module::card, "", {}},
    };
    for (const auto& c : cases) {
        const Step step = parse(c.text);
        EXPECT_EQ(step.module, c.module) << c.text;
        EXPECT_EQ(step.endpoint, std::string(c.endpoint)) << c.text;
        EXPECT_EQ(step.context, c.context) << c.text;
    }
}

TEST(StepParserTest, QueryEntriesReplaceThePassedContext) {
    // The passed context acts as defaults: the query replaces mode, and x remains because the
    // query does not mention it.
    const Step step = parse("zembriopague://pin?mode=reset", {{"mode", "register"}, {"x", "1"}});
    EXPECT_EQ(step.context, (StepContext{{"mode", "reset"}, {"x", "1"}}));
}

TEST(StepParserTest, AQueryKeyRepeatedOverThePassedContextKeepsItsFirstValue) {
    // First-wins applies among query entries only. Checking just whether the key already exists in
    // the merged map would keep "register", and plain overwriting would end with "other"; the
    // right result is "reset". Key names are percent-decoded as well as values.
    const Step step = parse("zembriopague://pin?mode=reset&mode=other&x%20y=%2B",
                            {{"mode", "register"}, {"x", "1"}});
    EXPECT_EQ(step.context, (StepContext{{"mode", "reset"}, {"x", "1"}, {"x y", "+"}}));
}

TEST(StepParserTest, AnEscapedHostNamesItsModuleOnceDecoded) {
    struct Case {
        const char* text;
        Module module;
    };
    // The host is decoded before the module lookup: %72 is "r", so "ca%72d" names card, while %2F
    // gives "ca/rd", which names none. User and port play no part, so "u@card:1" is card, but
    // ":80" leaves an empty host and reads as unknown.
    const Case cases[] = {
        {"zembriopague://ca%72d/x", Module::card},
        {"zembriopague://%63ard", Module::card},
        {"zembriopague://ca%2Frd/x", Module::unknown},
        {"zembriopague://[v1.card]/x", Module::unknown},
        {"zembriopague://:80/x", Module::unknown},
        {"zembriopague://u@card:1/x", Module::card},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.text).module, c.module) << c.text;
}

TEST(StepParserTest, AnotherSchemeFailsWithNoStep) {
    // Each text is a valid URL, so the refusal comes from StepParser. The scheme is matched
    // exactly: upper case fails, and so does a longer scheme that merely begins with the right
    // one. A missing scheme fails too.
    for (const char* text : {"https://pay.example/card", "ZEMBRIOPAGUE://card",
                             "zembriopagueX://card", "card/list", "mailto:a@b.example"}) {
        auto url = platform::URL::parse(text);
        ASSERT_TRUE(url) << text;
        auto step = StepParser::parse(*url, {{"a", "1"}});
        ASSERT_FALSE(step) << text;
        // The error arrives through a base pointer. The cast gives null for another error type,
        // which the next assertion catches before kind() is used.
        const auto* error = dynamic_cast<const InternalError*>(step.error().get());
        ASSERT_NE(error, nullptr) << text;
        EXPECT_EQ(error->kind(), InternalError::Kind::noStep) << text;
    }
}

TEST(StepParserTest, WritesSchemeHostPathAndQuery) {
    struct Case {
        Step step;
        const char* text;
    };
    // An absent and an empty endpoint both write no path. An endpoint ending in a slash gets one
    // more, "list/" becoming "list//", because reading removes one. In query values &, =, +, #, %
    // and spaces are escaped while ?, /, : and @ stay as they are; other characters are escaped
    // per UTF-8 byte, so "ç" becomes %C3%A7.
    const Case cases[] = {
        {Step(Module::card, "add"), "zembriopague://card/add"},
        {Step(Module::card, ""), "zembriopague://card"},
        {Step(Module::card), "zembriopague://card"},
        {Step(Module::validation, "phone", {{"mode", "signIn"}}),
         "zembriopague://validation/phone?mode=signIn"},
        {Step(Module::main, std::nullopt, {{"a", "1"}}), "zembriopague://main?a=1"},
        {Step(Module::card, "a b/c"), "zembriopague://card/a%20b/c"},
        {Step(Module::card, "list/"), "zembriopague://card/list//"},
        {Step(Module::help, "", {{"k", "a&b=c+d#e%f g?/:@"}}),
         "zembriopague://help?k=a%26b%3Dc+d%23e%25f%20g?/:@"},
        {Step(Module::help, "", {{"çã", "日本"}}),
         "zembriopague://help?%C3%A7%C3%A3=%E6%97%A5%E6%9C%AC"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepParser::deParse(c.step), c.text);
}

// Steps are written without being parsed again, so the text must be valid as composed and exactly
// what composing it from URL components gives.
TEST(StepParserTest, WrittenTextIsAValidURLThatReadsBackAsIs) {
    // The value with "%41" must have its percent sign escaped, or it would read back as "A". An
    // entry with an empty name is included as well, since it must still be written.
    const StepContext awkward = {
        {"amp", "a&b"},
        {"hash", "#top"},
        {"percent", "100% %41"},
        {"cjk", "日本語"},
        {"key & = + # %", "value"},
        {"empty", ""},
        {"", "no name"},
        {"url", "https://pay.example/a?b=c&d=e#f"},
    };
    std::vector<Step> steps;
    // Each module is written both bare and with an endpoint and context, so that the forms without
    // path and query are covered for every host.
    for (Module module : kAllModules) {
        steps.emplace_back(module);
        steps.emplace_back(module, "code", StepContext{{"a", "1"}});
    }
    for (const char* endpoint : {"", "/", "//", "x/", "/x", "a b", "ç/é", "x?y#z", "%", "[::1]"})
        steps.emplace_back(Module::finalize, endpoint, awkward);

    for (const auto& step : steps) {
        const std::string text = StepParser::deParse(step);
        const auto url = platform::URL::parse(text);
        ASSERT_TRUE(url) << text;
        // Equality here means that the URL parser found nothing to re-encode or normalise in the
        // written text.
        EXPECT_EQ(url->absoluteString(), text);

        platform::URLComponents components;
        components.setScheme("zembriopague");
        // The free function endpoint gives the host text for a module; step.endpoint below is the
        // path part.
        components.setHost(std::string(endpoint(step.module)));
        // Repeats the writer's slash rule by hand: "x/" becomes "/x//", and an empty endpoint sets
        // no path at all.
        if (step.endpoint && !step.endpoint->empty())
            components.setPath("/" + *step.endpoint + (step.endpoint->ends_with('/') ? "/" : ""));
        // A step without context is written without a "?", so the query is left unset for it.
        if (!step.context.empty()) {
            std::vector<platform::URLQueryItem> items;
            for (const auto& [name, value] : step.context)
                items.push_back({name, value});
            components.setQueryItems(std::move(items));
        }
        EXPECT_EQ(components.string(), text);
    }
}

TEST(StepParserTest, AwkwardContextsAndEndpointsRoundTrip) {
    // "100%25 %" checks that decoding happens exactly once: a second pass would turn its %25 into
    // a bare percent sign.
    const StepContext context = {
        {"amp", "a&b"},
        {"eq", "x=y=z"},
        {"plus", "1+1 = 2"},
        {"hash", "#top"},
        {"percent", "100%25 %"},
        {"space", " leading and trailing "},
        {"accents", "ação café"},
        {"cjk", "日本語"},
        {"emoji", "👍🏽"},
        {"json", R"({"id":1,"text":"1x de R$ 10,00","list":[1,2]})"},
        {"url", "https://pay.example/a?b=c&d=e#f"},
        {"empty", ""},
        {"key with & = + # %", "value"},
    };
    for (const char* endpoint : {"code", "a b", "ç/é", "x?y#z"}) {
        const Step original(Module::finalize, endpoint, context);
        const std::string text = StepParser::deParse(original);
        ASSERT_FALSE(text.empty());
        // A raw "#" would start the fragment and cut off the rest of the query, so it must be
        // escaped even when it comes from the endpoint.
        EXPECT_EQ(text.find(' '), std::string::npos) << text;
        EXPECT_EQ(text.find('#'), std::string::npos) << text;
        // The bytes are taken as unsigned because plain char may be signed, in which case a byte
        // above 127 would be negative and pass the comparison.
        for (unsigned char c : text)
            EXPECT_LT(c, 128) << text;

        const Step step = parse(text);
        EXPECT_EQ(step.module, Module::finalize);
        EXPECT_EQ(step.endpoint, std::string(endpoint));
        EXPECT_EQ(step.context, context);
    }
}

TEST(StepParserTest, AStepReadWrittenAndReadAgainIsTheSameStep) {
    // Steps are compared, not texts, since the text may change on the first pass: "card/" is
    // written back as "card", and "Card" reads as unknown and is written with that module's own
    // text. From the first reading on, the step must be stable: "list//" gives "list/", which is
    // written as "list//" again.
    const char* texts[] = {
        "zembriopague://card",
        "zembriopague://card/",
        "zembriopague://card//",
        "zembriopague://card/list",
        "zembriopague://card/list/",
        "zembriopague://card/list//",
        "zembriopague://card/list///",
        "zembriopague://card/a/b/",
        "zembriopague://card//x",
        "zembriopague://card/list%2F",
        "zembriopague://card/list/?a=1&b=",
        "zembriopague:///code/",
        "zembriopague://Card/add/?x=%2F",
    };
    for (const char* text : texts) {
        // Tags failures with the source text, which the messages below lack, as they print only
        // the rewritten one.
        SCOPED_TRACE(text);
        const Step first = parse(text);
        const std::string written = StepParser::deParse(first);
        const Step second = parse(written);
        EXPECT_EQ(second.module, first.module) << written;
        EXPECT_EQ(second.endpoint, first.endpoint) << written;
        EXPECT_EQ(second.context, first.context) << written;
    }
}

} // namespace
