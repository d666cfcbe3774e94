/*
 * Exercises strict typed decoding, errors that carry a kind and a path, parsing, dumping and the
 * member-by-member reader. For the tables of typed reads, outcome flattens a result into one
 * string, through toJson for a value and decodingError for a failure, so rows of unlike types
 * compare alike. Item and Order decode themselves through a KeyedReader and show how a path grows
 * through nested records. Later tests compare two routes: parse against nlohmann's parser,
 * MemberReader against parse, and the direct read of a text map against the read through a tree.
 */
#include <gtest/gtest.h>

#include <tessaline/platform/Json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using tessaline::platform::Json;
using tessaline::platform::json::DecodingError;
using Kind = DecodingError::Kind;
namespace json = tessaline::platform::json;

// The returned reference points into the object that `error` owns, not into the local pointer, so
// it is good only while the caller's ErrorPtr lives; calls on a temporary must finish using it
// within the same expression. A null error or one of another class throws, which fails the running
// test.
const DecodingError& decodingError(const tessaline::platform::ErrorPtr& error) {
    auto decoding = std::dynamic_pointer_cast<const DecodingError>(error);
    if (!decoding)
        throw std::runtime_error("not a decoding error: " + (error ? error->description() : ""));
    return *decoding;
}

// An empty optional becomes null, and a range that does not convert to Json implicitly is built
// element by element. A string has begin() too; the convertibility test keeps it whole instead of
// splitting it into characters. So [1,null] read as a vector of optionals comes back as [1,null].
template <class T> Json toJson(const T& value) {
    if constexpr (requires { value.has_value(); })
        return value ? toJson(*value) : Json();
    else if constexpr (requires { value.begin(); } && !std::is_convertible_v<T, Json>) {
        Json array = Json::array();
        for (const auto& element : value)
            array.push_back(toJson(element));
        return array;
    } else
        return Json(value);
}

// "ok <compact value>" or the failure's kind, so one table covers every type.
template <class T>
std::string outcome(const std::expected<T, tessaline::platform::ErrorPtr>& result) {
    if (!result)
        return std::string(json::toString(decodingError(result.error()).kind()));
    return "ok " + json::dump(toJson(*result));
}

using Reader = std::function<std::string(const Json&)>;
template <class T> Reader as() {
    return [](const Json& value) { return outcome(json::decode<T>(value)); };
}

// `type` is only a label for the failure message. The type decoded is the one given to as<T>() in
// `read`, so the two have to be kept in step by hand.
struct StrictCase {
    const char* type;
    Reader read;
    const char* input;
    const char* expected;
};

