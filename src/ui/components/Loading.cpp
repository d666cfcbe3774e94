/*
 * Swaps the picture in one image view and starts or stops its spin, according to the state passed
 * to render(). Only the loading state adds a rotation; the other three set their image, or null,
 * and then go through stopRotating(), so no turn carries over from an earlier load.
 */
#include "ui/components/Loading.hpp"

#include "ui/generated/Asset.hpp"

#include <tessaline/platform/ui/Animation.hpp>

#include <limits>
#include <numbers>

namespace tessaline {

using platform::ui::AffineTransform;
using platform::ui::BasicAnimation;

Loading::Loading(platform::ui::ImagePtr loadingImage, platform::ui::ImagePtr successImage)
    : loadingImage_(std::move(loadingImage)), successImage_(std::move(successImage)),
      imageView_(platform::ui::ImageView::create()) {
    addSubview(imageView_);
    platform::ui::layout::activate(platform::ui::layout::edges(*imageView_, *this));
    imageView_->setContentMode(platform::ui::ContentMode::scaleAspectFit);
}

void Loading::render(const LoadingState& state) {
    switch (state.kind) {
    case LoadingState::Kind::loading:
        imageView_->setImage(loadingImage_);
        rotateImage();
        break;
    case LoadingState::Kind::success:
        // An image carried by the state wins over the one given to the constructor, for this
        // render only.
        imageView_->setImage(state.image ? state.image : successImage_);
        stopRotating();
        break;
    case LoadingState::Kind::error:
        imageView_->setImage(Asset::errorButton.image());
        stopRotating();
        break;
    case LoadingState::Kind::none:
        imageView_->setImage(nullptr);
        stopRotating();
        break;
    }
}

void Loading::rotateImage() {
    auto rotation = BasicAnimation::create("transform.rotation");
    rotation->setFromValue(0.0);
    rotation->setToValue(2 * std::numbers::pi);
    rotation->setDuration(1);
    // One turn from 0 to 2π takes a second, and the largest float as repeat count makes it endless
    // in practice, so it runs until stopRotating().
    rotation->setRepeatCount(std::numeric_limits<float>::max());
    imageView_->layer().addAnimation(rotation);
}

void Loading::stopRotating() {
    imageView_->layer().removeAllAnimations();
    imageView_->setTransform(AffineTransform::rotation(0));
}

} // namespace tessaline
