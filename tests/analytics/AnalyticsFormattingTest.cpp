/*
 * Pins the exact text and kind that analytics keys, values and steps take once formatted. The
 * tests feed raw input to the formatting calls and mostly compare through describe(), which puts
 * the kind before the value, so an Int 0 can't pass for a String "0". FreeEvent carries parameters
 * of a test's choosing into the event-level path, where keys and values are formatted together.
 * The step tests show two stages: stepParameter() keeps the step's own letter case, and
 * formattedParameter() then raises it.
 */
#include "analytics/AnalyticsEvent.hpp"
#include "foundation/step/StepParser.hpp"

#include "AnalyticsTestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tessaline {
namespace {

using testing::describe;

/// An event whose parameters a test chooses.
class FreeEvent final : public AnalyticsEventRecord<FreeEvent> {
public:
    explicit FreeEvent(AnalyticsParameters parameters) : parameters_(std::move(parameters)) {}
    std::string name() const override { return "Free Event"; }
    AnalyticsParameters parameters() const override { return parameters_; }

private:
    AnalyticsParameters parameters_;
};

TEST(AnalyticsFormatting, KeysAreCapitalizedWordByWord) {
    // The first letter of each word is raised and the rest lowered, so "marketplace ID" becomes
    // "Marketplace Id". Runs of spaces survive, and accented letters count as letters.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Trusted device", "Trusted Device"},
        {"Marketplace Id", "Marketplace Id"},
        {"marketplace ID", "Marketplace Id"},
        {"Checkout Summary  Screen", "Checkout Summary  Screen"},
        {"élan vital", "Élan Vital"},
        {"", ""},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(detail::capitalized(key), expected) << key;
}

TEST(AnalyticsFormatting, ValuesTakeTheirSentForm) {
    // Booleans turn into upper-case strings, while numbers keep their kind. Upper-casing may
    // lengthen the text, as "ß" becomes "SS", and it reaches into nested lists: the inner "pix"
    // comes out as "PIX".
    const std::vector<std::pair<AnalyticsFormatableParameter, std::string>> cases = {
        {AnalyticsFormatableParameter("ab-12c"), R"(String "AB-12C")"},
        {AnalyticsFormatableParameter("straße ção"), R"(String "STRASSE ÇÃO")"},
        {AnalyticsFormatableParameter(""), R"(String "")"},
        {AnalyticsFormatableParameter(true), R"(String "TRUE")"},
        {AnalyticsFormatableParameter(false), R"(String "FALSE")"},
        {AnalyticsFormatableParameter(0), "Int 0"},
        {AnalyticsFormatableParameter(-42), "Int -42"},
        {AnalyticsFormatableParameter(2.5), "Double 2.5"},
        {AnalyticsFormatableParameter(AnalyticsFormatableParameter::List{
             AnyCodable("credit_card"), AnyCodable(false), AnyCodable(7),
             AnyCodable::array({AnyCodable("pix")})}),
         R"(Array [String "CREDIT_CARD", String "FALSE", Int 7, Array [String "PIX"]])"},
    };
    for (const auto& [parameter, expected] : cases)
        EXPECT_EQ(describe(parameter.formattedParameter()), expected);
}

TEST(AnalyticsFormatting, ListElementsOfOtherKindsAreCopiedUnchanged) {
    AnalyticsFormatableParameter list(AnalyticsFormatableParameter::List{
        AnyCodable("credit_card"), AnyCodable(platform::Date(1000)), AnyCodable::int8(3),
        AnyCodable::url("https://example.com/a")});
    auto formatted = list.formattedParameter();
    ASSERT_NE(formatted.elements(), nullptr);
    const auto& elements = *formatted.elements();
    ASSERT_EQ(elements.size(), 4u);
    // Only the String kind is rewritten. The URL below also reads as text, yet it has to keep its
    // lower case.
    EXPECT_EQ(*elements[0].stringValue(), "CREDIT_CARD");
    EXPECT_EQ(elements[1].kind(), AnyCodable::Kind::Date);
    EXPECT_EQ(elements[1].dateValue(), platform::Date(1000));
    EXPECT_EQ(elements[2].kind(), AnyCodable::Kind::Int8);
    EXPECT_EQ(elements[3].kind(), AnyCodable::Kind::URL);
    EXPECT_EQ(*elements[3].stringValue(), "https://example.com/a");
}

TEST(AnalyticsFormatting, AbsentValuesKeepTheirKeys) {
    // The key without a value must still appear, described as "Absent", and the other key is
    // capitalized on the same pass.
    FreeEvent event({{"Next Screen", std::nullopt}, {"Trusted device", true}});
    EXPECT_EQ(describe(event.formattedParameters()),
              (std::map<std::string, std::string>{{"Next Screen", "Absent"},
                                                  {"Trusted Device", R"(String "TRUE")"}}));
    EXPECT_EQ(event.formattedName(), "Free Event");
}

TEST(AnalyticsFormatting, AStepIsItsUpperCaseTextAndAnAbsentStepHasNoValue) {
    // The context names mode before cardId, yet the expected text has CARDID first, so the query
    // does not follow the order given here.
    Step step(Module::finalize, "confirmation", {{"mode", "reset"}, {"cardId", "ab12"}});
    auto parameter = analytics::stepParameter(step);
    ASSERT_TRUE(parameter);
    EXPECT_EQ(describe(parameter->formattedParameter()),
              R"(String "ZEMBRIOPAGUE://FINALIZE/CONFIRMATION?CARDID=AB12&MODE=RESET")");
    EXPECT_FALSE(analytics::stepParameter(std::nullopt));
}

TEST(AnalyticsFormatting, AStepNeverCarriesThePaymentToken) {
    Step step(Module::finish, std::nullopt,
              {{"paymentData", "tok_live_9f8e7d"}, {"order", "A-17"}});
    auto parameter = analytics::stepParameter(step);
    ASSERT_TRUE(parameter);
    // Reads the raw value, not the formatted one: in upper-cased text the search for "tok_live"
    // below would find nothing even if the token were there.
    auto text = *parameter->value().stringValue();
    EXPECT_EQ(text.find("tok_live"), std::string::npos) << text;

    // Everything but the token's value is the step's own text.
    Step masked = step;
    // Only the value is replaced. The paymentData key stays in the expected text, so dropping the
    // whole entry would fail the comparison too.
    masked.context["paymentData"] = std::string(analytics::paymentTokenMask);
    EXPECT_EQ(text, StepParser::deParse(masked));
    EXPECT_NE(text.find("order=A-17"), std::string::npos) << text;
}

} // namespace
} // namespace tessaline
