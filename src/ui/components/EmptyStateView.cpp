/*
 * Builds a centred column of image, title, message and button, and fills it from a mode. The
 * constructor sets everything that stays fixed; `render` changes the message, the image and the
 * button's visibility, and remembers the mode. A press of the button hands that remembered mode to
 * the delegate, so a press has an effect only after a first render.
 */
#include "ui/components/EmptyStateView.hpp"

#include "ui/generated/Asset.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/style/Margin.hpp"

namespace tessaline {

using platform::ui::Color;
using platform::ui::TextAlignment;
namespace layout = platform::ui::layout;

namespace {
constexpr double kStackSpacing = 24;
// The content sits a little above the middle of the area.
constexpr double kCenterLift = 32;
} // namespace

std::shared_ptr<EmptyStateView> EmptyStateView::create() {
    auto view = std::make_shared<EmptyStateView>(Token{});
    // The target is a shared pointer to the view, so the button is connected only after the view
    // has been made.
    view->button_->addTarget(view, &EmptyStateView::buttonTouched);
    return view;
}

EmptyStateView::EmptyStateView(Token)
    : stackView_(platform::ui::StackView::create()), imageView_(platform::ui::ImageView::create()),
      title_(Label::create(Label::FullScreenStyle::title1)),
      message_(Label::create(Label::FullScreenStyle::body)),
      button_(Button::create(Button::Style::primary, Localization::emptyStateDefaultButton())) {
    stackView_->setAxis(platform::ui::LayoutAxis::vertical);
    stackView_->setSpacing(kStackSpacing);
    stackView_->setAlignment(platform::ui::StackView::Alignment::center);
    imageView_->setContentMode(platform::ui::ContentMode::scaleAspectFit);
    setBackgroundColor(Color::white());
    // The stack is filled before the button joins it, which puts the button last in the column,
    // under the message.
    setupStack();
    setupButton();
    // Zero means no limit on the number of lines, so long texts wrap instead of being cut.
    title_->setNumberOfLines(0);
    title_->setText(Localization::emptyStateTitle());
    message_->setNumberOfLines(0);
    message_->setTextAlignment(TextAlignment::center);
}

void EmptyStateView::setupStack() {
    addSubview(stackView_);
    // Only the sides and the vertical centre are fixed; the height follows from the content. In an
    // area 600 points high the stack is centred at 300 - 32 = 268.
    layout::activate({
        stackView_->leftAnchor().equalTo(leftAnchor(), Margin::horizontal()),
        stackView_->rightAnchor().equalTo(rightAnchor(), -Margin::horizontal()),
        stackView_->centerYAnchor().equalTo(centerYAnchor(), -kCenterLift),
    });
    stackView_->addArrangedSubview(imageView_);
    stackView_->addArrangedSubview(title_);
    stackView_->addArrangedSubview(message_);
}

void EmptyStateView::setupButton() {
    stackView_->addArrangedSubview(button_);
    // The button spans the stack while the other views are centred.
    layout::activate({
        button_->leftAnchor().equalTo(stackView_->leftAnchor()),
        button_->rightAnchor().equalTo(stackView_->rightAnchor()),
    });
}

void EmptyStateView::render(const EmptyStateMode& mode) {
    mode_ = mode;
    message_->setText(mode.text);
    // The fallback image goes only to the image view. `mode_` keeps its null image, and that is
    // what the delegate receives.
    imageView_->setImage(mode.image ? mode.image : Asset::icoNaoCarregou.image());
    button_->setHidden(mode.hidesButton);
}

void EmptyStateView::buttonTouched() {
    if (!mode_)
        return;
    // The locked pointer keeps the delegate alive until the call below returns.
    auto delegate = delegate_.lock();
    if (!delegate)
        return;
    // A copy, so that a delegate that renders again is handed what was on screen.
    const EmptyStateMode shown = *mode_;
    delegate->emptyStateViewButtonTouched(shown);
}

} // namespace tessaline
