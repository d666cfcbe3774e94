#pragma once

#include "ui/components/CardView.hpp"

#include <tessaline/platform/ui/Image.hpp>
#include <tessaline/platform/ui/ImageView.hpp>
#include <tessaline/platform/ui/TableViewCell.hpp>

#include <memory>
#include <string>

namespace tessaline {

/// One stored card's row: the card view with a selection mark before its brand image. The
/// controller sets the mark. Main thread only.
class CardCell : public platform::ui::TableViewCell {
public:
    /// Rows are registered and dequeued under this name.
    static constexpr const char* kReuseIdentifier = "CardCell";

    explicit CardCell(std::string reuseIdentifier);

    bool isCardSelected() const { return cardSelected_; }
    void setCardSelected(bool selected) { cardSelected_ = selected; }
    const CardViewPtr& cardView() const { return cardView_; }
    const platform::ui::ImageViewPtr& selectionImage() const { return selectionImage_; }
    const platform::ui::ImagePtr& cardSelectedImage() const { return cardSelectedImage_; }
    const platform::ui::ImagePtr& cardNotSelectedImage() const { return cardNotSelectedImage_; }

private:
    bool cardSelected_ = false;
    CardViewPtr cardView_;
    platform::ui::ImageViewPtr selectionImage_;
    platform::ui::ImagePtr cardSelectedImage_;
    platform::ui::ImagePtr cardNotSelectedImage_;
};

} // namespace tessaline
