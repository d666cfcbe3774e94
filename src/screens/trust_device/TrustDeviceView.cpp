/*
 * Holds the behaviour that the trust-device layouts share: taps on the stacked buttons become
 * delegate calls, and states become feedback on the button they concern.
 */
#include "screens/trust_device/TrustDeviceView.hpp"

#include "ui/style/Margin.hpp"

namespace tessaline {

void TrustDeviceView::render(const TrustDeviceViewState& state) {
    const auto chosen = [this](bool activate) {
        return activate ? activateButton() : notNowButton();
    };
    if (const auto* pushing = std::get_if<TrustDeviceViewState::Pushing>(&state)) {
        chosen(pushing->activate)->startLoading();
    } else if (const auto* updating = std::get_if<TrustDeviceViewState::Updating>(&state)) {
        chosen(updating->activate)
            ->stopLoadingWithSuccess(std::nullopt, updating->completion, /*reset=*/true);
    } else {
        // This branch does not tell which button was chosen, so it stops both.
        activateButton()->stopLoading();
        notNowButton()->stopLoading();
    }
}

void TrustDeviceView::didTapButton(const Button& sender) {
    auto delegate = this->delegate();
    if (!delegate)
        return;
    // Buttons are told apart by address, not by title, so sender must be the layout's own object
    // and not a copy.
    if (&sender == activateButton().get())
        delegate->didRequestToTrustDevice();
    else
        delegate->didRequestToSkipTrustDevice();
}

platform::ui::StackViewPtr
TrustDeviceView::makeButtonStack(const std::shared_ptr<TrustDeviceView>& self) {
    auto stack = platform::ui::StackView::create({self->activateButton(), self->notNowButton()});
    stack->setAxis(platform::ui::LayoutAxis::vertical);
    stack->setDistribution(platform::ui::StackView::Distribution::fill);
    stack->setSpacing(Margin::verticalSmall());
    const std::weak_ptr<TrustDeviceView> weak = self;
    for (const auto& button : {self->activateButton(), self->notNowButton()}) {
        const Button* sender = button.get();
        // The button keeps this action, so a strong pointer to the view or to the button itself
        // would form an ownership cycle. Once the view is gone, a tap does nothing.
        button->addAction([weak, sender] {
            if (auto view = weak.lock())
                view->didTapButton(*sender);
        });
    }
    return stack;
}

} // namespace tessaline
