/*
 * Maps card brands to their raw texts and back, with `toString` as the single table: the reverse
 * lookup compares against its results instead of keeping texts of its own.
 */
#include "foundation/records/CardBrand.hpp"

namespace tessaline {

std::string_view toString(CardBrand brand) {
    switch (brand) {
    case CardBrand::visa:
        return "VISA";
    case CardBrand::elo:
        return "ELO";
    case CardBrand::mastercard:
        return "MASTERCARD";
    case CardBrand::hipercard:
        return "HIPERCARD";
    case CardBrand::amex:
        return "AMEX";
    case CardBrand::diners:
        return "DINERS";
    }
    return "";
}

std::optional<CardBrand> cardBrandFromString(std::string_view text) {
    // A brand missing from this list would still be written by `toString` but read back as none.
    // The comparison is exact, so "Visa" does not match "VISA".
    for (auto brand : {CardBrand::visa, CardBrand::elo, CardBrand::mastercard, CardBrand::hipercard,
                       CardBrand::amex, CardBrand::diners})
        if (toString(brand) == text)
            return brand;
    return std::nullopt;
}

} // namespace tessaline
