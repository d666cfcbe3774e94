/*
 * Provides what the widget cells share: a content view on the left, an optional arrow or action
 * text on the right, and a tap that is reported to the delegate. The constructor lays out the
 * parts with the right edge still open. A derived cell then puts its own view in with
 * fillContentView, and its create calls render, which picks the accessory, closes the right edge
 * and installs the tap. render is meant to run once per cell, after a shared_ptr owns it.
 */
#include "sdk/payment_view/ZembrioPayWidgetView.hpp"

#include "ui/generated/Asset.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/platform/ui/GestureRecognizer.hpp>

namespace tessaline {

using platform::ui::Font;
using platform::ui::LayoutAxis;
using platform::ui::TextAlignment;
namespace LayoutPriority = platform::ui::LayoutPriority;
namespace layout = platform::ui::layout;

namespace {
constexpr double kVerticalMargin = 16;
constexpr double kAccessorySpacing = 8;
constexpr double kAccessoryRightInset = 4;
constexpr double kArrowSide = 16;
} // namespace

ZembrioPayWidgetView::ZembrioPayWidgetView(ZembrioPayWidgetPtr widget,
                                           std::weak_ptr<PaymentWidgetsViewDelegate> delegate)
    : widget_(std::move(widget)), delegate_(std::move(delegate)),
      actionButton_(makeLabel(15, Font::Weight::semibold, Palette::cerise())),
      detailImage_(platform::ui::ImageView::create(Asset::arrow1click.image())),
      contentView_(platform::ui::View::create()) {
    actionButton_->setTextAlignment(TextAlignment::right);
    // Keeps a touch on one cell from being combined with touches on other views, so two cells are
    // not tapped together.
    setExclusiveTouch(true);
    setup();
}

void ZembrioPayWidgetView::setup() {
    addSubview(contentView_);
    // The content view hugs less strongly than the two accessories, so it is the one that
    // stretches to take up spare width.
    contentView_->setContentHuggingPriority(LayoutPriority::defaultLow, LayoutAxis::horizontal);
    addSubview(detailImage_);
    detailImage_->setContentHuggingPriority(LayoutPriority::defaultHigh, LayoutAxis::horizontal);
    addSubview(actionButton_);
    actionButton_->setContentHuggingPriority(LayoutPriority::defaultHigh, LayoutAxis::horizontal);
    // The action text is never cut in favour of the content.
    actionButton_->setContentCompressionResistancePriority(LayoutPriority::required,
                                                           LayoutAxis::horizontal);

    layout::activate({contentView_->leftAnchor().equalTo(leftAnchor())});
    // Kept in a group, unlike the other constraints, so that render can swap these two for ones
    // without margins.
    verticalMarginConstrainGroup_.replace({
        contentView_->topAnchor().equalTo(topAnchor(), kVerticalMargin),
        contentView_->bottomAnchor().equalTo(bottomAnchor(), -kVerticalMargin),
    });
    // Arrow and action text both start 8 points right of the content. They can share that place
    // because render shows at most one of them.
    layout::activate({
        detailImage_->centerYAnchor().equalTo(centerYAnchor()),
        detailImage_->leftAnchor().equalTo(contentView_->rightAnchor(), kAccessorySpacing),
        detailImage_->heightAnchor().equalToConstant(kArrowSide),
        detailImage_->widthAnchor().equalTo(detailImage_->heightAnchor()),
        actionButton_->centerYAnchor().equalTo(centerYAnchor()),
        actionButton_->leftAnchor().equalTo(contentView_->rightAnchor(), kAccessorySpacing),
    });
    // The right edge stays open until render knows which accessory shows.
    detailImage_->setHidden(true);
    actionButton_->setHidden(true);
}

void ZembrioPayWidgetView::render(bool shouldShowDetailIndicatorsIfPossible,
                                  bool shouldUseVerticalMargins) {
    if (shouldShowDetailIndicatorsIfPossible) {
        const bool hasActionText = widget_->actionText.has_value();
        // Action text wins over the arrow, and the arrow needs a step. A step alone shows the
        // arrow, a text shows the label with or without a step, and neither shows nothing. An
        // empty but present text still counts as text.
        detailImage_->setHidden(!widget_->next || hasActionText);
        actionButton_->setText(widget_->actionText.value_or(""));
        actionButton_->setHidden(!(detailImage_->isHidden() && hasActionText));
    } else {
        detailImage_->setHidden(true);
        actionButton_->setHidden(true);
    }

    // Exactly one view is tied to the right edge, which completes the horizontal chain. In a cell
    // 320 wide the arrow spans 300 to 316 and the content ends at 292; with no accessory the
    // content reaches 320.
    platform::ui::ConstraintPtr rightEdge;
    if (!detailImage_->isHidden())
        rightEdge = detailImage_->rightAnchor().equalTo(rightAnchor(), -kAccessoryRightInset);
    else if (!actionButton_->isHidden())
        rightEdge = actionButton_->rightAnchor().equalTo(rightAnchor(), -kAccessoryRightInset);
    else
        rightEdge = contentView_->rightAnchor().equalTo(rightAnchor());
    // The constraint is not stored, so a second render would add another beside it instead of
    // replacing it.
    layout::activate({rightEdge});

    if (!shouldUseVerticalMargins)
        verticalMarginConstrainGroup_.replace({
            contentView_->topAnchor().equalTo(topAnchor()),
            contentView_->bottomAnchor().equalTo(bottomAnchor()),
        });

    auto tap = platform::ui::TapGestureRecognizer::create();
    // The cell owns the recognizer and the recognizer its action, so a strong reference here would
    // keep the cell alive for good.
    std::weak_ptr<View> weak = weak_from_this();
    tap->addAction([weak](platform::ui::GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<ZembrioPayWidgetView>(weak.lock()))
            self->didTapPayWidgetView();
    });
    addGestureRecognizer(std::move(tap));
}

void ZembrioPayWidgetView::didTapPayWidgetView() {
    // The delegate hears of the tap even when the widget has no step; `next` is then empty.
    if (auto delegate = delegate_.lock())
        delegate->didRequestToStartFlow(widget_->next);
}

platform::ui::LabelPtr ZembrioPayWidgetView::makeLabel(double size, Font::Weight weight,
                                                       platform::ui::Color color, int lines) {
    auto label = platform::ui::Label::create();
    label->setFont(Font::systemFont(size, weight));
    label->setTextColor(color);
    // Zero lifts the limit on lines, which the generic cell uses for its description.
    label->setNumberOfLines(lines);
    return label;
}

platform::ui::StackViewPtr ZembrioPayWidgetView::makeVerticalStack(double spacing) {
    auto stack = platform::ui::StackView::create();
    stack->setAxis(LayoutAxis::vertical);
    stack->setDistribution(platform::ui::StackView::Distribution::fill);
    stack->setSpacing(spacing);
    return stack;
}

// Pins all four edges without insets, so the height of `view` sets that of the content view, and
// with the margins that of the cell. Derived cells call it once from their setup.
void ZembrioPayWidgetView::fillContentView(const platform::ui::ViewPtr& view) {
    contentView_->addSubview(view);
    layout::activate({
        view->topAnchor().equalTo(contentView_->topAnchor()),
        view->leadingAnchor().equalTo(contentView_->leadingAnchor()),
        view->bottomAnchor().equalTo(contentView_->bottomAnchor()),
        view->trailingAnchor().equalTo(contentView_->trailingAnchor()),
    });
}

} // namespace tessaline
