#pragma once

#include <tessaline/Error.hpp>

#include <tessaline/platform/Json.hpp>

#include <cstdint>
#include <expected>
#include <string>

namespace tessaline {

/// One installment option offered by the payment server. No equality: nothing compares options.
struct Installment {
    std::int64_t identifier = 0;
    std::string text;
    /// How many installments.
    std::int64_t number = 0;
    /// Whether the server marks this option as the current one.
    bool selected = false;

    /// "id", "text", "numberOfInstallments" and "selected" are all required.
    static std::expected<Installment, ErrorPtr> decode(const platform::Json& json);
};

/// Writes "id", "text", "selected", "numberOfInstallments", in that order.
void to_json(platform::Json& json, const Installment& installment);

} // namespace tessaline
