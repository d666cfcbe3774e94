/*
 * Checks how parameters become wire text: query items through URLParameterEncoder and a JSON body
 * through JSONParameterEncoder. An encoder takes its parameters when it is built, and encode
 * returns a changed copy while the request passed in stays as it was. Query results are read back
 * through URLComponents, and JSON bodies are compared with literal text or with a dump of the JSON
 * value. Further tests hold the direct writers of AnyCodable to that same dump, for a string and
 * for a byte buffer.
 */
#include <gtest/gtest.h>

#include "foundation/networking/JSONParameterEncoder.hpp"
#include "foundation/networking/QueryParameters.hpp"
#include "foundation/networking/URLParameterEncoder.hpp"

#include <tessaline/platform/URLComponents.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace tessaline;
using platform::net::URLRequest;

// The parse result is dereferenced without a check, so url has to be a valid address.
URLRequest request(const char* url) {
    return URLRequest(*platform::URL::parse(url));
}

std::string bodyText(const URLRequest& request) {
    return request.httpBody ? std::string(request.httpBody->begin(), request.httpBody->end())
                            : "<none>";
}

std::string queryOf(const URLRequest& request) {
    return request.url.query().value_or("<none>");
}

TEST(ParameterEncoderTest, QueryItemsAreEncodedAsURLComponentsEncodeThem) {
    struct Case {
        std::string value;
        std::string encoded;
    };
    // Escapes are written for each UTF-8 byte: ç is C3 A7 and ã is C3 A3, so "ação" becomes
    // "a%C3%A7%C3%A3o". Left bare, & would end the item, = would split the name from the value, #
    // would start the fragment and % would start an escape.
    const Case cases[] = {
        {"ABCXYZabcxyz0189-._~", "ABCXYZabcxyz0189-._~"},
        {"!$'()*+,;:@/?", "!$'()*+,;:@/?"},
        {"a&b", "a%26b"},
        {"a=b", "a%3Db"},
        {"#frag", "%23frag"},
        {"100%", "100%25"},
        {"a b", "a%20b"},
        {"ação", "a%C3%A7%C3%A3o"},
        {"\"<>[]\\^`{|}", "%22%3C%3E%5B%5D%5C%5E%60%7B%7C%7D"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // The same text serves as name and value, so both sides of the = sign are checked for the
        // same escaping. For the empty text the whole query is a single "=".
        const URLParameterEncoder encoder(Parameters{{c.value, c.value}});
        const URLRequest encoded = encoder.encode(request("https://pay.example/api/v1/checkout"));
        EXPECT_EQ(queryOf(encoded), c.encoded + "=" + c.encoded) << c.value;

        auto items = platform::URLComponents(encoded.url).queryItems();
        ASSERT_TRUE(items && items->size() == 1) << c.value;
        EXPECT_EQ((*items)[0].name, c.value);
        EXPECT_EQ((*items)[0].value, c.value); // "+" reads back as "+", never a space
    }
}

TEST(ParameterEncoderTest, QueryValuesAreWrittenAsText) {
    // A whole double keeps its fraction: 1.0 is written as "1.0", while the integer 7 is written
    // as "7".
    const URLParameterEncoder encoder(Parameters{
        {"n", 7}, {"neg", -3}, {"yes", true}, {"no", false}, {"d", 2.5}, {"whole", 1.0}});
    auto items =
        platform::URLComponents(encoder.encode(request("https://a.example/x")).url).queryItems();
    ASSERT_TRUE(items);
    const std::vector<platform::URLQueryItem> expected = {{"n", "7"},      {"neg", "-3"},
                                                          {"yes", "true"}, {"no", "false"},
                                                          {"d", "2.5"},    {"whole", "1.0"}};
    // Comparing the vectors also fixes the order: items come in the order in which the parameters
    // were given.
    EXPECT_EQ(*items, expected);
}

TEST(ParameterEncoderTest, QueryItemsFollowTheAddressOwnOnes) {
    URLRequest original = request("https://a.example/x?a=1&b=x%20y#top");
    original.setValue("text/plain", "Accept");
    original.httpBody = std::vector<std::uint8_t>{'x'};

    // The new a=2 joins the existing a=1 instead of replacing it, and it goes in front of the
    // fragment. The old query text is kept as it stands, so x%20y is not escaped a second time.
    const URLRequest encoded = URLParameterEncoder(Parameters{{"a", "2"}}).encode(original);
    EXPECT_EQ(encoded.url.absoluteString(), "https://a.example/x?a=1&b=x%20y&a=2#top");
    // Headers and body are not the URL encoder's business.
    EXPECT_EQ(encoded.valueForHTTPHeaderField("Accept"), "text/plain");
    EXPECT_FALSE(encoded.valueForHTTPHeaderField("Content-Type"));
    EXPECT_EQ(bodyText(encoded), "x");
    EXPECT_EQ(original.url.absoluteString(), "https://a.example/x?a=1&b=x%20y#top");

    // Without parameters the address comes back unchanged: a bare trailing ? is kept and none is
    // added where there was none.
    for (const char* url :
         {"https://a.example/x", "https://a.example/x?", "https://a.example/x?a=1"})
        EXPECT_EQ(URLParameterEncoder(Parameters{}).encode(request(url)).url.absoluteString(), url);
}

TEST(ParameterEncoderTest, JSONBodyIsOneCompactObject) {
    URLRequest original = request("https://a.example/x");
    original.setValue("text/plain", "Content-Type");
    original.setValue("v1", "X-Other");

    // Empty parameters still give a body, "{}", and the Content-Type set before is replaced while
    // other headers stay.
    const URLRequest empty = JSONParameterEncoder(Parameters{}).encode(original);
    EXPECT_EQ(bodyText(empty), "{}");
    EXPECT_EQ(empty.valueForHTTPHeaderField("Content-Type"), "application/json");
    EXPECT_EQ(empty.valueForHTTPHeaderField("X-Other"), "v1");
    EXPECT_EQ(empty.url.absoluteString(), "https://a.example/x");
    EXPECT_EQ(original.valueForHTTPHeaderField("Content-Type"), "text/plain");
    EXPECT_FALSE(original.httpBody);

    const URLRequest full =
        JSONParameterEncoder(
            Parameters{{"s", "a\"b"},
                       {"n", 1990},
                       {"b", false},
                       {"o", AnyCodable::dictionary({{"k", "v"}})},
                       {"l", AnyCodable::array({AnyCodable::dictionary({{"id", 1}})})}})
            .encode(original);
    // Keys keep the order they were given in, here s, n, b, o, l, so the body can be compared as
    // text.
    EXPECT_EQ(bodyText(full), R"({"s":"a\"b","n":1990,"b":false,"o":{"k":"v"},"l":[{"id":1}]})");
}

