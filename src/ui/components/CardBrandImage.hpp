#pragma once

#include "foundation/records/CardBrand.hpp"
#include "ui/generated/Asset.hpp"

namespace tessaline {

/// The brand's white image, as drawn on a stored card. Visa's stands in for any value without
/// an image of its own.
const ImageAsset& cardBrandImage(CardBrand brand);

} // namespace tessaline
