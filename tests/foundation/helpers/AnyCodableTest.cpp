/*
 * Pins down how AnyCodable values move between JSON text, C++ literals and each other: the kind a
 * value takes, the text it encodes to, the error it gives when it has no JSON form, and when two
 * values compare equal. Many tests loop over a table and label failures with the row's name or
 * input, so a new rule usually means a new row. Two helpers turn JSON text into a value and a
 * value into text. Tests about failures call encode, encodeDictionary or decode directly, because
 * they inspect the error object and its coding path. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include "foundation/helpers/AnyCodable.hpp"

#include <cmath>
#include <limits>

namespace {

using tessaline::AnyCodable;
using tessaline::platform::Json;
using tessaline::platform::json::DecodingError;
using tessaline::platform::json::EncodingError;
using Kind = AnyCodable::Kind;
namespace json = tessaline::platform::json;

// Throws on bad JSON or a failed decode, so callers get a plain value and need no checks.
// GoogleTest reports the exception as a failure of the running test. A throw while a case table is
// being built therefore stops that whole test, not just one row.
AnyCodable decoded(std::string_view text) {
    auto value = json::parse(text);
    if (!value)
        throw std::runtime_error("bad test JSON");
    auto result = AnyCodable::decode(*value);
    if (!result)
        throw std::runtime_error(result.error()->description());
    return *result;
}

// Turns a failed encode into text starting with "error: ". No expected JSON starts that way, so
// the comparison fails and the reason shows up in the test output.
std::string encoded(const AnyCodable& value) {
    auto json = value.encode();
    if (!json)
        return "error: " + json.error()->description();
    return json::dump(*json);
}

struct DecodeCase {
    const char* input;
    Kind kind;
    // Differs from the input where a number is respelled: "3.0" comes back as "3" and "1e300" as
    // "1e+300".
    const char* reencoded;
};

// Kinds are tried from narrow to wide, and the rows sit on the borders. "3.0" is whole, so it
// becomes Int and not Double. 9223372036854775808 is 2^63, one more than a signed 64-bit integer
// holds, so it falls to UInt. 2.5 is not whole and 1e300 is too large for either integer, so both
// end as Double.
TEST(AnyCodableTest, DecodesInTheOrderOfAttemptsAndReencodesTheSameJson) {
    const DecodeCase cases[] = {
        {"null", Kind::Absent, "null"},
        {"true", Kind::Bool, "true"},
        {"3", Kind::Int, "3"},
        {"-3", Kind::Int, "-3"},
        {"3.0", Kind::Int, "3"},
        {"9223372036854775808", Kind::UInt, "9223372036854775808"},
        {"2.5", Kind::Double, "2.5"},
        {"1e300", Kind::Double, "1e+300"},
        {"\"caf\u00e9\"", Kind::String, "\"caf\u00e9\""},
        {"[1,null,\"a\"]", Kind::Array, "[1,null,\"a\"]"},
        {"[]", Kind::Array, "[]"},
        {R"({"a":{"b":[true,{"c":null}]},"d":1.5})", Kind::Dictionary,
         R"({"a":{"b":[true,{"c":null}]},"d":1.5})"},
    };
    for (const auto& c : cases) {
        auto value = decoded(c.input);
        EXPECT_EQ(value.kind(), c.kind) << c.input;
        EXPECT_EQ(encoded(value), c.reencoded) << c.input;
    }
}

// Elements and entries are AnyCodable values with kinds of their own, at any depth tested here. A
// JSON null stays in the array as an absent element, so the positions after it do not shift.
TEST(AnyCodableTest, DecodedCollectionsHoldPlainValues) {
    auto array = decoded("[1,null,\"a\"]");
    // Must stop the test on a wrong size, because the next lines index the array without a check.
    ASSERT_EQ(array.elements()->size(), 3u);
    EXPECT_EQ((*array.elements())[0].kind(), Kind::Int);
    EXPECT_EQ((*array.elements())[0].intValue(), 1);
    EXPECT_TRUE((*array.elements())[1].isAbsent());
    EXPECT_EQ(*(*array.elements())[2].stringValue(), "a");

    // The kind is checked at both levels, so the inner array must have been decoded as an Array
    // inside a Dictionary and not left as raw JSON.
    auto object = decoded(R"({"outer":{"inner":[2.5]}})");
    const auto& outer = object.entries()->at("outer");
    EXPECT_EQ(outer.kind(), Kind::Dictionary);
    const auto& inner = outer.entries()->at("inner");
    EXPECT_EQ(inner.kind(), Kind::Array);
    EXPECT_EQ((*inner.elements())[0].doubleValue(), 2.5);
}

// The value field is filled by implicit conversion in many rows, so the table also covers the
// constructors that take literals, optionals and dates.
struct EncodeCase {
    const char* name;
    AnyCodable value;
    const char* expected;
};

// Several rows fix a choice that is easy to change by accident. The float 0.1f must print as 0.1,
// not as its widened double 0.10000000149011612. The whole double 4.0 prints without a fraction, a
// date becomes its seconds from the reference date, and slashes in a URL are not escaped. When a
// dictionary literal repeats a key, the first value is kept. An empty codableArray encodes,
// although one with elements fails in the next test.
TEST(AnyCodableTest, EncodesEveryKindWithAJsonForm) {
    const EncodeCase cases[] = {
        {"absent", AnyCodable(), "null"},
        {"nil", nullptr, "null"},
        {"present optional", std::optional<std::string>("x"), "\"x\""},
        {"bool", false, "false"},
        {"int", -7, "-7"},
        {"int8", AnyCodable::int8(-128), "-128"},
        {"uint64", AnyCodable::uint64(std::numeric_limits<std::uint64_t>::max()),
         "18446744073709551615"},
        {"float", 0.1f, "0.1"},
        {"double", 0.1, "0.1"},
        {"whole double", 4.0, "4"},
        {"string", "a\"b", "\"a\\\"b\""},
        {"date", tessaline::platform::Date::fromReferenceDate(86400.5), "86400.5"},
        {"url", AnyCodable::url("https://shop.example/a?b=1"), "\"https://shop.example/a?b=1\""},
        {"array", AnyCodable::array({1, nullptr, "a", AnyCodable::array({true})}),
         "[1,null,\"a\",[true]]"},
        {"dictionary",
         AnyCodable::dictionary({{"a", 1}, {"b", AnyCodable::dictionary({{"c", {}}})}}),
         R"({"a":1,"b":{"c":null}})"},
        {"repeated key", AnyCodable::dictionary({{"k", "first"}, {"k", "second"}}),
         R"({"k":"first"})"},
        {"empty codable array", AnyCodable::codableArray({}), "[]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encoded(c.value), c.expected) << c.name;
}

struct FailureCase {
    const char* name;
    AnyCodable value;
    // The coding path as text: keys are joined by dots and indexes from zero stand in brackets. It
    // is empty when the outermost value itself cannot be encoded.
    const char* path;
};

// An empty std::optional is not the same as nullptr: nullptr encodes as null, while the empty
// optional is an error. Wrapping also matters, since 1 encodes but nested(1) does not. A
// collection of records fails at its first element, so codableArray({1, 2}) reports "[0]". In
// "list[1]" the plain 1 at index 0 passes and the nested value after it is the one named.
TEST(AnyCodableTest, ValuesWithoutAJsonFormFailToEncode) {
    const FailureCase cases[] = {
        {"record", AnyCodable::opaque("Contact"), ""},
        {"non-text keys", AnyCodable::opaque("Dictionary<Int, String>"), ""},
        {"AnyCodable inside AnyCodable", AnyCodable::nested(1), ""},
        {"absent optional", std::optional<std::string>(), ""},
        {"absent optional as a parameter",
         AnyCodable::dictionary({{"email", std::optional<std::string>()}}), "email"},
        {"array of records", AnyCodable::codableArray({1, 2}), "[0]"},
        {"dictionary of records", AnyCodable::codableDictionary({{"a", 1}}), "a"},
        {"record deep inside",
         AnyCodable::dictionary({{"list", AnyCodable::array({1, AnyCodable::nested("x")})}}),
         "list[1]"},
    };
    for (const auto& c : cases) {
        auto result = c.value.encode();
        // Ends the test if encoding succeeded, since there would be no error to read below.
        ASSERT_FALSE(result) << c.name;
        // The cast gives null for an error of another type. The assertion after it keeps the
        // following lines from dereferencing that null.
        auto error = std::dynamic_pointer_cast<const EncodingError>(result.error());
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->kind(), EncodingError::Kind::invalidValue) << c.name;
        EXPECT_EQ(error->debugDescription(), "AnyCodable value cannot be encoded") << c.name;
        EXPECT_EQ(json::toString(error->codingPath()), c.path) << c.name;
    }

    // NaN is of kind Double, which normally has a JSON form, so it fails with a message about the
    // number instead of the general one checked above.
    auto notANumber = AnyCodable(std::nan("")).encode();
    ASSERT_FALSE(notANumber);
    EXPECT_EQ(
        std::dynamic_pointer_cast<const EncodingError>(notANumber.error())->debugDescription(),
        "Unable to encode Double.nan directly in JSON.");
}

// Covers the static route for a whole Dictionary, in which an absent value keeps its key and is
// written as null. The expected text lists Tags before Missing, so entries come out in the order
// they were inserted, not sorted.
TEST(AnyCodableTest, DictionariesOfRecordsEncodeEachValueItself) {
    AnyCodable::Dictionary parameters;
    parameters.emplace("Amount", AnyCodable(1990));
    parameters.emplace("Tags", AnyCodable::array({"a", "b"}));
    parameters.emplace("Missing", AnyCodable());
    auto object = AnyCodable::encodeDictionary(parameters);
    ASSERT_TRUE(object);
    EXPECT_EQ(json::dump(*object), R"({"Amount":1990,"Tags":["a","b"],"Missing":null})");

    // Reads the encoded object back. 1990 returns as Int and so equals AnyCodable(1990). The null
    // entry has to be tested with isAbsent, because two absent values never compare equal.
    auto back = json::decode<AnyCodable::Dictionary>(*object);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->at("Amount"), AnyCodable(1990));
    EXPECT_TRUE(back->at("Missing").isAbsent());

    // One entry that cannot be encoded fails the whole dictionary: no partial object comes back,
    // although the three entries before it are fine.
    parameters.emplace("Contact", AnyCodable::opaque("Contact"));
    auto failed = AnyCodable::encodeDictionary(parameters);
    ASSERT_FALSE(failed);
    auto error = std::dynamic_pointer_cast<const EncodingError>(failed.error());
    ASSERT_TRUE(error);
    EXPECT_EQ(json::toString(error->codingPath()), "Contact");
}

// The path of a failure starts with the entry's own key and goes on with the path inside its
// value. For the first row, "Entry" is the key, "List" the key in the inner dictionary and [1] the
// second array element, which gives "Entry.List[1]". An index follows its key without a dot, as in
// "Entry[0]".
TEST(AnyCodableTest, ADictionaryEntryThatFailsNamesItsPathBelowItsKey) {
    struct Case {
        const char* name;
        AnyCodable value;
        std::string path;
        std::string description;
    };
    // Shared by the rows that fail for lack of a JSON form. The infinite number has its own text,
    // which shows that the description of the inner error is kept when the key is put in front of
    // its path.
    const std::string cannot = "AnyCodable value cannot be encoded";
    const Case cases[] = {
        {"array element",
         AnyCodable::dictionary({{"List", AnyCodable::array({1, AnyCodable::opaque("Widget")})}}),
         "Entry.List[1]", cannot},
        {"dictionary entry", AnyCodable::dictionary({{"inner", AnyCodable::nested(1)}}),
         "Entry.inner", cannot},
        {"record collection", AnyCodable::codableArray({AnyCodable(1)}), "Entry[0]", cannot},
        {"infinite number", AnyCodable::array({-std::numeric_limits<double>::infinity()}),
         "Entry[0]", "Unable to encode -Double.infinity directly in JSON."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnyCodable::Dictionary entries;
        // An entry that encodes without trouble goes in first, so the reported path must come from
        // the entry that failed and not simply from the first key.
        entries.emplace("First", AnyCodable(1));
        entries.emplace("Entry", AnyCodable(c.value));
        auto failed = AnyCodable::encodeDictionary(entries);
        ASSERT_FALSE(failed);
        auto error = std::dynamic_pointer_cast<const EncodingError>(failed.error());
        ASSERT_TRUE(error);
        EXPECT_EQ(json::toString(error->codingPath()), c.path);
        EXPECT_EQ(error->debugDescription(), c.description);
    }
}

// A discarded value is what the JSON library uses for input it could not parse. It is not null, a
// boolean, a number, text, an array or an object, so no attempt matches and decoding ends in
// dataCorrupted. A real JSON null would decode as Absent.
TEST(AnyCodableTest, JsonWithoutAValueFailsToDecode) {
    auto result = AnyCodable::decode(Json(Json::value_t::discarded));
    ASSERT_FALSE(result);
    auto error = std::dynamic_pointer_cast<const DecodingError>(result.error());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(error->debugDescription(), "AnyCodable value cannot be decoded");
}

// Both int and std::int64_t become Int, and 42u becomes UInt; the sized kinds in this table come
// from the named makers such as int32. The "text" row guards overload choice: a string literal
// converts to bool more readily than to std::string, so without a constructor of its own it could
// end up as Bool.
TEST(AnyCodableTest, LiteralsStoreTheirNaturalKinds) {
    struct Case {
        AnyCodable value;
        Kind kind;
    };
    const Case cases[] = {
        {nullptr, Kind::Absent},
        {std::nullopt, Kind::Absent},
        {true, Kind::Bool},
        {42, Kind::Int},
        {std::int64_t{42}, Kind::Int},
        {42u, Kind::UInt},
        {1.5f, Kind::Float},
        {1.5, Kind::Double},
        {"text", Kind::String},
        {std::string("text"), Kind::String},
        {tessaline::platform::Date(0), Kind::Date},
        {AnyCodable::int32(1), Kind::Int32},
        {AnyCodable::uint16(1), Kind::UInt16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.kind(), c.kind) << encoded(c.value);
}

struct EqualityCase {
    const char* name;
    AnyCodable lhs;
    AnyCodable rhs;
    bool equal;
};

// Equality needs the same kind as well as the same content, so Int 1 differs from Int64 1 and from
// UInt 1. Absent values, dates, URLs and plain arrays or dictionaries are unequal even to an
// identical copy. Collections of records do compare by content: arrays in order, dictionaries by
// key whatever the order. An absent element makes two such arrays unequal, as it never equals its
// counterpart. An array literal made of nested values counts as an array of records.
TEST(AnyCodableTest, EqualityFollowsKinds) {
    const tessaline::platform::Date date(1000);
    const EqualityCase cases[] = {
        {"two absent", {}, {}, false},
        {"absent and value", {}, 1, false},
        {"Int", 1, 1, true},
        {"Int differs", 1, 2, false},
        {"Int and Int64", 1, AnyCodable::int64(1), false},
        {"Int64", AnyCodable::int64(1), AnyCodable::int64(1), true},
        {"UInt8", AnyCodable::uint8(7), AnyCodable::uint8(7), true},
        {"Int and UInt", 1, 1u, false},
        {"Bool", true, true, true},
        {"Bool and Int", true, 1, false},
        {"Float", 1.5f, 1.5f, true},
        {"Float and Double", 1.5f, 1.5, false},
        {"Double", 2.5, 2.5, true},
        {"String", "a", "a", true},
        {"String differs", "a", "b", false},
        {"Date", date, date, false},
        {"URL", AnyCodable::url("https://a.example"), AnyCodable::url("https://a.example"), false},
        {"decoded arrays", decoded("[1]"), decoded("[1]"), false},
        {"decoded empty arrays", decoded("[]"), decoded("[]"), false},
        {"decoded dictionaries", decoded(R"({"a":1})"), decoded(R"({"a":1})"), false},
        {"array literals", AnyCodable::array({1}), AnyCodable::array({1}), false},
        {"arrays of records", AnyCodable::codableArray({1, "a"}),
         AnyCodable::codableArray({1, "a"}), true},
        {"arrays of records in another order", AnyCodable::codableArray({1, "a"}),
         AnyCodable::codableArray({"a", 1}), false},
        {"arrays of records with absent entries", AnyCodable::codableArray({nullptr}),
         AnyCodable::codableArray({nullptr}), false},
        {"empty arrays of records", AnyCodable::codableArray({}), AnyCodable::codableArray({}),
         true},
        {"literal array of records", AnyCodable::array({AnyCodable::nested(1)}),
         AnyCodable::codableArray({1}), true},
        {"dictionaries of records", AnyCodable::codableDictionary({{"a", 1}, {"b", "x"}}),
         AnyCodable::codableDictionary({{"b", "x"}, {"a", 1}}), true},
        {"dictionaries of records differ", AnyCodable::codableDictionary({{"a", 1}}),
         AnyCodable::codableDictionary({{"a", 2}}), false},
        {"dictionaries of records with other keys", AnyCodable::codableDictionary({{"a", 1}}),
         AnyCodable::codableDictionary({{"b", 1}}), false},
        {"nested records", AnyCodable::nested(1), AnyCodable::nested(1), false},
    };
    // Each pair is compared both ways round, so a rule that looks only at the left operand's kind
    // is caught.
    for (const auto& c : cases) {
        EXPECT_EQ(c.lhs == c.rhs, c.equal) << c.name;
        EXPECT_EQ(c.rhs == c.lhs, c.equal) << c.name << " (swapped)";
    }
}

} // namespace
