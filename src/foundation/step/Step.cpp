/*
 * Moves a step between its text form and the "next" entry of a JSON object. Reading goes from
 * decode through fromText to StepParser::parse, writing from encode through StepParser::deParse,
 * and the failures they detect come back as error values.
 */
#include "foundation/step/Step.hpp"

#include "foundation/helpers/DictionaryMerge.hpp"
#include "foundation/step/StepParser.hpp"

#include <tessaline/platform/URL.hpp>

namespace tessaline {

namespace {
constexpr std::string_view kNextKey = "next";
} // namespace

// The order of the operands matters: the added context stands on the right, where its entries win.
Step::Step(const Step& step, const StepContext& context)
    : module(step.module), endpoint(step.endpoint), context(step.context + context) {}

std::expected<Step, ErrorPtr> Step::decode(const platform::Json& object) {
    namespace json = platform::json;
    auto text = json::require<std::string>(object, kNextKey);
    if (!text)
        return std::unexpected(text.error());
    auto step = fromText(std::move(*text));
    // fromText knows nothing of the key, so "next" is put in front of the error's path here.
    if (!step)
        return std::unexpected(json::prefixed(step.error(), {json::CodingKey::key(kNextKey)}));
    return step;
}

std::expected<Step, ErrorPtr> Step::fromText(std::string text) {
    namespace json = platform::json;
    auto url = platform::URL::parse(std::move(text));
    if (!url)
        return std::unexpected(json::DecodingError::make(json::DecodingError::Kind::dataCorrupted,
                                                         {}, "Invalid URL string."));
    return StepParser::parse(*url);
}

std::expected<void, ErrorPtr> Step::encode(platform::Json& object) const {
    namespace json = platform::json;
    if (!object.is_null() && !object.is_object())
        return std::unexpected(
            json::EncodingError::make(json::EncodingError::Kind::invalidValue, {},
                                      "A keyed value can only be written into an object."));
    // The text is made and checked before the object is touched, so a failure leaves the object as
    // it was.
    auto text = StepParser::deParse(*this);
    if (text.empty())
        return std::unexpected(json::EncodingError::make(json::EncodingError::Kind::invalidValue,
                                                         {}, "Step path not an URL"));
    // Other keys stay; an earlier "next" is replaced.
    object[std::string(kNextKey)] = std::move(text);
    return {};
}

} // namespace tessaline
