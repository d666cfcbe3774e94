/*
 * Puts an info icon into a labelled input's row and hides it whenever the field has text, checking
 * once in `setup` and again on each text change.
 */
#include "ui/components/InfoDetailInput.hpp"

#include <tessaline/platform/ui/LayoutConstraint.hpp>

namespace tessaline {

std::shared_ptr<InfoDetailInput> InfoDetailInput::create(std::optional<std::string> name,
                                                         std::string infoDetail) {
    auto input = std::make_shared<InfoDetailInput>(std::move(name), std::move(infoDetail));
    input->setup();
    return input;
}

InfoDetailInput::InfoDetailInput(std::optional<std::string> name, std::string infoDetail)
    : InputView(std::move(name), std::nullopt, false), infoDetail_(std::move(infoDetail)),
      detailsView_(InfoDetailView::create()) {}

void InfoDetailInput::setup() {
    InputView::setup();
    stack()->insertArrangedSubview(detailsView_, 1);
    // The bubble's right edge follows the icon, so tying its left edge to the input settles its
    // width, within which the text wraps.
    platform::ui::layout::activate(
        {detailsView_->messageView()->leftAnchor().equalTo(leftAnchor())});
    detailsView_->messageView()->message()->setText(infoDetail_);
    // Sets the icon for the field's initial state, before any text change has been reported.
    showDetailsWhileEmpty();
}

void InfoDetailInput::textFieldChanged() {
    InputView::textFieldChanged();
    showDetailsWhileEmpty();
}

void InfoDetailInput::showDetailsWhileEmpty() {
    // Hiding the icon takes an open bubble with it but leaves it open.
    detailsView_->setHidden(textField()->hasText());
}

platform::ui::ViewPtr InfoDetailInput::hitTest(platform::ui::Point point) {
    return hitTestExempting(point, detailsView_);
}

} // namespace tessaline
