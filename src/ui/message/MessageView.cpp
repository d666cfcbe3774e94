/*
 * Builds the page once from a configuration and reports button taps to a delegate. The constructor
 * creates the labels, buttons and three stacks; setup() then nests the stacks, constrains them and
 * fills in the texts and image. The configuration is read during construction and not kept, so
 * later changes to its wording do not reach the view. Taps come back through the two touched
 * methods, which forward to whichever delegate is set at that moment.
 */
#include "ui/message/MessageView.hpp"

#include "ui/style/Margin.hpp"

#include <tessaline/platform/ui/Label.hpp>
#include <tessaline/platform/ui/LayoutConstraint.hpp>

namespace tessaline {

using platform::ui::Color;
using platform::ui::ContentMode;
using platform::ui::LayoutAxis;
namespace LayoutPriority = platform::ui::LayoutPriority;
using platform::ui::StackView;
using platform::ui::TextAlignment;

namespace {

constexpr double kImageHeight = 153;

std::shared_ptr<StackView> verticalStack(double spacing) {
    auto stack = StackView::create();
    stack->setAxis(LayoutAxis::vertical);
    stack->setAlignment(StackView::Alignment::center);
    stack->setSpacing(spacing);
    return stack;
}

} // namespace

MessageView::MessageView(const MessageViewConfiguration& viewConfiguration)
    : imageView_(platform::ui::ImageView::create()),
      titleLabel_(Label::create(Label::FullScreenStyle::title1)),
      bodyLabel_(Label::create(Label::FullScreenStyle::body)),
      positiveButton_(Button::create(Button::Style::primary, viewConfiguration.primaryButtonTitle(),
                                     viewConfiguration.primaryButtonLoading(),
                                     viewConfiguration.primaryButtonSuccess(), "")),
      neutralButton_(Button::create(Button::Style::secondary,
                                    viewConfiguration.secondaryButtonTitle(),
                                    viewConfiguration.secondaryButtonLoading(),
                                    viewConfiguration.secondaryButtonSuccess(), "")),
      stackView_(verticalStack(Margin::FullScreen::verticalLarge())),
      contentStackView_(verticalStack(Margin::FullScreen::verticalNormal())),
      buttonsStackView_(verticalStack(Margin::verticalSmall())) {
    setup(viewConfiguration);
}

// Runs inside the constructor, before a shared pointer owns the view, so weak_from_this() would
// give nothing here.
void MessageView::setup(const MessageViewConfiguration& viewConfiguration) {
    setBackgroundColor(Color::white().withAlphaComponent(0.95));

    for (const auto& label : {titleLabel_, bodyLabel_}) {
        label->setNumberOfLines(0);
        label->setTextAlignment(TextAlignment::center);
    }

    imageView_->setContentMode(ContentMode::scaleAspectFit);
    imageView_->setBackgroundColor(Color::clear());
    // Lowered so that the picture's own size gives way when the stack reaches its height limit.
    imageView_->setContentCompressionResistancePriority(LayoutPriority::defaultLow,
                                                        LayoutAxis::vertical);
    // The first height is a firm limit, the second a wish at priority 1: a page with room shows
    // the image 153 high, while a crowded one may squeeze it to, say, 90.
    platform::ui::layout::activate({
        imageView_->heightAnchor().lessThanOrEqualToConstant(kImageHeight),
        // The image may shrink, down to nothing, to leave the texts and buttons room.
        imageView_->heightAnchor().equalToConstant(kImageHeight)->withPriority(1),
    });

    addSubview(stackView_);
    // The margin is doubled because the centred stack leaves it on both sides: a page 320 wide
    // with a margin of 16 gives 288. The height is only capped, so a short message keeps a short
    // stack.
    platform::ui::layout::activate({
        stackView_->centerXAnchor().equalTo(centerXAnchor()),
        stackView_->centerYAnchor().equalTo(centerYAnchor()),
        stackView_->widthAnchor().equalTo(widthAnchor(), -2 * Margin::horizontal()),
        stackView_->heightAnchor().lessThanOrEqualTo(heightAnchor(),
                                                     -2 * Margin::FullScreen::verticalVeryLarge()),
    });
    stackView_->addArrangedSubview(imageView_);
    stackView_->addArrangedSubview(contentStackView_);
    stackView_->addArrangedSubview(buttonsStackView_);
    contentStackView_->addArrangedSubview(titleLabel_);
    contentStackView_->addArrangedSubview(bodyLabel_);
    buttonsStackView_->addArrangedSubview(positiveButton_);
    buttonsStackView_->addArrangedSubview(neutralButton_);

    // The stacks centre their items without stretching them, so full-width buttons need explicit
    // widths: each button equals the button stack, which equals the outer stack.
    platform::ui::layout::activate({
        positiveButton_->widthAnchor().equalTo(buttonsStackView_->widthAnchor()),
        neutralButton_->widthAnchor().equalTo(buttonsStackView_->widthAnchor()),
        buttonsStackView_->widthAnchor().equalTo(stackView_->widthAnchor()),
    });
    // The buttons belong to this view, so a plain target is safe.
    positiveButton_->addTarget(this, &MessageView::positiveButtonTouched);
    neutralButton_->addTarget(this, &MessageView::neutralButtonTouched);

    titleLabel_->setText(viewConfiguration.title());
    bodyLabel_->setAttributedText(viewConfiguration.body());
    imageView_->setImage(viewConfiguration.image());
}

void MessageView::positiveButtonTouched() {
    // The locked pointer keeps the delegate alive for the whole call, even if the handler releases
    // its last other owner.
    if (auto delegate = delegate_.lock())
        delegate->positiveButtonTouched();
}

void MessageView::neutralButtonTouched() {
    if (auto delegate = delegate_.lock())
        delegate->neutralButtonTouched();
}

} // namespace tessaline
