#pragma once

#include "foundation/step/Step.hpp"

#include <tessaline/platform/Json.hpp>

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace tessaline {

/// The answer envelope of every payment-server request: the flow's next step and the request's
/// own payload, each absent when missing or unreadable.
template <class T> struct APIResponse {
    std::optional<Step> next;
    std::optional<T> payload;
    /// Not on the wire: why the answer's payload was dropped, when it had one that did not
    /// decode as T; null otherwise.
    ErrorPtr unreadPayload;
    /// Not on the wire: whether the answer held "next" and "payload" with a value other than
    /// null, whatever the value.
    bool hadNext = false;
    bool hadPayload = false;

    /// Whether the receiver of the answer reads its payload: every answer type does but the
    /// free-form text map, which the requests get whose screens read only the next step.
    static constexpr bool needsPayload = !std::is_same_v<T, std::map<std::string, std::string>>;

    /// Fails only when `json` is not an object. A "next" that is not a step text of the kit's
    /// scheme, and a "payload" that is null or does not decode as T, are dropped.
    static std::expected<APIResponse, ErrorPtr> decode(const platform::Json& json) {
        if (!json.is_object())
            return std::unexpected(platform::json::detail::notAnObject(json));
        APIResponse response;
        if (auto it = json.find("next"); it != json.end() && !it->is_null())
            response.hadNext = true;
        if (auto step = Step::decode(json))
            response.next = std::move(*step);
        if (auto it = json.find("payload"); it != json.end() && !it->is_null()) {
            response.hadPayload = true;
            response.takePayload(platform::json::decode<T>(*it));
        }
        return response;
    }

    /// `decode` of the text's parse, or the parse's failure. The envelope is read without a tree,
    /// the payload as `json::decodeFrom` reads it.
    static std::expected<APIResponse, ErrorPtr> decodeText(std::string_view text) {
        namespace json = platform::json;
        auto members = json::MemberReader::open(text);
        if (!members)
            return std::unexpected(members.error());
        if (!members->isObject()) {
            // The tree names what the text holds instead.
            auto value = json::parse(text);
            if (!value)
                return std::unexpected(value.error());
            return decode(*value);
        }
        return fromMembers(*members);
    }

private:
    static std::expected<APIResponse, ErrorPtr> fromMembers(platform::json::MemberReader& members) {
        namespace json = platform::json;
        // As a parse keeps them: the last of a repeated key.
        std::optional<std::string_view> next;
        std::optional<std::string_view> payload;
        while (auto member = members.next()) {
            if (member->key == "next")
                next = member->value;
            else if (member->key == "payload")
                payload = member->value;
        }
        // Built where it is returned (one return, so nothing is moved): an answer can be big.
        std::expected<APIResponse, ErrorPtr> result(std::in_place);
        APIResponse& response = *result;
        response.hadNext = next && *next != "null";
        response.hadPayload = payload && *payload != "null";
        if (auto stepText = next ? json::MemberReader::stringValue(*next) : std::nullopt) {
            if (auto step = Step::fromText(std::move(*stepText)))
                response.next = std::move(*step);
        }
        if (response.hadPayload)
            response.takePayload(json::decodeFrom<T>(*payload));
        return result;
    }

    void takePayload(std::expected<T, ErrorPtr>&& decoded) {
        namespace json = platform::json;
        if (decoded)
            payload = std::move(*decoded);
        else
            unreadPayload = json::prefixed(decoded.error(), {json::CodingKey::key("payload")});
    }
};

} // namespace tessaline
