#pragma once

#include "foundation/step/Step.hpp"

#include <platform/Json.hpp>

#include <expected>
#include <optional>

namespace tessaline {

/// The answer envelope of every payment-server request: the flow's next step and the request's
/// own payload, each absent when missing or unreadable.
template <class T> struct APIResponse {
    std::optional<Step> next;
    std::optional<T> payload;

    /// Fails only when `json` is not an object. A "next" that is not a step text of the kit's
    /// scheme, and a "payload" that is null or does not decode as T, are dropped.
    static std::expected<APIResponse, ErrorPtr> decode(const platform::Json& json) {
        if (!json.is_object())
            return std::unexpected(platform::json::detail::notAnObject(json));
        APIResponse response;
        if (auto step = Step::decode(json))
            response.next = std::move(*step);
        if (auto it = json.find("payload"); it != json.end() && !it->is_null()) {
            if (auto payload = platform::json::decode<T>(*it))
                response.payload = std::move(*payload);
        }
        return response;
    }
};

} // namespace tessaline