TEST(JsonTest, ScalarReadsAreStrict) {
    // A whole value reads as an integer however it is spelled: 1e2 gives 100 and 3.0 gives 3. 2.5
    // is a number that does not fit, hence dataCorrupted and not typeMismatch. The int64 maximum
    // 9223372036854775807 reads, one more does not. As a double, 18446744073709551615 rounds to
    // 18446744073709551616.
    const StrictCase cases[] = {
        {"Int", as<std::int64_t>(), "3", "ok 3"},
        {"Int", as<std::int64_t>(), "-3", "ok -3"},
        {"Int", as<std::int64_t>(), "3.0", "ok 3"},
        {"Int", as<std::int64_t>(), "1e2", "ok 100"},
        {"Int", as<std::int64_t>(), "2.5", "dataCorrupted"},
        {"Int", as<std::int64_t>(), "true", "typeMismatch"},
        {"Int", as<std::int64_t>(), "\"3\"", "typeMismatch"},
        {"Int", as<std::int64_t>(), "null", "valueNotFound"},
        {"Int", as<std::int64_t>(), "9223372036854775807", "ok 9223372036854775807"},
        {"Int", as<std::int64_t>(), "-9223372036854775808", "ok -9223372036854775808"},
        {"Int", as<std::int64_t>(), "9223372036854775808", "dataCorrupted"},
        {"Int", as<std::int64_t>(), "1e19", "dataCorrupted"},
        {"Int32", as<int>(), "2147483647", "ok 2147483647"},
        {"Int32", as<int>(), "2147483648", "dataCorrupted"},
        {"Int8", as<std::int8_t>(), "-129", "dataCorrupted"},
        {"UInt", as<std::uint64_t>(), "18446744073709551615", "ok 18446744073709551615"},
        {"UInt", as<std::uint64_t>(), "-1", "dataCorrupted"},
        {"UInt", as<std::uint64_t>(), "-1.0", "dataCorrupted"},
        {"UInt8", as<std::uint8_t>(), "256", "dataCorrupted"},
        {"Bool", as<bool>(), "true", "ok true"},
        {"Bool", as<bool>(), "false", "ok false"},
        {"Bool", as<bool>(), "0", "typeMismatch"},
        {"Bool", as<bool>(), "1", "typeMismatch"},
        {"Bool", as<bool>(), "\"true\"", "typeMismatch"},
        {"String", as<std::string>(), "\"a\\u00e9\"", "ok \"a\u00e9\""},
        {"String", as<std::string>(), "1", "typeMismatch"},
        {"String", as<std::string>(), "false", "typeMismatch"},
        {"String", as<std::string>(), "[]", "typeMismatch"},
        {"String", as<std::string>(), "null", "valueNotFound"},
        {"Double", as<double>(), "3", "ok 3"},
        {"Double", as<double>(), "2.5", "ok 2.5"},
        {"Double", as<double>(), "18446744073709551615", "ok 18446744073709551616"},
        {"Double", as<double>(), "true", "typeMismatch"},
        {"Double", as<double>(), "\"2.5\"", "typeMismatch"},
        {"Float", as<float>(), "0.5", "ok 0.5"},
        {"Float", as<float>(), "1e39", "dataCorrupted"},
        {"Json", as<Json>(), "null", "ok null"},
        {"Json", as<Json>(), "{\"a\":[1]}", "ok {\"a\":[1]}"},
        {"optional", as<std::optional<std::string>>(), "null", "ok null"},
        {"optional", as<std::optional<std::string>>(), "1", "typeMismatch"},
        {"array", as<std::vector<int>>(), "[1,2.0]", "ok [1,2]"},
        {"array", as<std::vector<int>>(), "{}", "typeMismatch"},
        {"array", as<std::vector<int>>(), "[1,null]", "valueNotFound"},
        {"array", as<std::vector<std::optional<int>>>(), "[1,null]", "ok [1,null]"},
        {"map", as<std::map<std::string, std::string>>(), "{\"a\":\"b\"}", "ok {\"a\":\"b\"}"},
        {"map", as<std::map<std::string, std::string>>(), "{\"a\":1}", "typeMismatch"},
        {"map", as<std::map<std::string, std::string>>(), "[]", "typeMismatch"},
    };
    for (const auto& c : cases) {
        auto value = json::parse(c.input);
        ASSERT_TRUE(value) << c.input;
        EXPECT_EQ(c.read(*value), c.expected) << c.type << " from " << c.input;
    }
}

TEST(JsonTest, ElementFailuresCarryTheirIndexAndKey) {
    // Indices count from zero and the outer one comes first: the text "x" is element 1 of the list
    // that is itself element 1.
    auto list = json::decodeFrom<std::vector<std::vector<int>>>("[[1],[2,\"x\"]]");
    ASSERT_FALSE(list);
    EXPECT_EQ(json::toString(decodingError(list.error()).codingPath()), "[1][1]");

    auto map = json::decodeFrom<std::map<std::string, std::vector<bool>>>(R"({"flags":[true,1]})");
    ASSERT_FALSE(map);
    EXPECT_EQ(json::toString(decodingError(map.error()).codingPath()), "flags[1]");
}

TEST(JsonTest, DatesAreSecondsSinceTwoThousandOne) {
    auto date = json::decodeFrom<tessaline::platform::Date>("1.5");
    ASSERT_TRUE(date);
    // Date works in Unix seconds while the JSON number counts from 978307200, the start of 2001 in
    // UTC, so 1.5 becomes 978307201.5. Writing subtracts the same offset: 978307260 comes out as
    // 60 and Unix zero as a negative number.
    EXPECT_DOUBLE_EQ(date->timeIntervalSince1970(), 978307201.5);
    EXPECT_EQ(json::dump(Json(tessaline::platform::Date(978307200.0 + 60))), "60");
    EXPECT_EQ(json::dump(Json(tessaline::platform::Date(0))), "-978307200");
    EXPECT_EQ(outcome(json::decodeFrom<tessaline::platform::Date>("\"2001-01-01\"")),
              "typeMismatch");
}

// A missing key and a null differ for required members; both are none for optional ones.
struct KeyedCase {
    const char* read;
    std::string (*run)(const Json&);
    const char* expected;
};

