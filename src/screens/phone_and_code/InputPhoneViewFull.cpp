/*
 * Lays out the full-height phone screen and brings the button, the keyboard's done action and a
 * newly valid number together in confirmInput. That closes the keyboard and passes the texts to
 * the delegate, which answers through render. There the button moves through loading and success,
 * and the sending flag is raised and lowered to hold back repeated confirmations.
 */
#include "screens/phone_and_code/InputPhoneViewFull.hpp"

#include "ui/components/ViewConstrainer.hpp"
#include "ui/style/Margin.hpp"

#include <tessaline/platform/ui/Color.hpp>

#include <type_traits>
#include <utility>
#include <variant>

namespace tessaline {

std::shared_ptr<InputPhoneViewFull>
InputPhoneViewFull::create(const ViewConfiguration& viewConfiguration,
                           std::weak_ptr<InputPhoneViewDelegate> delegate) {
    auto view =
        std::make_shared<InputPhoneViewFull>(Token{}, viewConfiguration, std::move(delegate));
    // Cannot move into the constructor: setup calls shared_from_this(), which throws while no
    // shared_ptr owns the view yet.
    view->setup(viewConfiguration);
    return view;
}

// Members are initialized in the order they are declared, so stackView_ must stay declared after
// the two inputs it is built from.
InputPhoneViewFull::InputPhoneViewFull(Token, const ViewConfiguration& viewConfiguration,
                                       std::weak_ptr<InputPhoneViewDelegate> delegate)
    : delegate_(std::move(delegate)), phoneInput_(createPhoneInput()), ddiInput_(createDDIInput()),
      titleLabel_(Label::create(Label::FullScreenStyle::title1)),
      bodyLabel_(Label::create(Label::FullScreenStyle::body)),
      button_(Button::create(Button::Style::primary, viewConfiguration.primaryButtonTitle(),
                             viewConfiguration.primaryButtonLoading(),
                             viewConfiguration.primaryButtonSuccess(), "")),
      footer_(TermsFooterView::create()), stackView_(createInputsStack(ddiInput_, phoneInput_)) {}

void InputPhoneViewFull::setup(const ViewConfiguration& viewConfiguration) {
    auto self = std::static_pointer_cast<InputPhoneViewFull>(shared_from_this());
    setBackgroundColor(platform::ui::Color::white());
    // Weak, because the view owns the input and a strong reference back would keep both alive.
    phoneInput_->setDelegate(std::weak_ptr<InputDelegate>(self));
    setDoneDelegate(std::weak_ptr<KeyboardAvoiderDelegate>(self));

    // The input was given its validator in the constructor, before this view became its delegate,
    // so the starting state is set by hand.
    button_->setEnabled(false);
    button_->addTarget(self, &InputPhoneViewFull::confirmInput);

    ViewConstrainer::constrainViewToTopOf(titleLabel_, *this,
                                          Margin::FullScreen::verticalVeryLarge());
    ViewConstrainer::constrainViewBelow(bodyLabel_, *titleLabel_,
                                        Margin::FullScreen::verticalLarge(), *this);
    ViewConstrainer::constrainViewToBottomOf(button_, *this, Margin::FullScreen::verticalLarge());
    addAvoiderSubview(stackView_);
    // The inputs' container is fitted between the body and the button, so both are placed before
    // it.
    constrainRespondersContainer(*bodyLabel_, button_.get(), Margin::FullScreen::verticalLarge(),
                                 Margin::FullScreen::verticalNormal());

    setTermsFooter(*this, footer_);
    // The same delegate takes the footer's links; if it is already gone, the footer gets none.
    if (auto owner = delegate_.lock())
        footer_->setDelegate(std::weak_ptr<TermsFooterViewDelegate>(owner));

    titleLabel_->setText(viewConfiguration.title());
    bodyLabel_->setAttributedText(viewConfiguration.body());
    bodyLabel_->setNumberOfLines(0);
}

void InputPhoneViewFull::render(const InputPhoneViewState& state) {
    std::visit(
        [this](const auto& value) {
            using S = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<S, InputPhoneViewState::Pushing>) {
                setSending(true);
                button_->startLoading();
            } else if constexpr (std::is_same_v<S, InputPhoneViewState::Updating>) {
                auto self = std::static_pointer_cast<InputPhoneViewFull>(shared_from_this());
                // The flag is lowered just before the state's completion runs, so no second number
                // goes out while the success shows. The callback holds the view weakly.
                button_->stopLoadingWithSuccess(
                    std::nullopt,
                    endingSending(std::weak_ptr<InputPhoneViewFull>(self), value.completion),
                    /*reset=*/true);
            } else {
                // Lets the same number be confirmed again after an error.
                setSending(false);
                button_->stopLoading();
            }
        },
        static_cast<const InputPhoneViewState::Cases&>(state));
}

void InputPhoneViewFull::confirmInput() {
    // Checked ahead of hideKeyboard, so a call during a send leaves the keyboard as it is; confirm
    // alone would stop only the sending.
    if (isSending())
        return;
    hideKeyboard();
    confirm(delegate_.lock());
}

void InputPhoneViewFull::inputValidationStatusChanged(BasicInput& /*input*/, bool isValid) {
    // Set before confirming, because confirmInput can reach render with pushing, and so the
    // button's loading state, before it returns.
    button_->setEnabled(isValid);
    if (isValid)
        confirmInput();
}

bool InputPhoneViewFull::shouldExecuteDoneAction() const {
    // The button's enabled flag doubles as the view's record of the last reported validity.
    return button_->isEnabled();
}

void InputPhoneViewFull::keyboardDoneButtonTapped() {
    confirmInput();
}

} // namespace tessaline
