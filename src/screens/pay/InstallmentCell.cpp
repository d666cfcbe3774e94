/*
 * Lays out one label as the row's content and switches the check mark and the text colour in a
 * single setter, so the stored flag and the look stay in step.
 */
#include "screens/pay/InstallmentCell.hpp"

#include "ui/style/Palette.hpp"

#include <tessaline/platform/ui/LayoutConstraint.hpp>

namespace tessaline {

namespace layout = platform::ui::layout;

InstallmentCell::InstallmentCell(std::string reuseIdentifier)
    : TableViewCell(std::move(reuseIdentifier)),
      installmentLabel_(Label::create(Label::Style::cell)) {
    setSelectionStyle(SelectionStyle::none);
    setTintColor(Palette::cerise());
    const auto& content = contentView();
    content->addSubview(installmentLabel_);
    // Tied to the content's top and bottom, the label sets the row's height: its own plus 16 above
    // and 16 below.
    layout::activate({
        installmentLabel_->topAnchor().equalTo(content->topAnchor(), 16),
        installmentLabel_->bottomAnchor().equalTo(content->bottomAnchor(), -16),
        installmentLabel_->leftAnchor().equalTo(content->leftAnchor()),
    });
}

void InstallmentCell::setInstallmentSelected(bool selected) {
    installmentSelected_ = selected;
    setAccessoryType(selected ? AccessoryType::checkmark : AccessoryType::none);
    installmentLabel_->setTextColor(selected ? Palette::cerise() : Palette::greyishBrown());
}

} // namespace tessaline
