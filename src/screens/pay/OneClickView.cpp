/*
 * Draws the state it is given on a status line and a cancel button, and passes a press on to a
 * weakly held delegate. Each state changes just the parts it names, so what an earlier one hid or
 * faded stays that way until a later one sets it again. Cancelling, success and error also carry a
 * completion, which runs after a delay.
 */
#include "screens/pay/OneClickView.hpp"

#include "ui/components/View+Async.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/style/Margin.hpp"

#include <tessaline/platform/ui/LayoutConstraint.hpp>

#include <utility>

namespace tessaline {

using State = OneClickViewState;

// The button's target takes a shared pointer to the view, which does not exist yet inside the
// constructor, so the wiring is done here.
std::shared_ptr<OneClickView> OneClickView::create(std::weak_ptr<OneClickViewDelegate> delegate) {
    auto view = std::make_shared<OneClickView>(Token{}, std::move(delegate));
    view->setup();
    view->cancelButton_->addTarget(view, &OneClickView::didRequestToCancel);
    return view;
}

// stackView_ is built from loading_ and cancelButton_. Members are initialised in the order of
// their declaration, so it must stay declared after both.
OneClickView::OneClickView(Token, std::weak_ptr<OneClickViewDelegate> delegate)
    : platform::ui::View(platform::ui::Rect{}), delegate_(std::move(delegate)),
      loading_(std::make_shared<StatusView>(StatusView::Style::normal, "",
                                            Localization::oneClickSuccessMessage(), "")),
      cancelButton_(Button::create(Button::Style::secondary,
                                   Localization::oneClickCancelButtonTitle(), "", "", "")),
      stackView_(platform::ui::StackView::create({loading_, cancelButton_})) {}

void OneClickView::setup() {
    stackView_->setAxis(platform::ui::LayoutAxis::vertical);
    stackView_->setSpacing(Margin::verticalSmall());
    addSubview(stackView_);
    // The side limits are inequalities: the stack stays as narrow as its content, but long text
    // cannot run past the margins.
    platform::ui::layout::activate({
        stackView_->centerXAnchor().equalTo(centerXAnchor()),
        stackView_->centerYAnchor().equalTo(centerYAnchor()),
        stackView_->leftAnchor().greaterThanOrEqualTo(leftAnchor(), Margin::horizontal()),
        stackView_->rightAnchor().lessThanOrEqualTo(rightAnchor(), -Margin::horizontal()),
    });
}

void OneClickView::didRequestToCancel() {
    if (auto receiver = delegate())
        receiver->didRequestToCancel();
}

void OneClickView::render(const State& state) {
    if (const auto* waiting = std::get_if<State::Waiting>(&state)) {
        loading_->setHidden(false);
        loading_->render(StatusView::State::loading(waiting->message));
        cancelButton_->setHidden(false);
        cancelButton_->stopLoading();
    } else if (const auto* cancelling = std::get_if<State::Cancelling>(&state)) {
        // Transparent instead of hidden: a hidden view would leave the stack, and the centred
        // status line would jump.
        cancelButton_->setAlpha(0);
        loading_->render(StatusView::State::loading(cancelling->message));
        // The completion is copied, because the caller's state may be gone when the delay ends. It
        // is tested first, as calling an empty std::function throws.
        async(*this, 1.5, [completion = cancelling->completion] {
            if (completion)
                completion();
        });
    } else if (std::holds_alternative<State::Requesting>(state)) {
        // The status line is not touched, so the text rendered before stays up during the request.
        cancelButton_->stopLoading();
        cancelButton_->setAlpha(0);
    } else if (const auto* success = std::get_if<State::Success>(&state)) {
        loading_->render(StatusView::State::success());
        async(*this, 0.5, [completion = success->completion] {
            if (completion)
                completion();
        });
    } else if (const auto* error = std::get_if<State::Error>(&state)) {
        loading_->render(StatusView::State::error(error->message));
        // Hidden this time, so the button gives up its space and the error is centred alone.
        cancelButton_->setHidden(true);
        async(*this, 0.5, [completion = error->completion] {
            if (completion)
                completion();
        });
    }
}

} // namespace tessaline
