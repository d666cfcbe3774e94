/*
 * Shows a validation state as an icon and reports taps on it. The owner sets the state through
 * `setValid`; a tap reaches `didTapValidation`, which passes it to the weakly held delegate only
 * while the state is an error.
 */
#include "ui/components/InputValidationView.hpp"

#include "ui/generated/Asset.hpp"

#include <tessaline/platform/ui/GestureRecognizer.hpp>
#include <tessaline/platform/ui/LayoutConstraint.hpp>

namespace tessaline {

using platform::ui::ContentMode;
using platform::ui::ImageView;

InputValidationView::InputValidationView()
    : okImage_(Asset::icoCheck.image()), errorImage_(Asset::icoError.image()),
      imageView_(ImageView::create()) {
    imageView_->setContentMode(ContentMode::scaleAspectFit);
    imageView_->setClipsToBounds(true);
    addSubview(imageView_);
    // The image fills the view, so the size constraints below, on the view itself, also size the
    // image.
    platform::ui::layout::activate(platform::ui::layout::edges(*imageView_, *this));
    platform::ui::layout::activate({
        widthAnchor().equalToConstant(size),
        heightAnchor().equalTo(widthAnchor()),
    });
}

std::shared_ptr<InputValidationView> InputValidationView::create() {
    auto view = std::make_shared<InputValidationView>();
    // Needs the owning shared pointer, because `setup` takes a weak one from it.
    view->setup();
    return view;
}

void InputValidationView::setup() {
    // The recogniser lives on this view; a strong capture would keep the view alive for good.
    auto recognizer = platform::ui::TapGestureRecognizer::create();
    std::weak_ptr<View> weak = weak_from_this();
    recognizer->addAction([weak](platform::ui::GestureRecognizer&) {
        if (auto strong = weak.lock())
            static_cast<InputValidationView&>(*strong).didTapValidation();
    });
    addGestureRecognizer(recognizer);
}

void InputValidationView::setValid(std::optional<bool> valid) {
    // None is stored too: an error image may then remain visible, but taps on it are no longer
    // reported.
    isValid_ = valid;
    if (valid)
        imageView_->setImage(*valid ? okImage_ : errorImage_);
}

void InputValidationView::didTapValidation() {
    // Both none and valid stop here.
    if (!isValid_.has_value() || *isValid_)
        return;
    if (auto delegate = delegate_.lock())
        delegate->didTapValidationError();
}

} // namespace tessaline
