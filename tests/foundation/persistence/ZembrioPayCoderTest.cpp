/*
 * Checks the JSON text that ZembrioPayEncoder writes and ZembrioPayDecoder reads. A bare value
 * travels inside a one-element array, while records, lists and maps pass as they are. The helpers
 * encoded and decoded turn bytes to text and back, so that tests can compare plain strings.
 * Failures come back as errors in the result, and failureKind tells the decoding ones apart.
 */
#include <gtest/gtest.h>

#include "foundation/persistence/ZembrioPayDecoder.hpp"
#include "foundation/persistence/ZembrioPayEncoder.hpp"

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace tessaline {
namespace {

using platform::Json;
using platform::json::DecodingError;

struct Card {
    std::string holder;
    int digits = 0;

    static std::expected<Card, ErrorPtr> decode(const Json& json) {
        platform::json::KeyedReader in(json);
        Card card;
        in.read("holder", card.holder);
        in.read("digits", card.digits);
        return in.finish(std::move(card));
    }
    // Compares both fields, which lets the round trip be checked in one step.
    bool operator==(const Card&) const = default;
};

void to_json(Json& json, const Card& card) {
    // The order given here is the order in the expected text: holder comes before digits, although
    // sorting by name would put digits first.
    json = Json{{"holder", card.holder}, {"digits", card.digits}};
}

std::string text(const std::vector<std::uint8_t>& data) {
    return {data.begin(), data.end()};
}

std::vector<std::uint8_t> data(std::string_view text) {
    return {text.begin(), text.end()};
}

// A failed encoding is reported with its description and then gives an empty text, so the caller's
// comparison goes on without touching a missing value.
template <class T> std::string encoded(const T& value) {
    auto result = ZembrioPayEncoder().encode(value);
    EXPECT_TRUE(result) << (result ? "" : result.error()->description());
    return result ? text(*result) : "";
}

// Hands the result back unopened, so the same helper serves tests that expect a value and tests
// that expect an error.
template <class T> std::expected<T, ErrorPtr> decoded(std::string_view json) {
    return ZembrioPayDecoder().decode<T>(data(json));
}

DecodingError::Kind failureKind(const ErrorPtr& error) {
    auto decoding = std::dynamic_pointer_cast<const DecodingError>(error);
    EXPECT_NE(decoding, nullptr);
    // An error of another type has already failed the test above; dataCorrupted is only there so
    // that something can be returned.
    return decoding ? decoding->kind() : DecodingError::Kind::dataCorrupted;
}

TEST(ZembrioPayCoderTest, PrimitivesAreWrittenAsOneElementArraysAndReadBack) {
    // The half second shows that fractions of a date survive in both directions.
    const platform::Date date = platform::Date::fromReferenceDate(700000000.5);
    EXPECT_EQ(encoded(std::string("abc")), R"(["abc"])");
    EXPECT_EQ(encoded(true), "[true]");
    EXPECT_EQ(encoded(5), "[5]");
    // This number does not fit in 32 bits, so a narrowing on the way would change it.
    EXPECT_EQ(encoded(std::int64_t{1700000000000}), "[1700000000000]");
    EXPECT_EQ(encoded(2.5), "[2.5]");
    // The float must be written with its own shortest digits. Widened to a double first, it would
    // come out as 0.10000000149011612.
    EXPECT_EQ(encoded(0.1f), "[0.1]");
    EXPECT_EQ(encoded(date), "[700000000.5]");

    EXPECT_EQ(*decoded<std::string>(R"(["abc"])"), "abc");
    EXPECT_EQ(*decoded<bool>("[true]"), true);
    EXPECT_EQ(*decoded<int>("[5]"), 5);
    EXPECT_EQ(*decoded<std::int64_t>("[1700000000000]"), 1700000000000);
    EXPECT_EQ(*decoded<double>("[2.5]"), 2.5);
    EXPECT_EQ(*decoded<float>("[0.1]"), 0.1f);
    EXPECT_EQ(*decoded<platform::Date>("[700000000.5]"), date);
}

TEST(ZembrioPayCoderTest, RecordsAndCollectionsPassUnwrapped) {
    Card card{"Ana", 4242};
    EXPECT_EQ(encoded(card), R"({"holder":"Ana","digits":4242})");
    EXPECT_EQ(*decoded<Card>(encoded(card)), card);

    EXPECT_EQ(encoded(std::vector<int>{1, 2}), "[1,2]");
    EXPECT_EQ(*decoded<std::vector<int>>("[1,2]"), (std::vector<int>{1, 2}));
    EXPECT_EQ(encoded(std::map<std::string, int>{{"a", 1}}), R"({"a":1})");
}

TEST(ZembrioPayCoderTest, APrimitiveReadsTheFirstElementOnly) {
    // The 6 is ignored, but it still has to be readable as an int: [5, "x"] is refused in the
    // failure cases below.
    EXPECT_EQ(*decoded<int>("[5, 6]"), 5);
}

TEST(ZembrioPayCoderTest, ReadingFailuresAreErrorsNeverStops) {
    struct Case {
        const char* json;
        DecodingError::Kind kind;
    };
    const Case cases[] = {
        {"5", DecodingError::Kind::typeMismatch},           // not wrapped
        {"[]", DecodingError::Kind::valueNotFound},         // nothing to take out
        {R"(["5"])", DecodingError::Kind::typeMismatch},    // another type
        {R"([5, "x"])", DecodingError::Kind::typeMismatch}, // every element must read
        {"[5", DecodingError::Kind::dataCorrupted},         // not JSON
    };
    for (const auto& c : cases) {
        auto result = decoded<int>(c.json);
        ASSERT_FALSE(result) << c.json;
        EXPECT_EQ(failureKind(result.error()), c.kind) << c.json;
    }
    EXPECT_FALSE(decoded<std::string>("[]"));
    // A record is not unwrapped, so an array is the wrong shape for it even with one element.
    EXPECT_FALSE(decoded<Card>(R"(["abc"])"));
}

TEST(ZembrioPayCoderTest, ANonFiniteNumberIsAnEncodingError) {
    auto result = ZembrioPayEncoder().encode(std::numeric_limits<double>::quiet_NaN());
    ASSERT_FALSE(result);
    EXPECT_NE(std::dynamic_pointer_cast<const platform::json::EncodingError>(result.error()),
              nullptr);
    // One infinite element fails the whole list; the valid 1 before it is not returned as a
    // partial result.
    EXPECT_FALSE(ZembrioPayEncoder().encode(std::vector<double>{1, INFINITY}));
}

} // namespace
} // namespace tessaline
