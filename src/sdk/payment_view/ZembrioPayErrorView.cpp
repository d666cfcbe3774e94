/*
 * Stacks an image, a message and a button from top to bottom and turns a press of the button into
 * a delegate call. The constructor builds the three children and setup arranges them, so the view
 * is complete once constructed. The delegate is set separately, and until then a press does
 * nothing.
 */
#include "sdk/payment_view/ZembrioPayErrorView.hpp"

#include "ui/generated/Asset.hpp"
#include "ui/generated/Localization.hpp"

#include <tessaline/platform/ui/LayoutConstraint.hpp>

namespace tessaline {

namespace {
constexpr double kImageTop = 32;
constexpr double kMessageTop = 10;
constexpr double kButtonTop = 20;
} // namespace

ZembrioPayErrorView::ZembrioPayErrorView(platform::ui::Rect frame)
    : View(frame), image_(platform::ui::ImageView::create(Asset::icoReload.image())),
      message_(Label::create(Label::Style::loadingMessage)),
      button_(Button::create(Button::Style::secondary, Localization::paymentViewTryAgain(), "", "",
                             "")) {
    image_->setContentMode(platform::ui::ContentMode::scaleAspectFit);
    setup();
}

void ZembrioPayErrorView::setup() {
    addSubview(image_);
    addSubview(message_);
    addSubview(button_);
    // The vertical chain runs unbroken from the top edge to the bottom edge, so the children give
    // the view its height. With a 40 point image and a 20 point message the button starts at 32 +
    // 40 + 10 + 20 + 20 = 122.
    platform::ui::layout::activate({
        image_->centerXAnchor().equalTo(centerXAnchor()),
        image_->topAnchor().equalTo(topAnchor(), kImageTop),
        message_->topAnchor().equalTo(image_->bottomAnchor(), kMessageTop),
        message_->leftAnchor().equalTo(leftAnchor()),
        message_->rightAnchor().equalTo(rightAnchor()),
        button_->topAnchor().equalTo(message_->bottomAnchor(), kButtonTop),
        button_->leftAnchor().equalTo(leftAnchor()),
        button_->rightAnchor().equalTo(rightAnchor()),
        button_->bottomAnchor().equalTo(bottomAnchor()),
    });
    // The button belongs to this view, so a plain target is safe.
    button_->addTarget(this, &ZembrioPayErrorView::didTapTryAgain);
    message_->setText(Localization::errorGeneric());
}

void ZembrioPayErrorView::didTapTryAgain() {
    if (auto delegate = delegate_.lock())
        delegate->didTapTryAgain();
}

} // namespace tessaline
