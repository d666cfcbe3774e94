#pragma once

#include <tessaline/Error.hpp>

#include <tessaline/platform/Json.hpp>

#include <expected>
#include <string>

namespace tessaline {

/// The answer to a new card.
struct AddCardResponse {
    std::string cardIdentifier;

    /// "cardId" is required.
    static std::expected<AddCardResponse, ErrorPtr> decode(const platform::Json& json);
};

} // namespace tessaline
