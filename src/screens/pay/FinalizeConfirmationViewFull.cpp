/*
 * Lays out the full-height password screen and translates between it and its owner. Outward, a
 * newly complete password, the primary button and the keyboard's done all meet in
 * userDidInputPassword, while forgot-password goes straight to the delegate. Inward, render turns
 * the states of the two requests into loading, success or failure on the matching button. The
 * primary button's enabled flag and wasValid_ both follow the validity reports, so code that
 * empties the input has to put both back as well.
 */
#include "screens/pay/FinalizeConfirmationViewFull.hpp"

#include "ui/components/ViewConstrainer.hpp"
#include "ui/style/Margin.hpp"
#include "ui/validator/DigitCountValidator.hpp"

#include <tessaline/platform/ui/Color.hpp>

#include <utility>

namespace tessaline {

using State = FinalizeConfirmationViewState;

// Wiring waits until make_shared has returned: setup calls shared_from_this, which throws
// std::bad_weak_ptr while no shared_ptr owns the view, and addTarget is given the shared pointer
// itself.
std::shared_ptr<FinalizeConfirmationViewFull>
FinalizeConfirmationViewFull::create(std::weak_ptr<FinalizeConfirmationDelegate> delegate,
                                     const ViewConfiguration& viewConfiguration) {
    auto view = std::make_shared<FinalizeConfirmationViewFull>(Token{}, std::move(delegate),
                                                               viewConfiguration);
    view->setup(viewConfiguration);
    view->button_->addTarget(view, &FinalizeConfirmationViewFull::userDidInputPassword);
    view->forgotPasswordButton_->addTarget(view,
                                           &FinalizeConfirmationViewFull::userDidForgetPassword);
    return view;
}

FinalizeConfirmationViewFull::FinalizeConfirmationViewFull(
    Token, std::weak_ptr<FinalizeConfirmationDelegate> delegate,
    const ViewConfiguration& viewConfiguration)
    : FinalizeConfirmationView(std::move(delegate)),
      passwordInput_(HiddenDigitsInput::create(HiddenDigitsInput::Style::small, 4)),
      titleLabel_(Label::create(Label::FullScreenStyle::title1)),
      bodyLabel_(Label::create(Label::FullScreenStyle::body)),
      buttonStack_(platform::ui::StackView::create()),
      button_(Button::create(Button::Style::primary, viewConfiguration.primaryButtonTitle(),
                             viewConfiguration.primaryButtonLoading(),
                             viewConfiguration.primaryButtonSuccess(), "")),
      forgotPasswordButton_(Button::create(Button::Style::secondary,
                                           viewConfiguration.secondaryButtonTitle(),
                                           viewConfiguration.secondaryButtonLoading(),
                                           viewConfiguration.secondaryButtonSuccess(), "")) {}

void FinalizeConfirmationViewFull::setup(const ViewConfiguration& viewConfiguration) {
    auto self = std::static_pointer_cast<FinalizeConfirmationViewFull>(shared_from_this());
    setBackgroundColor(platform::ui::Color::white());
    // Both delegate links to the view itself are weak, because the view owns the input and a
    // strong pointer back would form a cycle that frees neither.
    setDoneDelegate(std::weak_ptr<KeyboardAvoiderDelegate>(self));
    passwordInput_->setDelegate(std::weak_ptr<InputDelegate>(self));
    passwordInput_->setValidator(std::make_shared<PasswordValidator>());

    ViewConstrainer::constrainViewToTopOf(titleLabel_, *this,
                                          Margin::FullScreen::verticalVeryLarge());
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setTextAlignment(platform::ui::TextAlignment::center);
    ViewConstrainer::constrainViewBelow(bodyLabel_, *titleLabel_,
                                        Margin::FullScreen::verticalLarge(), *this);

    buttonStack_->setAxis(platform::ui::LayoutAxis::vertical);
    buttonStack_->setDistribution(platform::ui::StackView::Distribution::fill);
    buttonStack_->setSpacing(Margin::verticalSmall());
    buttonStack_->addArrangedSubview(forgotPasswordButton_);
    // Added second, so it stands below forgot-password in the vertical stack.
    buttonStack_->addArrangedSubview(button_);
    ViewConstrainer::constrainViewToBottomOf(buttonStack_, *this,
                                             Margin::FullScreen::verticalLarge());
    // No digits are there yet; shouldExecuteDoneAction reads this same flag, so the keyboard's
    // done is held back too.
    button_->setEnabled(false);

    // The input goes into the keyboard avoider's container, which is fitted between the body and
    // the button stack, both placed by now.
    addAvoiderSubview(passwordInput_);
    constrainRespondersContainer(*bodyLabel_, buttonStack_.get(),
                                 Margin::FullScreen::verticalVeryLarge(),
                                 Margin::FullScreen::verticalVeryLarge());

    titleLabel_->setText(viewConfiguration.title());
    bodyLabel_->setNumberOfLines(0);
    bodyLabel_->setTextAlignment(platform::ui::TextAlignment::center);
    bodyLabel_->setAttributedText(viewConfiguration.body());
}

void FinalizeConfirmationViewFull::userDidInputPassword() {
    hideKeyboard();
    didInputPassword();
}

void FinalizeConfirmationViewFull::userDidForgetPassword() {
    if (auto receiver = delegate())
        receiver->didForgetPassword();
}

// Sends on the change to valid, not on each valid report. The fourth digit turns the report from
// false to true and the password goes out; another true sends nothing; deleting a digit gives
// false and disables the button, and typing it again sends once more.
void FinalizeConfirmationViewFull::inputValidationStatusChanged(BasicInput& /*input*/,
                                                                bool isValid) {
    button_->setEnabled(isValid);
    const bool becameValid = isValid && !wasValid_;
    // Stored before the send: if that leads straight to reset or a failed state, the false set
    // there must not be overwritten by this true.
    wasValid_ = isValid;
    if (becameValid)
        userDidInputPassword();
}

bool FinalizeConfirmationViewFull::shouldExecuteDoneAction() const {
    return button_->isEnabled();
}

void FinalizeConfirmationViewFull::keyboardDoneButtonTapped() {
    userDidInputPassword();
}

void FinalizeConfirmationViewFull::reset() {
    button_->setEnabled(false);
    button_->stopLoading();
    forgotPasswordButton_->stopLoading();
    passwordInput_->clear();
    // Set by hand, since a true left over from the erased digits would hold back the next complete
    // password if no invalid report came between.
    wasValid_ = false;
}

void FinalizeConfirmationViewFull::render(const State& state) {
    // Lifts the block that Submitting sets below, so it lasts only until the next state is
    // rendered.
    forgotPasswordButton_->setUserInteractionEnabled(true);
    if (std::holds_alternative<State::Submitting>(state)) {
        setPaying(true);
        forgotPasswordButton_->setUserInteractionEnabled(false);
        button_->startLoading();
    } else if (std::holds_alternative<State::SubmittingForgotPassword>(state)) {
        forgotPasswordButton_->startLoading();
    } else if (const auto* sent = std::get_if<State::SubmitForgotPasswordSucceeded>(&state)) {
        forgotPasswordButton_->stopLoadingWithSuccess(std::nullopt, sent->completion,
                                                      /*reset=*/true);
    } else if (std::holds_alternative<State::SubmitForgotPasswordFailed>(state)) {
        forgotPasswordButton_->stopLoading();
    } else if (const auto* paid = std::get_if<State::SubmitSucceeded>(&state)) {
        // submitSucceeded() may carry no completion; the button then just stops loading.
        if (paid->completion)
            button_->stopLoadingWithSuccess(std::nullopt, paid->completion, /*reset=*/true);
        else
            button_->stopLoading();
    } else if (const auto* failed = std::get_if<State::SubmitFailed>(&state)) {
        // A completion marks the host's refusal. The early return leaves the digits and setPaying
        // untouched, since no new password is wanted.
        if (failed->completion) {
            button_->stopLoadingWithError(failed->message, failed->completion, /*reset=*/true);
            return;
        }
        // Without a completion the payment itself failed, so the screen goes back to an empty
        // entry, ready for another password.
        button_->setEnabled(false);
        button_->stopLoading();
        forgotPasswordButton_->stopLoading();
        passwordInput_->clear();
        wasValid_ = false;
        // Only this branch takes back the setPaying(true) of Submitting.
        setPaying(false);
        passwordInput_->becomeFirstResponder();
    }
}

} // namespace tessaline
