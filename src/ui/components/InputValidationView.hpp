#pragma once

#include <tessaline/platform/ui/Image.hpp>
#include <tessaline/platform/ui/ImageView.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>
#include <optional>

namespace tessaline {

/// Told when the user taps the icon while it shows the error.
class InputValidationViewDelegate {
public:
    virtual ~InputValidationViewDelegate() = default;
    virtual void didTapValidationError() = 0;
};

/// The 16-point ok or error icon at the right end of a labelled input. It shows nothing until
/// its input first sets a state. Main thread only.
class InputValidationView : public platform::ui::View {
public:
    static constexpr double size = 16;

    /// Builds the icon with its tap recogniser.
    static std::shared_ptr<InputValidationView> create();

    /// The state shown; none until the input first shows one.
    std::optional<bool> isValid() const { return isValid_; }
    /// Shows the ok or error image for a state; none leaves the image as it is.
    void setValid(std::optional<bool> valid);
    const platform::ui::ImagePtr& okImage() const { return okImage_; }
    const platform::ui::ImagePtr& errorImage() const { return errorImage_; }
    const platform::ui::ImageViewPtr& imageView() const { return imageView_; }

    std::shared_ptr<InputValidationViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<InputValidationViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    /// The tap recogniser's action: tells the delegate when the error shows, else nothing.
    void didTapValidation();

    InputValidationView();

private:
    void setup();

    std::optional<bool> isValid_;
    platform::ui::ImagePtr okImage_;
    platform::ui::ImagePtr errorImage_;
    std::weak_ptr<InputValidationViewDelegate> delegate_;
    platform::ui::ImageViewPtr imageView_;
};

using InputValidationViewPtr = std::shared_ptr<InputValidationView>;

} // namespace tessaline
