#pragma once

#include <optional>
#include <string_view>

namespace tessaline {

/// A card's brand, coded as its raw text.
enum class CardBrand { visa, elo, mastercard, hipercard, amex, diners };

std::string_view toString(CardBrand brand);
/// Exact, case-sensitive match of a raw text ("VISA", "ELO", ...); none for any other text.
std::optional<CardBrand> cardBrandFromString(std::string_view text);

} // namespace tessaline
