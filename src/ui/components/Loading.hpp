#pragma once

#include <tessaline/platform/ui/Image.hpp>
#include <tessaline/platform/ui/ImageView.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

/// What a Loading shows: spinning, a still success image (the given one, else the view's own),
/// the error image, or nothing.
struct LoadingState {
    enum class Kind { success, none, loading, error };

    static LoadingState success(platform::ui::ImagePtr image = nullptr) {
        return {Kind::success, std::move(image)};
    }
    static LoadingState none() { return {Kind::none, nullptr}; }
    static LoadingState loading() { return {Kind::loading, nullptr}; }
    static LoadingState error() { return {Kind::error, nullptr}; }

    Kind kind;
    /// The success state's own image.
    platform::ui::ImagePtr image;
};

/// An image that spins endlessly while something loads and shows a still success or error
/// image when it ends.
class Loading : public platform::ui::View {
public:
    Loading(platform::ui::ImagePtr loadingImage, platform::ui::ImagePtr successImage);

    void render(const LoadingState& state);

    const platform::ui::ImagePtr& loadingImage() const { return loadingImage_; }
    const platform::ui::ImagePtr& successImage() const { return successImage_; }
    /// Fills the view; its layer is the one that rotates.
    const platform::ui::ImageViewPtr& imageView() const { return imageView_; }

private:
    void rotateImage();
    void stopRotating();

    platform::ui::ImagePtr loadingImage_;
    platform::ui::ImagePtr successImage_;
    platform::ui::ImageViewPtr imageView_;
};

} // namespace tessaline
