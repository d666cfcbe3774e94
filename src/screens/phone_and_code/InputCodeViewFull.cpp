/*
 * Builds the full-height code screen and translates between its controls and the delegate. A
 * complete code, the primary button and the keyboard's done key all lead to submit(), which passes
 * the text on unless the button already shows a status. The answers come back through render() and
 * appear as states of the two buttons. That button status is therefore both what the buyer sees
 * and the lock against sending twice.
 */
#include "screens/phone_and_code/InputCodeViewFull.hpp"

#include "ui/components/ViewConstrainer.hpp"
#include "ui/style/Margin.hpp"

#include <tessaline/platform/ui/Color.hpp>

#include <type_traits>
#include <variant>

namespace tessaline {

// Construction takes two steps because setup() calls shared_from_this(), which works only once a
// shared_ptr owns the view. The constructor has to be public for make_shared; the private Token
// type keeps other code from naming what it needs to call it directly.
std::shared_ptr<InputCodeViewFull>
InputCodeViewFull::create(std::weak_ptr<InputCodeViewDelegate> delegate,
                          const ViewConfiguration& viewConfiguration) {
    auto view =
        std::make_shared<InputCodeViewFull>(Token{}, std::move(delegate), viewConfiguration);
    view->setup();
    return view;
}

InputCodeViewFull::InputCodeViewFull(Token, std::weak_ptr<InputCodeViewDelegate> delegate,
                                     const ViewConfiguration& viewConfiguration)
    : delegate_(std::move(delegate)), titleLabel_(Label::create(Label::FullScreenStyle::title1)),
      bodyLabel_(Label::create(Label::FullScreenStyle::body)),
      phoneLabel_(Label::create(Label::Style::subtitle)), codeInput_(detail::makeSmsCodeInput()),
      button_(Button::create(Button::Style::primary, viewConfiguration.primaryButtonTitle(),
                             viewConfiguration.primaryButtonLoading(),
                             viewConfiguration.primaryButtonSuccess(), "")),
      resendButton_(Button::create(Button::Style::secondary,
                                   viewConfiguration.secondaryButtonTitle(),
                                   viewConfiguration.secondaryButtonLoading(),
                                   viewConfiguration.secondaryButtonSuccess(), "")),
      footer_(TermsFooterView::create()) {
    titleLabel_->setText(viewConfiguration.title());
    bodyLabel_->setAttributedText(viewConfiguration.body());
    bodyLabel_->setNumberOfLines(0);
    phoneLabel_->setTextAlignment(platform::ui::TextAlignment::center);
}

void InputCodeViewFull::setup() {
    setBackgroundColor(platform::ui::Color::white());
    auto self = std::static_pointer_cast<InputCodeViewFull>(shared_from_this());
    // The view is its own done delegate, input delegate and button target. The delegates are
    // passed as weak pointers, since a strong pointer to itself would keep the view alive forever.
    setDoneDelegate(std::weak_ptr<KeyboardAvoiderDelegate>(self));

    // The layout grows from both ends: title, body and phone downwards from the top, then the
    // resend and primary buttons upwards from the bottom. The responders container takes the space
    // between phone and primary button. Each call refers to a view placed by an earlier one, so
    // keep the order.
    ViewConstrainer::constrainViewToTopOf(titleLabel_, *this,
                                          Margin::FullScreen::verticalVeryLarge());
    ViewConstrainer::constrainViewBelow(bodyLabel_, *titleLabel_,
                                        Margin::FullScreen::verticalLarge(), *this);
    ViewConstrainer::constrainViewBelow(phoneLabel_, *bodyLabel_,
                                        Margin::FullScreen::verticalLarge(), *this);
    ViewConstrainer::constrainViewToBottomOf(resendButton_, *this,
                                             Margin::FullScreen::verticalLarge());
    ViewConstrainer::constrainViewAbove(button_, *resendButton_, Margin::verticalSmall(), *this);
    constrainRespondersContainer(*phoneLabel_, button_.get(), Margin::FullScreen::verticalNormal(),
                                 Margin::FullScreen::verticalVeryLarge());
    addAvoiderSubview(codeInput_);

    setTermsFooter(*this, footer_);
    // Locking turns the pointer into the footer's delegate type; if the delegate has already gone,
    // the footer gets an empty one.
    footer_->setDelegate(std::weak_ptr<TermsFooterViewDelegate>(delegate_.lock()));

    codeInput_->setDelegate(std::weak_ptr<InputDelegate>(self));
    button_->addTarget(self, &InputCodeViewFull::submit);
    // From here on the enabled state follows inputValidationStatusChanged(), so the starting value
    // for an empty input is set by hand.
    button_->setEnabled(false);
    resendButton_->addTarget(self, &InputCodeViewFull::requestCode);
}

void InputCodeViewFull::render(const InputCodeViewState& state) {
    std::visit(
        [this](const auto& value) {
            using S = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<S, InputCodeViewState::Initial>) {
                phoneLabel_->setText(value.phone);
            } else if constexpr (std::is_same_v<S, InputCodeViewState::Pushing>) {
                button_->startLoading();
            } else if constexpr (std::is_same_v<S, InputCodeViewState::Updating>) {
                button_->stopLoadingWithSuccess(std::nullopt, value.completion, true);
            } else if constexpr (std::is_same_v<S, InputCodeViewState::Error>) {
                // An error may end a code submission or a resend, and the state does not say
                // which, so both buttons stop loading.
                button_->stopLoading();
                resendButton_->stopLoading();
            } else if constexpr (std::is_same_v<S, InputCodeViewState::ResendingCode>) {
                resendButton_->startLoading();
            } else if constexpr (std::is_same_v<S, InputCodeViewState::ResentCode>) {
                resendButton_->stopLoading();
            } else {
                // The condition depends on S, so it is evaluated only if a case reaches this
                // branch. Adding a case to the variant without drawing it then stops the build
                // instead of being ignored at run time.
                static_assert(!sizeof(S), "every state is drawn");
            }
        },
        static_cast<const InputCodeViewState::Cases&>(state));
}

// With the sixth digit isValid turns true: the button is enabled and the code goes out without a
// tap. When a digit is deleted it turns false, which just disables the button.
void InputCodeViewFull::inputValidationStatusChanged(BasicInput& /*input*/, bool isValid) {
    button_->setEnabled(isValid);
    if (isValid)
        submit();
}

bool InputCodeViewFull::shouldExecuteDoneAction() const {
    return button_->takesTaps();
}

void InputCodeViewFull::keyboardDoneButtonTapped() {
    submit();
}

// The lock works through the controller: userDidInput() renders Pushing, which starts the button's
// loading, so a done key pressed right after the sixth digit returns at the first check. An error
// stops the loading, and the same code can then be sent again.
void InputCodeViewFull::submit() {
    if (button_->showsStatus())
        return;
    auto code = codeInput_->text();
    if (!code || code->empty())
        return;
    // The text has been copied by now, so ending the editing cannot change what is sent.
    endEditing(true);
    if (auto delegate = delegate_.lock())
        delegate->userDidInput(*code);
}

// Starts no loading itself: the controller first opens a dialog, and the button loads when
// ResendingCode is rendered after the buyer has confirmed.
void InputCodeViewFull::requestCode() {
    if (auto delegate = delegate_.lock())
        delegate->userDidRequestCode();
}

} // namespace tessaline
