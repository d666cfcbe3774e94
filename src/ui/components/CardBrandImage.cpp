/*
 * Chooses the white image for a card brand with a plain switch.
 */
#include "ui/components/CardBrandImage.hpp"

namespace tessaline {

const ImageAsset& cardBrandImage(CardBrand brand) {
    switch (brand) {
    case CardBrand::elo:
        return Asset::whiteCartaoBandeiraElo;
    case CardBrand::mastercard:
        return Asset::whiteCartaoBandeiraMastercard;
    case CardBrand::hipercard:
        return Asset::whiteCartaoBandeiraHipercard;
    case CardBrand::amex:
        return Asset::whiteCartaoBandeiraAmericanexpress;
    case CardBrand::diners:
        return Asset::whiteCartaoBandeiraDiners;
    // Leaves the switch so that Visa and any unlisted value share the final return, and every path
    // yields an image.
    case CardBrand::visa:
        break;
    }
    return Asset::whiteCartaoBandeiraVisa;
}

} // namespace tessaline
