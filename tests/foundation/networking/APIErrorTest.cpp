/*
 * Pins how an error envelope is read from JSON. A text at message.description is what makes a body
 * an error envelope; "next" is optional, and an unusable one is ignored without failing the
 * decode. The first test runs a table of bodies through the decoder, and the second looks at which
 * error comes back when decoding fails.
 */
#include <gtest/gtest.h>

#include "foundation/networking/APIError.hpp"
#include "foundation/networking/DecodeError.hpp"

#include <tessaline/platform/Json.hpp>

#include <optional>
#include <string>

namespace {

using namespace tessaline;
namespace json = platform::json;

TEST(APIErrorTest, ReadsTheErrorEnvelope) {
    // The description doubles as the verdict: a row with nullopt expects the decode to fail, and
    // its next is then not looked at.
    struct Case {
        const char* name;
        const char* body;
        std::optional<std::string> description; // none: not an error envelope
        std::optional<Module> next = std::nullopt;
    };
    const Case cases[] = {
        {"description and step",
         R"({"message":{"description":"Código inválido"},"next":"zembriopague://validation/code"})",
         "Código inválido", Module::validation},
        {"other keys are ignored", R"({"payload":{"a":1},"message":{"description":"x","code":7}})",
         "x"},
        {"no next", R"({"message":{"description":"x"}})", "x"},
        {"next null", R"({"message":{"description":"x"},"next":null})", "x"},
        {"next not a text", R"({"message":{"description":"x"},"next":3})", "x"},
        {"next not a URL", R"({"message":{"description":"x"},"next":"not a url"})", "x"},
        {"next of another scheme", R"({"message":{"description":"x"},"next":"https://a.example"})",
         "x"},
        {"message is a text", R"({"message":"x"})", std::nullopt},
        {"description at the top level", R"({"description":"x"})", std::nullopt},
        {"description not a text", R"({"message":{"description":1}})", std::nullopt},
        {"description null", R"({"message":{"description":null}})", std::nullopt},
        {"an array", R"([{"message":{"description":"x"}}])", std::nullopt},
        {"a bare text", R"("x")", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto error = json::decodeFrom<APIError>(c.body);
        // Asserted, so that past the check below both the decoded error and the expected
        // description can be dereferenced.
        ASSERT_EQ(error.has_value(), c.description.has_value());
        if (!error)
            continue;
        EXPECT_EQ(error->description(), *c.description);
        // Compares the module alone, wrapped in an optional so that "no next" can be compared too.
        EXPECT_EQ(error->next() ? std::optional(error->next()->module) : std::nullopt, c.next);
    }
    EXPECT_FALSE(json::decodeFrom<APIError>("not json"));
}

TEST(APIErrorTest, AnEmptyDescriptionFailsWithCouldntDecode) {
    auto error = json::decodeFrom<APIError>(
        R"({"message":{"description":""},"next":"zembriopague://main"})");
    ASSERT_FALSE(error);
    const auto* decodeError = dynamic_cast<const DecodeError*>(error.error().get());
    ASSERT_NE(decodeError, nullptr);
    // An empty description is well-formed JSON of the right type, so it gets this error of its own
    // and not a DecodingError.
    EXPECT_EQ(*decodeError, DecodeError(DecodeError::Kind::couldntDecode));

    // Other failures say where the envelope went wrong.
    auto missing = json::decodeFrom<APIError>(R"({"message":{}})");
    ASSERT_FALSE(missing);
    const auto* decoding = dynamic_cast<const json::DecodingError*>(missing.error().get());
    ASSERT_NE(decoding, nullptr);
    EXPECT_EQ(decoding->kind(), json::DecodingError::Kind::keyNotFound);
    // The path names the key that was looked for, including the part that is absent: "message"
    // exists here, "description" does not.
    EXPECT_EQ(json::toString(decoding->codingPath()), "message.description");
}

} // namespace