TEST(JsonTest, MissingKeyDiffersFromNull) {
    auto object = json::parse(R"({"name":"Ana","nothing":null,"count":2.5,"any":null})");
    ASSERT_TRUE(object);
    // require reports a missing key even for a nullable type, although it accepts null there; Json
    // accepts null as a value of its own. optional folds both cases into none, yet still reports a
    // value of the wrong type.
    const KeyedCase cases[] = {
        {"require name",
         [](const Json& o) { return outcome(json::require<std::string>(o, "name")); },
         "ok \"Ana\""},
        {"require missing",
         [](const Json& o) { return outcome(json::require<std::string>(o, "missing")); },
         "keyNotFound"},
        {"require null",
         [](const Json& o) { return outcome(json::require<std::string>(o, "nothing")); },
         "valueNotFound"},
        {"require wrong type",
         [](const Json& o) { return outcome(json::require<std::int64_t>(o, "count")); },
         "dataCorrupted"},
        {"require any null", [](const Json& o) { return outcome(json::require<Json>(o, "any")); },
         "ok null"},
        {"require nullable null",
         [](const Json& o) { return outcome(json::require<std::optional<int>>(o, "nothing")); },
         "ok null"},
        {"require nullable missing",
         [](const Json& o) { return outcome(json::require<std::optional<int>>(o, "missing")); },
         "keyNotFound"},
        {"optional missing",
         [](const Json& o) {
             // Two layers are told apart: r is false on an error, and *r is false when the read
             // went well but found nothing.
             auto r = json::optional<std::string>(o, "missing");
             return std::string(r ? (*r ? "some" : "none") : "error");
         },
         "none"},
        {"optional null",
         [](const Json& o) {
             auto r = json::optional<std::string>(o, "nothing");
             return std::string(r ? (*r ? "some" : "none") : "error");
         },
         "none"},
        {"optional wrong type",
         [](const Json& o) {
             auto r = json::optional<std::string>(o, "count");
             return r ? "value" : std::string(json::toString(decodingError(r.error()).kind()));
         },
         "typeMismatch"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.run(*object), c.expected) << c.read;

    auto notObject = json::require<std::string>(Json::array(), "name");
    ASSERT_FALSE(notObject);
    EXPECT_EQ(decodingError(notObject.error()).kind(), Kind::typeMismatch);
}

// The type of a field decides how in.read treats its key: a missing name or price is an error,
// while note stays empty when its key is absent or null.
struct Item {
    std::string name;
    std::int64_t price = 0;
    std::optional<std::string> note;

    static std::expected<Item, tessaline::platform::ErrorPtr> decode(const Json& value) {
        json::KeyedReader in(value);
        Item item;
        in.read("name", item.name);
        in.read("price", item.price);
        in.read("note", item.note);
        // The range check waits until the reads have succeeded, so it never competes with an
        // earlier fault. A price of -1 reads well as an integer and is refused only here; decoding
        // through Order extends the path price to items[0].price.
        if (in.ok() && item.price < 0)
            in.fail("price", Kind::dataCorrupted, "negative");
        // The outcomes of the reads are gathered in the reader, so none is checked on its own;
        // this call turns them into either the item or the error.
        return in.finish(std::move(item));
    }
};

// Holds Items both in a list and in an optional, so decoding an Order reaches Item::decode by two
// ways.
struct Order {
    std::vector<Item> items;
    std::optional<Item> gift;

    static std::expected<Order, tessaline::platform::ErrorPtr> decode(const Json& value) {
        json::KeyedReader in(value);
        Order order;
        in.read("items", order.items);
        in.read("gift", order.gift);
        return in.finish(std::move(order));
    }
};

TEST(JsonTest, ALenientFieldIsNoneUnlessItReads) {
    auto object = json::parse(R"({"count":3,"nothing":null,"text":"3"})");
    ASSERT_TRUE(object);
    EXPECT_EQ(json::lenient<std::int64_t>(*object, "count"), 3);
    for (const char* key : {"missing", "nothing", "text"})
        EXPECT_EQ(json::lenient<std::int64_t>(*object, key), std::nullopt) << key;
}

TEST(JsonTest, RecordsReadThroughTheKeyedReader) {
    // The second item covers two tolerances: 2.0 is taken as the integer 2, and the unknown key
    // extra is passed over.
    auto order = json::decodeFrom<Order>(
        R"({"items":[{"name":"a","price":1,"note":null},{"name":"b","price":2.0,"extra":0}]})");
    ASSERT_TRUE(order) << order.error()->description();
    ASSERT_EQ(order->items.size(), 2u);
    EXPECT_EQ(order->items[1].name, "b");
    EXPECT_EQ(order->items[1].price, 2);
    EXPECT_FALSE(order->items[0].note);
    EXPECT_FALSE(order->gift);
}

struct FailureCase {
    const char* input;
    Kind kind;
    const char* path;
};

TEST(JsonTest, RecordFailuresNameThePathOfTheFirstFault) {
    // Two rows hold more than one fault, and the first one read is reported: items comes before
    // gift, so the price true is named and gift 3 is not; inside gift, the null name comes before
    // the text price. Reordering the read calls in a decode method could change these
    // expectations.
    const FailureCase cases[] = {
        {R"({"items":[{"name":"a","price":1},{"name":"b"}]})", Kind::keyNotFound, "items[1].price"},
        {R"({"items":[{"name":"a","price":true}],"gift":3})", Kind::typeMismatch, "items[0].price"},
        {R"({"items":[],"gift":{"name":null,"price":"x"}})", Kind::valueNotFound, "gift.name"},
        {R"({"items":[{"name":"a","price":-1}]})", Kind::dataCorrupted, "items[0].price"},
        {R"({"items":[null]})", Kind::valueNotFound, "items[0]"},
        {R"([])", Kind::typeMismatch, ""},
    };
    for (const auto& c : cases) {
        auto order = json::decodeFrom<Order>(c.input);
        ASSERT_FALSE(order) << c.input;
        const auto& error = decodingError(order.error());
        EXPECT_EQ(error.kind(), c.kind) << c.input;
        EXPECT_EQ(json::toString(error.codingPath()), c.path) << c.input;
    }
}

TEST(JsonTest, ErrorsDescribeThemselves) {
    auto missing = json::decodeFrom<Order>(R"({"items":[{"price":1}]})");
    ASSERT_FALSE(missing);
    // The description is put together from the kind, the path and a reason. The failed read of 2.5
    // further down has no path, and the word "at" is dropped with it.
    EXPECT_EQ(missing.error()->description(),
              "keyNotFound at items[0].name: No value associated with key \"name\".");
    EXPECT_EQ(decodingError(missing.error()).localizedDescription(),
              "The data couldn\u2019t be read because it is missing.");

    auto corrupt = json::decodeFrom<std::int64_t>("2.5");
    ASSERT_FALSE(corrupt);
    EXPECT_EQ(corrupt.error()->description(),
              "dataCorrupted: Parsed JSON number does not fit in Int.");
    EXPECT_EQ(decodingError(corrupt.error()).localizedDescription(),
              "The data couldn\u2019t be read because it isn\u2019t in the correct format.");
}

TEST(JsonTest, InvalidTextIsDataCorruptedWithoutThrowing) {
    // Trailing commas, text after the value, leading zeros and single quotes are refused. 1e400 is
    // well formed but larger than a double can hold. The last row nests one array deeper than
    // maxNestingDepth, while the text built after the loop nests exactly that many and is
    // accepted.
    const std::string invalid[] = {
        "",
        "{",
        "{\"a\":1,}",
        "[1] 2",
        "nan",
        "01",
        "\"\xff\"",
        "1e400",
        "{'a':1}",
        std::string(json::maxNestingDepth + 1, '[') + std::string(json::maxNestingDepth + 1, ']'),
    };
    for (const auto& text : invalid) {
        auto value = json::parse(text);
        ASSERT_FALSE(value) << text;
        EXPECT_EQ(decodingError(value.error()).kind(), Kind::dataCorrupted) << text;
    }
    const std::string deepest =
        std::string(json::maxNestingDepth, '[') + std::string(json::maxNestingDepth, ']');
    EXPECT_TRUE(json::parse(deepest));
    EXPECT_TRUE(json::parse(R"(["[[[[", "\"]"])"));

    const std::vector<std::uint8_t> bytes{'{', '"', 'a', '"', ':', '1', '}'};
    auto fromBytes = json::parse(bytes);
    ASSERT_TRUE(fromBytes);
    EXPECT_EQ((*fromBytes)["a"], 1);
}

// An error's text may reach a buyer's screen or a log: it says where and why, never what.
TEST(JsonTest, AnErrorTellsWhereAndWhyWithoutQuotingWhatWasRead) {
    constexpr const char* kSecret = "tok-8c1f";
    struct Case {
        const char* name;
        std::function<tessaline::platform::ErrorPtr()> read;
        std::string expected;
    };
    // Ends inside a text that is never closed. The prefix has 23 bytes and kSecret 8, so the first
    // row expects the cut after byte 31 and the second, which adds the closing quote, after byte
    // 32.
    const std::string cut = std::string(R"({"payload":{"payment":")") + kSecret;
    // A row may take error() without asking first only because its read is sure to fail. Bytes are
    // counted from one: in {"a":1} # the object fills seven, the space is the eighth and # is byte
    // 9. The lambdas hold `cut` by reference and run while it is in scope.
    const Case cases[] = {
        {"cut off inside a text", [&] { return json::parse(cut).error(); },
         "dataCorrupted: The given data was not valid JSON: it is cut off after byte " +
             std::to_string(cut.size()) + "."},
        {"cut off after a value", [&] { return json::parse(cut + "\"").error(); },
         "dataCorrupted: The given data was not valid JSON: it is cut off after byte " +
             std::to_string(cut.size() + 1) + "."},
        {"something after the value",
         [&] { return json::parse(std::string(R"({"a":1} #)") + kSecret).error(); },
         "dataCorrupted: The given data was not valid JSON: byte 9 is out of place."},
        {"empty", [] { return json::parse(" \n").error(); },
         "dataCorrupted: The given data was not valid JSON: it is empty."},
        {"a number too big", [] { return json::parse("[1e999]").error(); },
         "dataCorrupted: The given data was not valid JSON: a number is out of range."},
        {"a number that does not fit",
         [] { return json::decodeFrom<std::int32_t>("8031234567").error(); },
         "dataCorrupted: Parsed JSON number does not fit in Int32."},
        {"an unknown raw text",
         [&] {
             return json::decodeRawText<int>(Json(kSecret),
                                             [](std::string_view) { return std::optional<int>(); })
                 .error();
         },
         "dataCorrupted: Cannot initialize from an unknown String value."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = c.read();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->description(), c.expected);
        EXPECT_EQ(error->description().find(kSecret), std::string::npos);
    }
    // The members' reader fails as the parse does.
    auto members = json::MemberReader::open(cut);
    // open itself refuses the cut text, before any call to next, so a caller need not walk the
    // members to learn that it is incomplete.
    ASSERT_FALSE(members);
    EXPECT_EQ(members.error()->description(), cases[0].expected);
}

TEST(JsonTest, ADecodingErrorInContextSaysWhatWasBeingRead) {
    const auto missing = json::decodeFrom<std::map<std::string, int>>(R"({"a":"b"})").error();
    // The context goes in front of the description, while kind and path stay as they were, so code
    // that branches on kind() is not affected by the added text.
    const auto told =
        DecodingError::inContext(missing, "The answer to GET /offer could not be read");
    EXPECT_EQ(told->description(), "The answer to GET /offer could not be read: typeMismatch at "
                                   "a: Expected to decode Int32 but found a string instead.");
    EXPECT_EQ(decodingError(told).kind(), Kind::typeMismatch);
    // Rebuilt under a prefix, it keeps its context.
    EXPECT_EQ(json::prefixed(told, {json::CodingKey::key("payload")})->description(),
              "The answer to GET /offer could not be read: typeMismatch at payload.a: Expected "
              "to decode Int32 but found a string instead.");
    EXPECT_EQ(DecodingError::inContext(nullptr, "anything"), nullptr);
}

// Equal in value, in number type and in key order: nlohmann's == is looser on the first two.
bool identical(const Json& a, const Json& b) {
    // Comparing types first makes the integer 1 and the double 1.0 differ here. The sizes must
    // match as well, since std::equal below is given no end for b and would otherwise run past it.
    if (a.type() != b.type() || a.size() != b.size())
        return false;
    if (a.is_object()) {
        // items() yields key and value together, and the pairs are matched position by position,
        // so the same members in another order are not identical.
        return std::equal(a.items().begin(), a.items().end(), b.items().begin(),
                          [](const auto& x, const auto& y) {
                              return x.key() == y.key() && identical(x.value(), y.value());
                          });
    }
    if (a.is_array())
        return std::equal(a.begin(), a.end(), b.begin(), identical);
    return a == b;
}

TEST(JsonTest, ParsingAgreesWithTheLibraryOnEveryShapeOfText) {
    // 18446744073709551616 is one more than an unsigned 64-bit integer can hold, so the library
    // reads it as a double, and `identical` demands that type from parse too.
    const std::string texts[] = {
        // What a server mostly sends.
        R"({"next":"zembriopague://validation/code?mode=signIn","payload":{"status":"sent"}})",
        " \t\r\n[ 1 , -2 ,true,false,null, [], {}, [[]], {\"a\":{\"b\":[0]}} ] \n",
        R"({"a":1,"b":2,"a":3})",
        R"({"":""})", "\"del\x7f\"",
        R"(["a\/b\"c\\d\b\f\n\r\t", "\t"])",
        "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf \xed\x9f\xbf\"",
        "0", "-0", "999999999999999999", "-999999999999999999",
        // Beyond the quick reader: the library's turn.
        "9223372036854775807", "18446744073709551615", "18446744073709551616",
        "-9223372036854775809", "1.5", "-0.0", "1e3", "2E-2",
        R"(["tab\t", "quote\"", "\u00e9\ud83d\ude00", "café"])",
        "\xef\xbb\xbf{\"bom\":1}",
        // Invalid either way.
        "\"\xc0\x80\"", "\"\xc1\xbf\"", "\"\xe0\x9f\xbf\"", "\"\xed\xa0\x80\"",
        "\"\xf0\x8f\xbf\xbf\"", "\"\xf4\x90\x80\x80\"", "\"\xf5\x80\x80\x80\"", "\"\xc3\"",
        "\"\xe2\x82\"", "\"\x80\"", "\"\xc3\x28\"", "\"\xff\"", R"("\x")", R"("\)",
        "", " ", "{", "}", "[1,]", R"({"a":1,})", R"({"a" 1})", "[1 2]", "{1:2}", "01", "-",
        "-01", "+1", "tru", "nul", "truex", "\"open", "\"a\x01\"", "1 2", "[1]]", "/**/1",
    };
    for (const auto& text : texts) {
        const auto ours = json::parse(text);
        // The third argument switches exceptions off: invalid text comes back as a discarded
        // value, which decides the branch below.
        const auto library = Json::parse(text, nullptr, false);
        if (library.is_discarded()) {
            EXPECT_FALSE(ours) << text;
        } else {
            ASSERT_TRUE(ours) << text;
            EXPECT_TRUE(identical(*ours, library)) << text << " read as " << ours->dump();
        }
    }
}

