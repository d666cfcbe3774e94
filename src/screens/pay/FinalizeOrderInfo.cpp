/*
 * Builds the order block and fills it with lines. A vertical main stack holds the total, a nested
 * stack of order lines and the row of the details button, in that order. Drawing rebuilds the
 * lines and writes the total, while the tap only changes what is hidden, so the two can come in
 * either order. The hidden flags of the line stack and the button's row are the sole record of
 * whether the block is expanded.
 */
#include "screens/pay/FinalizeOrderInfo.hpp"

#include "ui/generated/Localization.hpp"
#include "ui/style/Margin.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/platform/ui/Font.hpp>
#include <tessaline/platform/ui/LayoutConstraint.hpp>

namespace tessaline {

using platform::ui::ControlState;
using platform::ui::LayoutAxis;
using platform::ui::StackView;
using platform::ui::TextAlignment;
using platform::ui::View;
namespace layout = platform::ui::layout;

namespace {
constexpr double kMainSpacing = 5;
constexpr double kSeparatorHeight = 1;
constexpr double kExpandTitleSize = 13;
constexpr double kLineSpacing = 8;
constexpr double kExpandDuration = 0.2;

// Makes one cell of an order line; label and amount share a style and differ only in alignment.
std::shared_ptr<Label> lineLabel(std::string text, TextAlignment alignment) {
    auto label = Label::create(Label::Style::inputPlaceholder);
    label->setText(std::move(text));
    label->setTextAlignment(alignment);
    return label;
}
} // namespace

std::shared_ptr<FinalizeOrderInfo> FinalizeOrderInfo::create(platform::ui::Rect frame) {
    auto info = std::make_shared<FinalizeOrderInfo>(Token{}, frame);
    // The button is given the shared pointer as its target, and that exists only once make_shared
    // has returned, so the constructor can't do this.
    info->expandButton_->addTarget(info, &FinalizeOrderInfo::expandButtonTapped);
    return info;
}

FinalizeOrderInfo::FinalizeOrderInfo(Token, platform::ui::Rect frame)
    : View(frame), mainStack_(StackView::create()), contentStack_(StackView::create()),
      totalValueLabel_(Label::create(Label::Style::button)),
      expandButton_(platform::ui::Button::create()) {
    mainStack_->setAxis(LayoutAxis::vertical);
    mainStack_->setSpacing(kMainSpacing);
    contentStack_->setAxis(LayoutAxis::vertical);
    contentStack_->setSpacing(Margin::verticalSmall());
    // A stack view gives a hidden arranged view no room, so the collapsed block closes up around
    // the total and the button.
    contentStack_->setHidden(true);
    totalValueLabel_->setTextAlignment(TextAlignment::right);
    totalValueLabel_->setTextColor(Palette::greyishBrown());
    expandButton_->titleLabel()->setFont(platform::ui::Font::systemFont(kExpandTitleSize));
    expandButton_->setTitleColor(Palette::cerise(), ControlState::normal);
    expandButton_->setTitle(Localization::finalizeOrderCellDetails(), ControlState::normal);

    setBackgroundColor(Palette::whiteTwo());
    setupLine();
    // The main stack shows its rows in the order they are added from here on: the total, the
    // lines, the button. Moving a call moves its row on screen.
    setupMainStack();
    setupTotalValue();
    mainStack_->addArrangedSubview(contentStack_);
    setupExpandButton();
}

// The separator is a child of the view itself, not of the main stack, so it spans the full width
// and gets no stack spacing.
void FinalizeOrderInfo::setupLine() {
    auto line = View::create();
    line->setBackgroundColor(Palette::lightGrey());
    addSubview(line);
    layout::activate({
        line->heightAnchor().equalToConstant(kSeparatorHeight),
        line->topAnchor().equalTo(topAnchor()),
        line->leftAnchor().equalTo(leftAnchor()),
        line->rightAnchor().equalTo(rightAnchor()),
    });
}

// Pinning top and bottom makes the view's height follow the stack: it grows when the lines appear
// and loses the button's row when that is hidden.
void FinalizeOrderInfo::setupMainStack() {
    addSubview(mainStack_);
    layout::activate({
        mainStack_->topAnchor().equalTo(topAnchor(), Margin::Reduced::verticalNormal()),
        mainStack_->bottomAnchor().equalTo(bottomAnchor(), -Margin::Reduced::verticalNormal()),
        mainStack_->leftAnchor().equalTo(leftAnchor(), Margin::horizontal()),
        mainStack_->rightAnchor().equalTo(rightAnchor(), -Margin::horizontal()),
    });
}

void FinalizeOrderInfo::setupTotalValue() {
    auto row = View::create();
    auto title = Label::create(Label::Style::button);
    title->setText(Localization::finalizeOrderCellTotalAmount());
    title->setTextColor(Palette::greyishBrown());
    row->addSubview(title);
    row->addSubview(totalValueLabel_);
    // The title is tied to the row's top and bottom and so gives the row its height; the amount is
    // only centred on the title.
    layout::activate({
        title->topAnchor().equalTo(row->topAnchor()),
        title->leftAnchor().equalTo(row->leftAnchor()),
        title->bottomAnchor().equalTo(row->bottomAnchor()),
        totalValueLabel_->rightAnchor().equalTo(row->rightAnchor()),
        totalValueLabel_->centerYAnchor().equalTo(title->centerYAnchor()),
    });
    mainStack_->addArrangedSubview(row);
}

void FinalizeOrderInfo::setupExpandButton() {
    auto row = View::create();
    row->addSubview(expandButton_);
    // No right constraint here: inside a wrapping row the button keeps its own width, where as a
    // direct row of the stack it would be stretched across the column.
    layout::activate({
        expandButton_->topAnchor().equalTo(row->topAnchor()),
        expandButton_->leftAnchor().equalTo(row->leftAnchor()),
        expandButton_->bottomAnchor().equalTo(row->bottomAnchor()),
    });
    mainStack_->addArrangedSubview(row);
}

void FinalizeOrderInfo::expandButtonTapped() {
    // The animation block holds the view weakly and does nothing if the view is gone when it runs.
    // The cast back from View is sound because the pointer came from this very object.
    std::weak_ptr<View> weak = weak_from_this();
    View::animate(kExpandDuration, [weak] {
        auto self = std::static_pointer_cast<FinalizeOrderInfo>(weak.lock());
        if (!self)
            return;
        // The superview is the wrapping row from setupExpandButton. Hiding the row rather than the
        // button lets the stack take back its height and spacing.
        if (auto* row = self->expandButton_->superview())
            row->setHidden(true);
        // Nothing here hides the lines again, so a second call sets the same values and changes
        // nothing.
        self->contentStack_->setHidden(false);
    });
}

void FinalizeOrderInfo::render(const std::vector<FinalizeItem>& order,
                               const std::string& finalAmount) {
    // A copy: each removal also takes the row out of the arranged list being read.
    const auto rows = contentStack_->arrangedSubviews();
    for (const auto& row : rows)
        row->removeFromSuperview();

    // An empty order leaves the stack without rows, and the total is still written below.
    for (const auto& item : order) {
        auto row = StackView::create({lineLabel(item.label, TextAlignment::left),
                                      lineLabel(item.amount, TextAlignment::right)});
        row->setAxis(LayoutAxis::horizontal);
        row->setSpacing(kLineSpacing);
        // Widths are shared in proportion to the labels' own widths: in a row of 312, less the
        // spacing of 8, labels of 100 and 52 get 200 and 104.
        row->setDistribution(StackView::Distribution::fillProportionally);
        contentStack_->addArrangedSubview(row);
    }
    totalValueLabel_->setText(finalAmount);
}

} // namespace tessaline
