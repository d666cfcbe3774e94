/*
 * A view that holds one shared image, possibly null, and starts with user interaction off
 * whichever constructor is used.
 */
#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/ui/Image.hpp>
#include <tessaline/platform/ui/View.hpp>

namespace tessaline::platform::ui {

class TESSALINE_PLATFORM_EXPORT ImageView : public View {
public:
    explicit ImageView(ImagePtr image = nullptr) : image_(std::move(image)) {
        setUserInteractionEnabled(false);
        // A 20 by 30 image gives the frame (0, 0, 20, 30); without one the frame is left alone.
        if (image_)
            setFrame(Rect({0, 0}, image_->size()));
    }
    explicit ImageView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }
    static std::shared_ptr<ImageView> create(ImagePtr image = nullptr) {
        return std::make_shared<ImageView>(std::move(image));
    }

    const ImagePtr& image() const { return image_; }
    // Leaves the frame as it was, unlike construction from an image.
    void setImage(ImagePtr image) { image_ = std::move(image); }

    std::vector<std::string> debugAttributes() const override;

private:
    ImagePtr image_;
};

using ImageViewPtr = std::shared_ptr<ImageView>;

} // namespace tessaline::platform::ui
