/*
 * An icon and its text bubble, opened and closed by tapping. `create` builds the object and then
 * runs `setup`, which lays out both views and attaches the tap recogniser. Each tap runs `didTap`,
 * which flips one flag and derives both the icon's image and the bubble's visibility from it.
 */
#include "ui/components/InfoDetailView.hpp"

#include "ui/generated/Asset.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/platform/ui/GestureRecognizer.hpp>
#include <tessaline/platform/ui/LayoutConstraint.hpp>

namespace tessaline {

using platform::ui::Color;
using platform::ui::Font;

DetailsMessageView::DetailsMessageView() : message_(platform::ui::Label::create()) {
    message_->setTextColor(Color::white());
    message_->setNumberOfLines(0);
    message_->setFont(Font::systemFont(11));
    addSubview(message_);
    // Pinning all four sides lets the bubble's height grow with its text; the bottom and trailing
    // offsets are negative because they point inwards.
    platform::ui::layout::activate({
        message_->topAnchor().equalTo(topAnchor(), inset),
        message_->leadingAnchor().equalTo(leadingAnchor(), inset),
        message_->bottomAnchor().equalTo(bottomAnchor(), -inset),
        message_->trailingAnchor().equalTo(trailingAnchor(), -inset),
    });
    setBackgroundColor(Palette::greyishBrown());
}

void DetailsMessageView::layoutSubviews() {
    View::layoutSubviews();
    layer().setCornerRadius(cornerRadius);
}

std::shared_ptr<InfoDetailView> InfoDetailView::create() {
    auto view = std::make_shared<InfoDetailView>();
    // Has to wait for `make_shared`, since `weak_from_this` is empty inside the constructor and
    // the tap would then never find the view.
    view->setup();
    return view;
}

InfoDetailView::InfoDetailView()
    : imageView_(platform::ui::ImageView::create()),
      messageView_(std::make_shared<DetailsMessageView>()), image_(Asset::icoInfo.image()),
      imageSelected_(Asset::icoInfoActivated.image()) {}

void InfoDetailView::setup() {
    setupViews();
    imageView_->setImage(image_);
    // Matches `selected_`, which starts false.
    messageView_->setHidden(true);
    auto tap = platform::ui::TapGestureRecognizer::create();
    // The view keeps the recogniser and the recogniser keeps this action, so a strong capture
    // would form a cycle.
    std::weak_ptr<View> weak = weak_from_this();
    tap->addAction([weak](platform::ui::GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<InfoDetailView>(weak.lock()))
            self->didTap();
    });
    addGestureRecognizer(tap);
}

void InfoDetailView::setupViews() {
    imageView_->setContentMode(platform::ui::ContentMode::scaleAspectFit);
    imageView_->setClipsToBounds(true);
    addSubview(imageView_);
    // The bubble is added beside the image view, not inside it, because the image view clips to
    // its bounds and would cut the bubble off.
    addSubview(messageView_);
    auto edges = platform::ui::layout::edges(*imageView_, *this);
    edges.push_back(imageView_->widthAnchor().equalToConstant(size));
    edges.push_back(imageView_->heightAnchor().equalTo(imageView_->widthAnchor()));
    // The bubble hangs below the icon, outside the icon's bounds; its left edge is tied by the
    // input that shows the icon.
    edges.push_back(messageView_->topAnchor().equalTo(imageView_->bottomAnchor(), 5));
    // The icon's centre is 8 points from its right edge, so 14 past the centre leaves the bubble 6
    // points beyond the icon.
    edges.push_back(messageView_->rightAnchor().equalTo(imageView_->centerXAnchor(), 14));
    platform::ui::layout::activate(std::move(edges));
}

void InfoDetailView::didTap() {
    selected_ = !selected_;
    imageView_->setImage(selected_ ? imageSelected_ : image_);
    messageView_->setHidden(!selected_);
}

} // namespace tessaline