// Two routes lead to a body: writeDictionary writes plain values directly and returns false for
// the rest, which go through the JSON value. Both have to give the same text, so that adding a
// double to the parameters does not change how the other entries are written.
TEST(ParameterEncoderTest, PlainValuesAreWrittenAsTheJSONValueWouldDumpThem) {
    struct Case {
        const char* name;
        Parameters parameters;
        bool plain; // written without the JSON value
    };
    // One value that is not plain makes the whole dictionary not plain: with n = 1 and d = 2.5 the
    // writer refuses both, although n alone would do.
    const Case cases[] = {
        {"empty", Parameters{}, true},
        {"texts to escape", Parameters{{"q", "a\"b\\c/d"}, {"ctl", std::string("\x01\n\t\x7f", 4)}},
         true},
        {"non-ASCII and invalid UTF-8",
         Parameters{{"ação €", "😀 ç"}, {"bad", std::string("a\xff\xc3(")}}, true},
        {"keys to escape", Parameters{{"k\"e\\y", 1}, {"", ""}}, true},
        {"integers at their limits",
         Parameters{{"min", std::numeric_limits<std::int64_t>::min()},
                    {"max", AnyCodable::uint64(std::numeric_limits<std::uint64_t>::max())},
                    {"neg", -7},
                    {"i8", AnyCodable::int8(-128)},
                    {"u16", AnyCodable::uint16(65535)}},
         true},
        {"booleans, absent and URLs",
         Parameters{{"t", true},
                    {"f", false},
                    {"none", nullptr},
                    {"u", AnyCodable::url("https://a.example/x?y=1")}},
         true},
        {"key order kept", Parameters{{"z", 1}, {"a", 2}, {"m", 3}}, true},
        {"a double", Parameters{{"n", 1}, {"d", 2.5}}, false},
        {"a float", Parameters{{"f", 0.1f}}, false},
        {"a date", Parameters{{"at", platform::Date::fromReferenceDate(12.5)}}, false},
        {"a nested collection", Parameters{{"o", AnyCodable::dictionary({{"k", "v"}})}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto json = AnyCodable::encodeDictionary(c.parameters);
        ASSERT_TRUE(json);
        const std::string expected = platform::json::dump(*json);

        // The text already in the buffer shows two things: a success appends to it, and a refusal
        // leaves it as it was. In the double case no part of the entry n may stay behind.
        std::string out = "before";
        EXPECT_EQ(AnyCodable::writeDictionary(out, c.parameters), c.plain);
        EXPECT_EQ(out, c.plain ? "before" + expected : "before");
        // Either way the encoder's body is the same text.
        EXPECT_EQ(
            bodyText(JSONParameterEncoder(c.parameters).encode(request("https://a.example/x"))),
            expected);
    }
}

TEST(ParameterEncoderTest, TheByteWriterAppendsWhatTheTextWriterAppends) {
    struct Case {
        const char* name;
        Parameters parameters;
    };
    const Case cases[] = {
        {"empty", Parameters{}},
        {"texts and keys to escape, non-ASCII",
         Parameters{{"k\"e\\y", "a\"b\\c"}, {"ação", std::string("\x01\n\xff")}}},
        {"integers at their limits and longer than their room",
         Parameters{{"min", std::numeric_limits<std::int64_t>::min()},
                    {"max", AnyCodable::uint64(std::numeric_limits<std::uint64_t>::max())},
                    {"", 0}}},
        {"booleans, absent and a URL",
         Parameters{{"t", true}, {"none", nullptr}, {"u", AnyCodable::url("https://a.example/")}}},
        {"not plain", Parameters{{"n", 1}, {"d", 2.5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "before";
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        // Each writer has its own buffer, both starting with the same text, so the order in which
        // the two calls run does not matter.
        EXPECT_EQ(AnyCodable::writeDictionary(bytes, c.parameters),
                  AnyCodable::writeDictionary(text, c.parameters));
        // Compared even when both writers refuse: a byte writer that stopped at d and left the
        // start of an object behind would differ here.
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
    }
}

TEST(ParameterEncoderTest, UnencodableValueLeavesNoBodyAtAll) {
    URLRequest original = request("https://a.example/x");
    original.httpBody = std::vector<std::uint8_t>{'o', 'l', 'd'};
    const URLRequest encoded =
        JSONParameterEncoder(Parameters{{"fine", 1}, {"record", AnyCodable::opaque("Widget")}})
            .encode(original);
    // One value that cannot be encoded drops the whole body, the good entry "fine" included. The
    // old body goes as well, so it is not sent in place of the parameters, but Content-Type is set
    // all the same.
    EXPECT_FALSE(encoded.httpBody);
    EXPECT_EQ(encoded.valueForHTTPHeaderField("Content-Type"), "application/json");
}

} // namespace
