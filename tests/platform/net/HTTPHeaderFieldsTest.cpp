/*
 * Checks the container that holds HTTP header fields and the rule for which values may be sent.
 * Fields stay sorted by name without regard to case, and names differing only in case are one
 * field. The tests cover two ways of changing it, which treat spelling differently: setHeaderValue
 * adopts the newest spelling of a name, while the map-style operations keep the one already
 * stored.
 */
#include <tessaline/platform/net/HTTPHeaderFields.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using tessaline::platform::net::HTTPHeaderFields;
using tessaline::platform::net::isValidHeaderValue;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Copies the fields into a vector of pairs, so that a comparison covers their order and the exact
// spelling of names.
Fields fieldsOf(const HTTPHeaderFields& fields) {
    return {fields.begin(), fields.end()};
}

TEST(HTTPHeaderFieldsTest, AValueTravelsUnlessItHoldsAControlCharacterOtherThanTab) {
    struct Case {
        const char* name;
        std::string value;
        bool valid;
    };
    // The NUL row passes an explicit length of 4, since a plain literal would end at the NUL and
    // test just "ab". The UTF-8 row has bytes above 0x7F, which are negative where char is signed
    // and must not be taken for control characters.
    const Case cases[] = {
        {"empty", "", true},
        {"token", "3f0c9a52-7d1e-4b8a-9c63-2e5f1a7b0d41", true},
        {"spaces, tab and punctuation", "Bearer a=b; c,\td \"e\"", true},
        {"UTF-8", "Jo\xC3\xA3o", true},
        {"CR LF", "abc\r\nX-Injected: 1", false},
        {"LF alone", "abc\n", false},
        {"CR alone", "\rabc", false},
        {"NUL", std::string("ab\0c", 4), false},
        {"escape", "a\x1b[0m", false},
        {"unit separator", "a\x1f", false},
        {"DEL", "a\x7f", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidHeaderValue(c.value), c.valid) << c.name;
}

TEST(HTTPHeaderFieldsTest, SettingFieldsKeepsThemInCaseInsensitiveOrderWithTheLastSpelling) {
    struct Set {
        const char* name;
        // nullopt removes the field, whereas an empty string stores a field with an empty value.
        std::optional<std::string> value;
    };
    struct Case {
        const char* name;
        std::vector<Set> sets;
        Fields expected;
    };
    // In the row on case, the names compare as x-a, x-a-b and x-b: the first is a prefix of the
    // second, and a sorts before b. Comparing raw bytes would instead put both upper-case X names
    // ahead of x-A.
    const Case cases[] = {
        {"in order",
         {{"Auth-Token", "t"}, {"Platform", "iOS"}, {"SDK-Version", "2.0.0"}},
         {{"Auth-Token", "t"}, {"Platform", "iOS"}, {"SDK-Version", "2.0.0"}}},
        {"out of order",
         {{"SDK-Version", "2.0.0"}, {"Platform", "iOS"}, {"Content-Type", "application/json"}},
         {{"Content-Type", "application/json"}, {"Platform", "iOS"}, {"SDK-Version", "2.0.0"}}},
        {"case does not order: x-A before X-b, a name before its longer form",
         {{"X-b", "1"}, {"platform", "2"}, {"x-A", "3"}, {"X-A-B", "4"}, {"Content-Type", "5"}},
         {{"Content-Type", "5"}, {"platform", "2"}, {"x-A", "3"}, {"X-A-B", "4"}, {"X-b", "1"}}},
        {"a name differing only in case replaces the field in place, with its spelling",
         {{"Content-Type", "a"}, {"Platform", "iOS"}, {"CONTENT-type", "b"}, {"platform", "x"}},
         {{"CONTENT-type", "b"}, {"platform", "x"}}},
        {"none removes the field whatever the case of its name",
         {{"A", "1"}, {"B", "2"}, {"C", "3"}, {"b", std::nullopt}, {"missing", std::nullopt}},
         {{"A", "1"}, {"C", "3"}}},
        {"an empty value is a field", {{"Expect", ""}}, {{"Expect", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HTTPHeaderFields fields;
        for (const auto& set : c.sets)
            setHeaderValue(fields, set.value, set.name);
        EXPECT_EQ(fieldsOf(fields), c.expected);
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(headerValue(fields, name), value) << name;
    }
}

TEST(HTTPHeaderFieldsTest, MapOperationsIgnoreTheCaseOfNamesAndKeepTheExistingSpelling) {
    // As with a map, the first of two names equal but for case is kept.
    HTTPHeaderFields fields{{"Platform", "iOS"}, {"Auth-Token", "t"}, {"PLATFORM", "other"}};
    EXPECT_EQ(fieldsOf(fields), (Fields{{"Auth-Token", "t"}, {"Platform", "iOS"}}));

    // False means that nothing was inserted: the stored iOS stays, as the comparison below
    // confirms.
    EXPECT_FALSE(fields.emplace("platform", "ignored").second);
    EXPECT_TRUE(fields.emplace(std::string("Device-Id"), std::string("D-1")).second);
    // Also false, because the field existed, but here the value changes to u while the name
    // remains Auth-Token.
    EXPECT_FALSE(fields.insert_or_assign("auth-token", "u").second);
    EXPECT_EQ(fieldsOf(fields),
              (Fields{{"Auth-Token", "u"}, {"Device-Id", "D-1"}, {"Platform", "iOS"}}));

    EXPECT_EQ(fields.at("DEVICE-ID"), "D-1");
    EXPECT_THROW((void)fields.at("Missing"), std::out_of_range);
    EXPECT_EQ(fields.count("device-id"), 1u);
    // A prefix of the stored Device-Id is not a match.
    EXPECT_FALSE(fields.contains("Device"));
    ASSERT_NE(fields.find("pLatform"), fields.end());
    // Changing the value through the iterator is harmless to the order, which depends on names
    // alone.
    fields.find("pLatform")->second += ", Linux";
    EXPECT_EQ(fields.at("Platform"), "iOS, Linux");

    EXPECT_EQ(fields.erase("auth-TOKEN"), 1u);
    EXPECT_EQ(fields.erase("Auth-Token"), 0u);
    EXPECT_EQ(fields, (HTTPHeaderFields{{"Device-Id", "D-1"}, {"Platform", "iOS, Linux"}}));
    // Equality reads names with their case, as a map's entries compare.
    EXPECT_NE(fields, (HTTPHeaderFields{{"device-id", "D-1"}, {"Platform", "iOS, Linux"}}));
}

} // namespace
