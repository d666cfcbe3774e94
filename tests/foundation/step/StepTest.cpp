/*
 * Checks how a step travels in the "next" member of an answer object: decode reads it, encode adds
 * it to existing JSON, and fromText takes the bare URL text. Failures come in two families,
 * decoding errors for bad JSON or a bad URL and InternalError for a valid URL that is no step. The
 * remaining tests cover copying a step with extra context and mapping endpoint texts to screens.
 */
#include <gtest/gtest.h>

#include "foundation/errors/InternalError.hpp"
#include "foundation/step/Endpoints.hpp"
#include "foundation/step/Step.hpp"

#include <tessaline/platform/Json.hpp>

namespace {

using namespace tessaline;
using platform::Json;
using platform::json::DecodingError;

TEST(StepTest, ReadsNextFromAnAnswerObject) {
    // Only "next" matters for the step; the members around it are ignored, whatever their types.
    auto step = Step::decode(
        Json::parse(R"({"payload":{"a":1},"next":"zembriopague://main/x?a=1","other":true})"));
    ASSERT_TRUE(step);
    EXPECT_EQ(step->module, Module::main);
    EXPECT_EQ(step->endpoint, "x");
    EXPECT_EQ(step->context, (StepContext{{"a", "1"}}));
}

TEST(StepTest, ReadingNextFails) {
    struct Case {
        const char* json;
        std::optional<DecodingError::Kind> decodingKind; // none: InternalError::noStep
    };
    // Absent, null and wrongly typed "next" are told apart by error kind. An empty string has the
    // right type and fails as corrupted data, and an array at the top is a type mismatch, not a
    // missing key. The last URL is valid, so its failure comes from the step parser instead.
    const Case cases[] = {
        {R"({})", DecodingError::Kind::keyNotFound},
        {R"({"next":null})", DecodingError::Kind::valueNotFound},
        {R"({"next":3})", DecodingError::Kind::typeMismatch},
        {R"({"next":""})", DecodingError::Kind::dataCorrupted},
        {R"({"next":"not a url"})", DecodingError::Kind::dataCorrupted},
        {R"(["zembriopague://main"])", DecodingError::Kind::typeMismatch},
        {R"({"next":"https://pay.example/main"})", std::nullopt},
    };
    // Each text is valid JSON, so the failure arises in decode and not in Json::parse.
    for (const auto& c : cases) {
        auto step = Step::decode(Json::parse(c.json));
        ASSERT_FALSE(step) << c.json;
        if (c.decodingKind) {
            const auto* error = dynamic_cast<const DecodingError*>(step.error().get());
            ASSERT_NE(error, nullptr) << c.json;
            EXPECT_EQ(error->kind(), *c.decodingKind) << c.json;
        } else {
            const auto* error = dynamic_cast<const InternalError*>(step.error().get());
            ASSERT_NE(error, nullptr) << c.json;
            EXPECT_EQ(error->kind(), InternalError::Kind::noStep);
        }
    }
}

TEST(StepTest, AStepTextReadsAsTheOneUnderNext) {
    auto step = Step::fromText("zembriopague://main/x?a=1");
    ASSERT_TRUE(step);
    EXPECT_EQ(step->module, Module::main);
    EXPECT_EQ(step->endpoint, "x");
    EXPECT_EQ(step->context, (StepContext{{"a", "1"}}));

    // The error of a text that is no URL is placed under "next" when it came from there.
    EXPECT_EQ(Step::fromText("not a url").error()->description(),
              "dataCorrupted: Invalid URL string.");
    // The same error gains the location "at next", so the message shows which member was at fault.
    EXPECT_EQ(Step::decode(Json::parse(R"({"next":"not a url"})")).error()->description(),
              "dataCorrupted at next: Invalid URL string.");
    EXPECT_TRUE(dynamic_cast<const InternalError*>(
        Step::fromText("https://pay.example/main").error().get()));
}

TEST(StepTest, WritesNextIntoAnAnswerObjectAndReadsItBack) {
    // encode changes the object in place, so the payload already there must remain and "next" is
    // added beside it.
    Json answer = Json::parse(R"({"payload":{"a":1}})");
    ASSERT_TRUE(Step(Module::main).encode(answer));
    EXPECT_EQ(platform::json::dump(answer), R"({"payload":{"a":1},"next":"zembriopague://main"})");

    auto step = Step::decode(answer);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->module, Module::main);
    EXPECT_EQ(step->endpoint, ""); // absent when built, present once read

    // A default-constructed Json works too: encoding makes it an object holding only "next". The
    // space in the context value appears as %20 in the written URL.
    Json fresh;
    ASSERT_TRUE(Step(Module::card, "list", {{"selectedCard", "c 1"}}).encode(fresh));
    EXPECT_EQ(platform::json::dump(fresh),
              R"({"next":"zembriopague://card/list?selectedCard=c%201"})");
}

TEST(StepTest, CopyWithContextAddsAndReplacesEntries) {
    const Step original(Module::pin, "x", {{"a", "1"}, {"b", "2"}});
    // The new entries win over the copied ones: b goes from 2 to 3, c is added and a is kept. The
    // last check makes sure that the merge did not reach back into the original.
    const Step copy(original, {{"b", "3"}, {"c", "4"}});
    EXPECT_EQ(copy.module, Module::pin);
    EXPECT_EQ(copy.endpoint, "x");
    EXPECT_EQ(copy.context, (StepContext{{"a", "1"}, {"b", "3"}, {"c", "4"}}));
    EXPECT_EQ(original.context, (StepContext{{"a", "1"}, {"b", "2"}}));
}

TEST(StepTest, EndpointsChooseTheirScreen) {
    using E = std::optional<std::string>;
    // Absent and empty are tested separately because a step built in code may have no endpoint,
    // while one read from text has an empty string. They agree for device, card and login but not
    // for validation, where absent means phone and empty means unknown.
    const E absent;
    EXPECT_EQ(deviceEndpoint(absent), DeviceEndpoint::trust);
    EXPECT_EQ(deviceEndpoint(""), DeviceEndpoint::trust);
    EXPECT_EQ(deviceEndpoint("trust"), DeviceEndpoint::trust);
    // Matching is case sensitive, and unmatched text falls to unknown, not to the default screen.
    EXPECT_EQ(deviceEndpoint("Trust"), DeviceEndpoint::unknown);

    EXPECT_EQ(cardEndpoint(absent), CardEndpoint::add);
    EXPECT_EQ(cardEndpoint(""), CardEndpoint::add);
    EXPECT_EQ(cardEndpoint("list"), CardEndpoint::list);
    EXPECT_EQ(cardEndpoint("unknown"), CardEndpoint::unknown);

    EXPECT_EQ(validationEndpoint(absent), ValidationEndpoint::phone);
    EXPECT_EQ(validationEndpoint(""), ValidationEndpoint::unknown);
    EXPECT_EQ(validationEndpoint("phone"), ValidationEndpoint::phone);
    EXPECT_EQ(validationEndpoint("code"), ValidationEndpoint::code);

    EXPECT_EQ(loginEndpoint(absent), LoginEndpoint::onboarding);
    EXPECT_EQ(loginEndpoint(""), LoginEndpoint::onboarding);
    // The text is not always the enumerator's name: "return" leads to welcome, while the text
    // "welcome" is not recognised.
    EXPECT_EQ(loginEndpoint("return"), LoginEndpoint::welcome);
    EXPECT_EQ(loginEndpoint("welcome"), LoginEndpoint::unknown);

    // This function takes plain text and returns an optional, so it separates two outcomes the
    // others merge: "unknown" is a value of its own, while unrecognised text such as "oneClick"
    // gives nullopt.
    EXPECT_EQ(finalizeEndpointFromString(""), FinalizeEndpoint::finalize);
    EXPECT_EQ(finalizeEndpointFromString("confirmation"), FinalizeEndpoint::confirmation);
    EXPECT_EQ(finalizeEndpointFromString("oneclick"), FinalizeEndpoint::oneclick);
    EXPECT_EQ(finalizeEndpointFromString("unknown"), FinalizeEndpoint::unknown);
    EXPECT_EQ(finalizeEndpointFromString("oneClick"), std::nullopt);
}

} // namespace
