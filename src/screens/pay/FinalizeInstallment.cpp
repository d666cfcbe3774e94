/*
 * Builds the installment row and draws the chosen option in it. The constructor makes the whole
 * layout and writes the fixed header; create then adds the tap, and each render changes only the
 * option label's text and colour. A tap runs from the recogniser through a weak link to the row
 * and on to its delegate, so neither the recogniser nor the row keeps its receiver alive.
 */
#include "screens/pay/FinalizeInstallment.hpp"

#include "foundation/helpers/TextCase.hpp"
#include "ui/generated/Asset.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/style/Margin.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/platform/ui/GestureRecognizer.hpp>
#include <tessaline/platform/ui/LayoutConstraint.hpp>
#include <tessaline/platform/ui/StackView.hpp>

namespace tessaline {

using platform::ui::LayoutAxis;
using platform::ui::StackView;
using platform::ui::View;
namespace layout = platform::ui::layout;

namespace {
// Less the insets of 9 above and below, 38 points are left for the texts; the spacing of 4 leaves
// 34 for the two labels together.
constexpr double kBoxHeight = 56;
constexpr double kBoxCornerRadius = 5;
constexpr double kBoxBorderWidth = 1;
constexpr double kTextSpacing = 4;
constexpr double kTextVerticalInset = 9;
constexpr double kTextLeftInset = 12;
constexpr double kTextToArrow = 8;
constexpr double kArrowRightInset = 16;
// The text gives way to the arrow when the row is narrow.
constexpr float kTextHugging = 250;
// Higher than the text's 250, so spare width stretches the text column while the arrow keeps its
// own width.
constexpr float kArrowHugging = 750;
} // namespace

std::shared_ptr<FinalizeInstallment> FinalizeInstallment::create(platform::ui::Rect frame) {
    auto row = std::make_shared<FinalizeInstallment>(Token{}, frame);
    auto tap = platform::ui::TapGestureRecognizer::create();
    // The row owns the box and the box its recogniser, so a shared pointer captured in the action
    // would close a cycle and the row would never be freed.
    std::weak_ptr<FinalizeInstallment> weak = row;
    tap->addAction([weak](platform::ui::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->userDidTouchInstallment();
    });
    row->installmentView_->addGestureRecognizer(tap);
    return row;
}

FinalizeInstallment::FinalizeInstallment(Token, platform::ui::Rect frame)
    : View(frame), headerLabel_(Label::create(Label::Style::label)),
      detailImage_(platform::ui::ImageView::create(Asset::icoArrowRight.image())),
      installmentView_(View::create()), installmentLabel_(Label::create(Label::Style::inputFill)) {
    // Cuts whatever the box contains to its rounded corners.
    installmentView_->setClipsToBounds(true);
    installmentView_->layer().setCornerRadius(kBoxCornerRadius);
    installmentView_->layer().setBorderWidth(kBoxBorderWidth);
    installmentView_->layer().setBorderColor(Palette::whiteTwo());
    installmentView_->setExclusiveTouch(true);
    setupView();
}

void FinalizeInstallment::setupView() {
    // The header is written once, here; the option label gets its first text from render.
    headerLabel_->setText(Localization::finalizeInstallmentCellHeader());
    auto texts = StackView::create({headerLabel_, installmentLabel_});
    texts->setAxis(LayoutAxis::vertical);
    texts->setDistribution(StackView::Distribution::fill);
    texts->setSpacing(kTextSpacing);

    installmentView_->addSubview(texts);
    texts->setContentHuggingPriority(kTextHugging, LayoutAxis::horizontal);
    installmentView_->addSubview(detailImage_);
    detailImage_->setContentHuggingPriority(kArrowHugging, LayoutAxis::horizontal);
    // Constants on right and bottom anchors are negative because they point inward. Across, a box
    // 320 wide with an arrow 10 wide leaves 320 - 12 - 8 - 16 - 10 = 274 points for the texts.
    layout::activate({
        texts->topAnchor().equalTo(installmentView_->topAnchor(), kTextVerticalInset),
        texts->bottomAnchor().equalTo(installmentView_->bottomAnchor(), -kTextVerticalInset),
        texts->leftAnchor().equalTo(installmentView_->leftAnchor(), kTextLeftInset),
        texts->rightAnchor().equalTo(detailImage_->leftAnchor(), -kTextToArrow),
        detailImage_->centerYAnchor().equalTo(installmentView_->centerYAnchor()),
        detailImage_->rightAnchor().equalTo(installmentView_->rightAnchor(), -kArrowRightInset),
    });

    addSubview(installmentView_);
    // The box touches the row's bottom, so the row is as high as the top margin plus 56.
    layout::activate({
        installmentView_->topAnchor().equalTo(topAnchor(), Margin::Reduced::verticalLarge()),
        installmentView_->bottomAnchor().equalTo(bottomAnchor()),
        installmentView_->leftAnchor().equalTo(leftAnchor(), Margin::horizontal()),
        installmentView_->rightAnchor().equalTo(rightAnchor(), -Margin::horizontal()),
        installmentView_->heightAnchor().equalToConstant(kBoxHeight),
    });
}

void FinalizeInstallment::userDidTouchInstallment() {
    if (auto delegate = delegate_.lock())
        delegate->userDidTouchInstallment();
}

void FinalizeInstallment::render(const std::string& offer,
                                 const std::optional<Installment>& installment) {
    if (!installment) {
        // Both branches set the colour as well as the text, since the same label is reused and
        // would otherwise keep the colour of the previous drawing.
        installmentLabel_->setTextColor(Palette::greyish());
        installmentLabel_->setText(Localization::finalizeInstalmentCellDefault());
        return;
    }
    installmentLabel_->setTextColor(Palette::greyishBrown());
    // An option text "3x" with the offer "No Interest" reads "3x no interest"; the blank is added
    // even when the offer is empty.
    installmentLabel_->setText(installment->text + " " + lowercased(offer));
}

} // namespace tessaline
