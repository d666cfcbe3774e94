/*
 * Stacks a Loading over a message label and drives both from one State. The constructor picks the
 * image set, label style and image size by Style, then sets up the label before the image, whose
 * constraints hang on it. render() forwards the kind to the Loading, whose picture and spin follow
 * from it, and fills the label with the state's message or the default for that kind.
 */
#include "ui/components/StatusView.hpp"

#include "ui/generated/Asset.hpp"
#include "ui/style/Margin.hpp"

namespace tessaline {

using platform::ui::Color;
using platform::ui::TextAlignment;

namespace {
std::shared_ptr<Loading> makeLoading(StatusView::Style style) {
    if (style == StatusView::Style::small)
        return std::make_shared<Loading>(Asset::icoButtonLoading.image(),
                                         Asset::icoButtonSuccess.image());
    return std::make_shared<Loading>(Asset::icoLoading.image(), Asset::icoSucess.image());
}

double imageSide(StatusView::Style style) {
    return style == StatusView::Style::small ? 24 : 55;
}

LabelStyle messageStyle(StatusView::Style style) {
    return style == StatusView::Style::small ? Label::Style::buttonMessage
                                             : Label::Style::loadingMessage;
}
} // namespace

StatusView::StatusView(Style style, std::string loadingMessage, std::string successMessage,
                       std::string errorMessage)
    : style_(style), loadingMessage_(std::move(loadingMessage)),
      successMessage_(std::move(successMessage)), errorMessage_(std::move(errorMessage)),
      messageLabel_(Label::create(messageStyle(style))), loading_(makeLoading(style)) {
    setBackgroundColor(Color::white());
    setupMessage();
    setupLoading();
}

void StatusView::setupMessage() {
    messageLabel_->setTextAlignment(TextAlignment::center);
    // Zero lifts the line limit, so long messages wrap instead of being cut.
    messageLabel_->setNumberOfLines(0);
    addSubview(messageLabel_);
    // The label gets no top constraint here; setupLoading() closes the vertical chain from the
    // view's top through the image and the margin to the label. The view's height thus follows
    // from its content: in the small style 24, plus the margin, plus the text.
    platform::ui::layout::activate({
        messageLabel_->leftAnchor().equalTo(leftAnchor()),
        messageLabel_->rightAnchor().equalTo(rightAnchor()),
        messageLabel_->bottomAnchor().equalTo(bottomAnchor()),
    });
}

void StatusView::setupLoading() {
    addSubview(loading_);
    const double side = imageSide(style_);
    platform::ui::layout::activate({
        loading_->bottomAnchor().equalTo(messageLabel_->topAnchor(), -Margin::verticalSmall()),
        loading_->centerXAnchor().equalTo(messageLabel_->centerXAnchor()),
        loading_->widthAnchor().equalToConstant(side),
        loading_->heightAnchor().equalToConstant(side),
        loading_->topAnchor().equalTo(topAnchor()),
    });
}

void StatusView::render(const State& state) {
    switch (state.kind) {
    case State::Kind::loading:
        loading_->render(LoadingState::loading());
        // Needed because an earlier none state may have left the view hidden.
        setHidden(false);
        messageLabel_->setText(state.message.value_or(loadingMessage_));
        break;
    case State::Kind::success:
        // A null image here makes the Loading fall back to its own success image.
        loading_->render(LoadingState::success(state.image));
        setHidden(false);
        messageLabel_->setText(state.message.value_or(successMessage_));
        break;
    case State::Kind::error:
        loading_->render(LoadingState::error());
        setHidden(false);
        messageLabel_->setText(state.message.value_or(errorMessage_));
        break;
    case State::Kind::none:
        loading_->render(LoadingState::none());
        setHidden(true);
        break;
    }
}

} // namespace tessaline