TEST(JsonTest, DumpIsCompactAndKeepsWholeNumbersWhole) {
    // A null Json turns into an object at the first subscript by key. The keys go in as b, a, c
    // and are expected in that order, so sorting them would break the first row.
    Json object;
    object["b"] = 1;
    object["a"] = Json::array({true, nullptr, "x"});
    object["c"] = 3.0;
    struct Case {
        Json value;
        const char* expected;
    };
    // NaN and infinity have no JSON form and are written as null. The byte 0xff is not valid UTF-8
    // and is replaced by U+FFFD. The control character 0x01 is escaped, while the accented letter,
    // the slash and 0x7f stay as they are. The lowest int64 is spelled as a subtraction because
    // its magnitude does not fit the signed type.
    const Case cases[] = {
        {object, R"({"b":1,"a":[true,null,"x"],"c":3})"},
        {Json(0.1), "0.1"},
        {Json(2.5), "2.5"},
        {Json(-3.0), "-3"},
        {Json(1e300), "1e+300"},
        {Json(1.0 / 3.0), "0.3333333333333333"},
        {Json(std::uint64_t{18446744073709551615u}), "18446744073709551615"},
        {Json(std::nan("")), "null"},
        {Json(INFINITY), "null"},
        {Json("caf\u00e9 \"q\"\n"), "\"caf\u00e9 \\\"q\\\"\\n\""},
        {Json(std::string("a\xff")), "\"a\xef\xbf\xbd\""},
        {Json::object(), "{}"},
        {Json(std::int64_t{-9223372036854775807 - 1}), "-9223372036854775808"},
        {Json("a/b\x7f"), "\"a/b\x7f\""},
        {Json::object({{"k\"\t", "\x01"}}), R"({"k\"\t":"\u0001"})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(json::dump(c.value), c.expected);

    // Texts are compared, not values: 3.0 is written as 3 and reads back as an integer, so the
    // number type changes while a second dump stays the same.
    auto roundTrip = json::parse(json::dump(object));
    ASSERT_TRUE(roundTrip);
    EXPECT_EQ(json::dump(*roundTrip), json::dump(object));
}

