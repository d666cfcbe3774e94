/*
 * Describes an image view for debugging by its image's name, or by nothing without an image.
 */
#include "tessaline/platform/ui/ImageView.hpp"

namespace tessaline::platform::ui {

std::vector<std::string> ImageView::debugAttributes() const {
    if (!image_)
        return {};
    return {"image=" + (image_->name().empty() ? std::string("(unnamed)") : image_->name())};
}

} // namespace tessaline::platform::ui
