#pragma once

#include "foundation/step/Step.hpp"

#include <tessaline/Error.hpp>

#include <tessaline/platform/Json.hpp>

#include <expected>
#include <optional>
#include <string>

namespace tessaline {

/// The payment server's own error answer: a message for the user and, optionally, the step the
/// flow goes to once the user has read it.
///
/// On the wire: {"message": {"description": <non-empty text>}, "next": <step text>}; any other
/// key is ignored, so an answer envelope carrying such a "message" reads as an error.
class APIError final : public Error {
public:
    explicit APIError(std::string description, std::optional<Step> next = std::nullopt)
        : description_(std::move(description)), next_(std::move(next)) {}

    /// Fails when `json` is not an object, "message" is missing or not an object, or its
    /// "description" is missing or not a text; fails with `DecodeError::couldntDecode` when the
    /// description is empty. A "next" that is not a step text is dropped, never a failure.
    static std::expected<APIError, ErrorPtr> decode(const platform::Json& json);

    /// The server's message, shown to the user unchanged.
    std::string description() const override { return description_; }
    const std::optional<Step>& next() const { return next_; }

private:
    std::string description_;
    std::optional<Step> next_;
};

} // namespace tessaline