enum class Brand { visa, elo };
// Matches exactly, case included. An empty result means an unknown text, which decodeRawText
// reports as dataCorrupted.
std::optional<Brand> brandFromString(std::string_view text) {
    if (text == "VISA")
        return Brand::visa;
    if (text == "ELO")
        return Brand::elo;
    return std::nullopt;
}

TEST(JsonTest, RawTextsAndAbsentOptionals) {
    auto read = [](const char* text) {
        return json::decodeRawText<Brand>(*json::parse(text), brandFromString);
    };
    ASSERT_TRUE(read("\"ELO\""));
    EXPECT_EQ(*read("\"ELO\""), Brand::elo);
    // A text that is not known is bad content; the number on the next line already has the wrong
    // type, and the mapping, which takes a string_view, cannot be asked about it.
    EXPECT_EQ(decodingError(read("\"elo\"").error()).kind(), Kind::dataCorrupted);
    EXPECT_EQ(decodingError(read("1").error()).kind(), Kind::typeMismatch);

    Json body = Json::object();
    json::setIfPresent(body, "email", std::optional<std::string>());
    json::setIfPresent(body, "name", std::optional<std::string>("Ana"));
    EXPECT_EQ(json::dump(body), R"({"name":"Ana"})");
}

// The members as a parse of the whole would hold them: each value parsed on its own, a repeated
// key set again in its first place.
std::expected<Json, tessaline::platform::ErrorPtr> rebuiltFromMembers(std::string_view text) {
    // A fault may show up here or only when a value is parsed below. Both errors are passed on
    // unchanged, so that the test can compare their text with that of a full parse.
    auto members = json::MemberReader::open(text);
    if (!members)
        return std::unexpected(members.error());
    // This is no failure, since the text may still be valid JSON. The test looks for this marker
    // when the full parse gives something other than an object.
    if (!members->isObject())
        return Json("not an object");
    Json object = Json::object();
    while (auto member = members->next()) {
        auto value = json::parse(member->value);
        if (!value)
            return std::unexpected(value.error());
        // For {"a":1,"b":2,"a":{"c":3}} the third round assigns to the a already there: the order
        // stays a, b and the value 1 is replaced.
        object[std::string(member->key)] = std::move(*value);
    }
    return object;
}

