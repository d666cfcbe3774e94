#pragma once

#include "ui/presentation/SlideUpScale.hpp"

namespace tessaline {

/// Something that tells the sheet height its screen wants.
class Slidable : public ScaleProvider {};

} // namespace tessaline
