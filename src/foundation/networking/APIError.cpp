/*
 * Reads a server error from a JSON body: first the message object, then its description, then the
 * optional step, stopping at the first failure in the required parts.
 */
#include "foundation/networking/APIError.hpp"

#include "foundation/networking/DecodeError.hpp"

namespace tessaline {

namespace {
constexpr std::string_view kMessageKey = "message";
constexpr std::string_view kDescriptionKey = "description";
} // namespace

std::expected<APIError, ErrorPtr> APIError::decode(const platform::Json& json) {
    namespace json_ = platform::json;
    if (!json.is_object())
        return std::unexpected(json_::detail::notAnObject(json));
    auto message = json.find(kMessageKey);
    if (message == json.end())
        return std::unexpected(json_::detail::keyNotFound(kMessageKey));
    auto description = json_::require<std::string>(*message, kDescriptionKey);
    // The outer key is put in front of the error's path, since require() was given only the inner
    // value.
    if (!description)
        return std::unexpected(
            json_::prefixed(description.error(), {json_::CodingKey::key(kMessageKey)}));
    if (description->empty())
        return std::unexpected(DecodeError::couldntDecode());
    std::optional<Step> next;
    // Takes the whole body, as the step sits beside "message"; a failed read leaves none.
    if (auto step = Step::decode(json))
        next = std::move(*step);
    return APIError(std::move(*description), std::move(next));
}

} // namespace tessaline