TEST(JsonTest, MemberReaderAgreesWithParseOnEveryShapeOfText) {
    // One level short of the limit, because the object around it adds the last one. The final row
    // puts maxNestingDepth arrays into an object and so goes one too deep.
    const std::string deep =
        std::string(json::maxNestingDepth - 1, '[') + std::string(json::maxNestingDepth - 1, ']');
    // Rows with brackets and quotes inside texts check where a value is taken to end. In the text
    // of d the first backslash escapes the second, so the next quote closes it and e is a member
    // of its own.
    const std::string texts[] = {
        // What a server mostly sends, and space wherever it may stand.
        R"({"next":"zembriopague://validation/code?mode=signIn","payload":{"status":"sent"}})",
        " \t\r\n{ \"a\" : [ 1 , {\"b\" : null} ] ,\n\"c\":\"d\" , \"e\":-0 } \n",
        "{}",
        "{ }",
        // Values whose text holds brackets, quotes, commas and escapes.
        R"({"a":"}],{[\"","b":["]",{"c":"{"}],"d":"\\","e":true})",
        R"({"a":{"b":{"c":[[],[{}]]}},"f":false})",
        // A repeated key: its first place, its last value.
        R"({"a":1,"b":2,"a":{"c":3}})",
        R"({"a":{"x":1},"a":null})",
        R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8})",
        R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"a":[9],"i":{"j":"}"}})",
        // Keys with escapes.
        R"({"mess\u0061ge":1,"a\"b":2,"\/":3,"":4})",
        // Beyond the quick reader: the library's turn.
        R"({"a":1.5,"b":1e3,"c":18446744073709551615,"d":"\u00e9\ud83d\ude00"})",
        "\xef\xbb\xbf{\"bom\":1}",
        "\xef\xbb\xbf \t{\"bom\":[2]}",
        "{\"deep\":" + deep + "}",
        // Not objects.
        "[1,2]",
        "\"text\"",
        "3",
        "null",
        " true ",
        "\xef\xbb\xbf[]",
        // Invalid, each with its own error.
        "",
        " ",
        "{",
        "}",
        R"({"a":1,})",
        R"({"a" 1})",
        R"({"a":1}})",
        R"({"a":1} x)",
        R"({"a":})",
        R"({a:1})",
        "{\"a\":\"\xff\"}",
        R"({"a":1e400})",
        R"({"a":"\x"})",
        " \xef\xbb\xbf{}",
        "{\"a\":\"\x01\"}",
        "{\"deep\":" + std::string(json::maxNestingDepth, '[') +
            std::string(json::maxNestingDepth, ']') + "}",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        const auto parsed = json::parse(text);
        const auto rebuilt = rebuiltFromMembers(text);
        if (!parsed) {
            ASSERT_FALSE(rebuilt);
            // The whole message is compared, byte position included, so a fault inside a value may
            // not be reported relative to the start of that value.
            EXPECT_EQ(rebuilt.error()->description(), parsed.error()->description());
        } else if (!parsed->is_object()) {
            ASSERT_TRUE(rebuilt);
            EXPECT_EQ(*rebuilt, Json("not an object"));
        } else {
            ASSERT_TRUE(rebuilt) << rebuilt.error()->description();
            EXPECT_TRUE(identical(*rebuilt, *parsed)) << "read as " << rebuilt->dump();
        }
    }
}

