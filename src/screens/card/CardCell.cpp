/*
 * Builds a card row by pinning a card view to the cell's edges and putting a selection image at
 * the front of its horizontal stack. Both mark images are loaded here, ready for whoever switches
 * the mark.
 */
#include "screens/card/CardCell.hpp"

#include "ui/generated/Asset.hpp"

#include <tessaline/platform/ui/LayoutConstraint.hpp>

namespace tessaline {

namespace layout = platform::ui::layout;

CardCell::CardCell(std::string reuseIdentifier)
    : TableViewCell(std::move(reuseIdentifier)), cardView_(CardView::create()),
      selectionImage_(platform::ui::ImageView::create()),
      cardSelectedImage_(Asset::checkboxActived.image()),
      cardNotSelectedImage_(Asset::checkboxInactive.image()) {
    setSelectionStyle(SelectionStyle::none);
    const auto& content = contentView();
    content->addSubview(cardView_);
    layout::activate(layout::edges(*cardView_, *content));

    // The image's left and right edges fix the container's width at 16, while centring leaves its
    // height to the stack, so the mark stays 16 by 16.
    auto container = platform::ui::View::create();
    container->addSubview(selectionImage_);
    layout::activate({
        selectionImage_->centerYAnchor().equalTo(container->centerYAnchor()),
        selectionImage_->leftAnchor().equalTo(container->leftAnchor()),
        selectionImage_->rightAnchor().equalTo(container->rightAnchor()),
        selectionImage_->widthAnchor().equalToConstant(16),
        selectionImage_->heightAnchor().equalTo(selectionImage_->widthAnchor()),
    });
    cardView_->horizontalStack()->insertArrangedSubview(std::move(container), 0);
    // Matches cardSelected_ starting false; setCardSelected changes the flag but not this image.
    selectionImage_->setImage(cardNotSelectedImage_);
}

} // namespace tessaline
