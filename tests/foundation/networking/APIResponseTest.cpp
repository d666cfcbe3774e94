/*
 * Checks that an answer envelope decoded straight from its text equals the one decoded from a
 * parsed JSON tree. Each body in the table goes through both paths, and describe folds each result
 * into one line of text, so a difference in the step, the payload, the kept payload error or the
 * overall error shows up as a string mismatch. The text result is also compared with a written
 * expectation, so that two paths sharing a mistake do not pass merely because they agree.
 */
#include <gtest/gtest.h>

#include "foundation/networking/APIResponse.hpp"
#include "foundation/step/StepParser.hpp"

#include <tessaline/platform/Json.hpp>

#include <map>
#include <string>

namespace {

using namespace tessaline;
using TextMap = std::map<std::string, std::string>;
using Envelope = APIResponse<TextMap>;

// The transport reads answers through the text path.
static_assert(platform::json::DecodesText<Envelope>);

// A failed decode gives its description alone; otherwise the step comes first and the payload
// second. TextMap is sorted, so payload entries come out in key order whatever their order in the
// body.
std::string describe(const std::expected<Envelope, ErrorPtr>& result) {
    if (!result)
        return "error " + result.error()->description();
    // An object with neither key is no envelope at all; a null counts as no key.
    std::string text = !result->hadNext && !result->hadPayload ? "no envelope, next " : "next ";
    text += result->next ? StepParser::deParse(*result->next) : "none";
    text += " payload ";
    // A missing payload has two forms: unreadPayload keeps the error of one that was present but
    // did not decode, while an absent or null one leaves it empty and reads as "none".
    if (!result->payload)
        return text +
               (result->unreadPayload ? "unread, " + result->unreadPayload->description() : "none");
    // An empty map adds nothing, so a payload of {} ends the line after "payload " and stays
    // distinct from "none".
    for (const auto& [key, value] : *result->payload)
        text += key + "=" + value + ";";
    return text;
}

TEST(APIResponseTest, ReadingTheTextAnswersWhatReadingItsTreeAnswers) {
    struct Case {
        const char* body;
        const char* expected;
    };
    // Byte positions in syntax errors count from one: in the last body the closing braces are
    // bytes 20 and 21, the space is 22 and the stray x is 23.
    const Case cases[] = {
        {R"({"next":"zembriopague://validation/code?mode=signIn","payload":{"status":"sent"}})",
         "next zembriopague://validation/code?mode=signIn payload status=sent;"},
        {" {\n \"payload\" : { \"a\" : \"b\" } ,\t\"next\" : \"zembriopague://login\" } ",
         "next zembriopague://login payload a=b;"},
        {R"({"next":"zembriopague:\/\/card\/list?selectedCard=c%201","payload":{"a":"\u00e9"}})",
         "next zembriopague://card/list?selectedCard=c%201 payload a=\u00e9;"},
        {R"({"next":"zembriopague://\u006cogin"})", "next zembriopague://login payload none"},
        // A "next" that names no step of the kit is dropped.
        {R"({"payload":{}})", "next none payload "},
        {R"({"next":null,"payload":{}})", "next none payload "},
        {R"({"next":3})", "next none payload none"},
        {R"({"next":["zembriopague://login"]})", "next none payload none"},
        {R"({"next":""})", "next none payload none"},
        {R"({"next":"not a url"})", "next none payload none"},
        {R"({"next":"https://pay.example/login"})", "next none payload none"},
        // A payload that is null or not a T is dropped.
        {R"({"next":"zembriopague://login","payload":null})",
         "next zembriopague://login payload none"},
        {R"({"payload":{"a":1}})",
         "next none payload unread, typeMismatch at payload.a: Expected to decode String but "
         "found a number instead."},
        {R"({"payload":"a=b"})",
         "next none payload unread, typeMismatch at payload: Expected to decode "
         "Dictionary<String, Any> but found a string instead."},
        {R"({"payload":{"a":"b","c":1.5}})",
         "next none payload unread, typeMismatch at payload.c: Expected to decode String but "
         "found a number instead."},
        // A repeated key: the last one counts.
        {R"({"next":"zembriopague://login","next":"https://pay.example","payload":{"a":"b"},)"
         R"("payload":{"c":"d"}})",
         "next none payload c=d;"},
        {R"({"next":3,"next":"zembriopague://pin","payload":{"a":"b"},"payload":null})",
         "next zembriopague://pin payload none"},
        // Other members are skipped, whatever they hold.
        {R"({"other":{"next":"zembriopague://pin","payload":{"a":"b"}},"list":[1.5,"]"]})",
         "no envelope, next none payload none"},
        {R"({"next":null,"payload":null})", "no envelope, next none payload none"},
        {"\xef\xbb\xbf{\"payload\":{\"a\":\"b\"}}", "next none payload a=b;"},
        // Not an object, or no JSON at all.
        {R"(["zembriopague://login"])",
         "error typeMismatch: Expected to decode Dictionary<String, Any> but found an array "
         "instead."},
        {"null", "error valueNotFound: Expected Dictionary<String, Any> value but found null "
                 "instead."},
        {"", "error dataCorrupted: The given data was not valid JSON: it is empty."},
        {R"({"payload":{"a":"b"}} x)",
         "error dataCorrupted: The given data was not valid JSON: byte 23 is out of place."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const auto fromText = Envelope::decodeText(c.body);
        EXPECT_EQ(describe(fromText), c.expected);
        const auto tree = platform::json::parse(c.body);
        // A body that does not parse has no tree to decode, so its parse error is put into the
        // same result type and can be compared with the text path's error.
        const auto fromTree =
            tree ? Envelope::decode(*tree)
                 : std::expected<Envelope, ErrorPtr>(std::unexpected(tree.error()));
        EXPECT_EQ(describe(fromText), describe(fromTree));
    }
}

} // namespace