// Ties the map type of the next test to the reading without a tree; if it dropped out, that test
// could end up comparing one route with itself.
static_assert(json::DecodesText<std::map<std::string, std::string>>, "read without a tree");
static_assert(!json::DecodesText<std::map<std::string, int>>);

TEST(JsonTest, AnObjectOfTextsReadsAsTheTreeReadsIt) {
    using TextMap = std::map<std::string, std::string>;
    const std::string texts[] = {
        R"({"status":"sent"})",
        R"({ "a" : "1" , "b":"" })",
        "{}",
        R"({"q\u00e9":"\"\u00e9\/\n","":"empty key"})",
        R"({"a":"1","b":"2","c":"3","d":"4","e":"5","f":"6","g":"7","h":"8","i":"9","a":"10"})",
        "\xef\xbb\xbf{\"bom\":\"x\"}",
        // A repeated key: its last value counts, whatever the first was.
        R"({"a":1,"a":"text"})",
        R"({"a":"text","a":1})",
        // Members that are no text, anywhere.
        R"({"a":"x","b":2})",
        R"({"a":null})",
        R"({"a":"x","b":{"c":"d"}})",
        R"({"a":"1","b":"2","c":"3","d":"4","e":"5","f":"6","g":"7","h":"8","i":["9"]})",
        // No object, or no JSON at all.
        R"(["a"])",
        R"("text")",
        "null",
        "",
        R"({"a":"x",})",
        "{\"a\":\"\xff\"}",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        auto direct = json::decodeFrom<TextMap>(text);
        auto parsed = json::parse(text);
        // The reference route decodes from the parsed tree. A failed parse is wrapped by hand
        // because both arms of the conditional need the same type.
        auto tree = parsed ? json::decode<TextMap>(*parsed)
                           : std::expected<TextMap, tessaline::platform::ErrorPtr>(
                                 std::unexpected(parsed.error()));
        // The tree decides what is right. When a is given first as 1 and then as a text, the tree
        // holds only the last, so both routes must read it; the other way round both must fail.
        if (tree) {
            ASSERT_TRUE(direct) << direct.error()->description();
            EXPECT_EQ(*direct, *tree);
        } else {
            ASSERT_FALSE(direct);
            EXPECT_EQ(direct.error()->description(), tree.error()->description());
        }
    }
}

TEST(JsonTest, MemberReaderGivesEachMemberInTextOrderAndItsStringValues) {
    // The key a stands twice here: the reader merges nothing and hands out both, leaving it to the
    // caller which one counts.
    auto members = json::MemberReader::open(
        R"({"a":"plain", "b" : "q\"\u00e9\/", "a":3, "c\u0021":null, "d":{"e":"f"}})");
    ASSERT_TRUE(members);
    ASSERT_TRUE(members->isObject());
    std::vector<std::string> seen;
    while (auto member = members->next()) {
        auto text = json::MemberReader::stringValue(member->value);
        seen.push_back(std::string(member->key) + " " + std::string(member->value) + " " +
                       (text ? "text " + *text : "none"));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{
                        R"(a "plain" text plain)",
                        "b \"q\\\"\\u00e9\\/\" text q\"\u00e9/",
                        "a 3 none",
                        "c! null none",
                        R"(d {"e":"f"} none)",
                    }));
    // Asking again after the end is allowed and still gives nothing.
    EXPECT_FALSE(members->next()) << "and none after the last";
}

} // namespace
