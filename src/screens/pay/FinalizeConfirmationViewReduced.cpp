/*
 * Builds the reduced-height password screen around the kit's keypad and shows the progress of its
 * two requests. The keypad fills passwordInput_, whose validity reports switch the done key and,
 * on the change to valid, send the password through the base class. render then swaps the
 * forgot-password button for the status line while the payment runs, and delayed callbacks bring
 * the entry back or run the state's completion. The digits, the done key and wasValid_ belong
 * together, which is why clearPassword handles all three.
 */
#include "screens/pay/FinalizeConfirmationViewReduced.hpp"

#include "ui/components/View+Async.hpp"
#include "ui/components/ViewConstrainer.hpp"
#include "ui/style/Margin.hpp"
#include "ui/validator/DigitCountValidator.hpp"

#include <tessaline/platform/ui/Color.hpp>
#include <tessaline/platform/ui/Screen.hpp>

#include <utility>

namespace tessaline {

using State = FinalizeConfirmationViewState;

// setup needs shared_from_this, so it can run only once make_shared has returned. Just one button
// gets a target here: the password is sent by the validity reports and the done key.
std::shared_ptr<FinalizeConfirmationViewReduced>
FinalizeConfirmationViewReduced::create(std::weak_ptr<FinalizeConfirmationDelegate> delegate,
                                        const ViewConfiguration& viewConfiguration) {
    auto view = std::make_shared<FinalizeConfirmationViewReduced>(Token{}, std::move(delegate),
                                                                  viewConfiguration);
    view->setup(viewConfiguration);
    view->forgotPasswordButton_->addTarget(view,
                                           &FinalizeConfirmationViewReduced::userDidForgetPassword);
    return view;
}

// There is no primary button at this height, so its loading and success texts go to the status
// line instead.
FinalizeConfirmationViewReduced::FinalizeConfirmationViewReduced(
    Token, std::weak_ptr<FinalizeConfirmationDelegate> delegate,
    const ViewConfiguration& viewConfiguration)
    : platform::ui::View(platform::ui::Screen::main().bounds()),
      FinalizeConfirmationView(std::move(delegate)),
      passwordInput_(HiddenDigitsInput::create(HiddenDigitsInput::Style::small, 4)),
      title_(Label::create(Label::ReducedStyle::title)),
      body_(Label::create(Label::ReducedStyle::body)),
      forgotPasswordButton_(Button::create(Button::Style::secondary,
                                           viewConfiguration.secondaryButtonTitle(),
                                           viewConfiguration.secondaryButtonLoading(),
                                           viewConfiguration.secondaryButtonSuccess(), "")),
      keyboard_(NumericKeyboard::create()),
      loading_(std::make_shared<StatusView>(StatusView::Style::small,
                                            viewConfiguration.primaryButtonLoading(),
                                            viewConfiguration.primaryButtonSuccess(), "")) {}

void FinalizeConfirmationViewReduced::setup(const ViewConfiguration& viewConfiguration) {
    auto self = std::static_pointer_cast<FinalizeConfirmationViewReduced>(shared_from_this());
    setBackgroundColor(platform::ui::Color::white());
    passwordInput_->setValidator(std::make_shared<PasswordValidator>());
    // The keypad and the input reach back to the view through weak pointers, as the view owns both
    // and strong ones would keep all three alive.
    passwordInput_->setCustomNumericKeyboard(keyboard_,
                                             std::weak_ptr<NumericKeyboardDoneKeyHandler>(self));
    passwordInput_->setDelegate(std::weak_ptr<InputDelegate>(self));
    // Matches the empty input: done stays off until the first valid report.
    keyboard_->setDoneEnabled(false);

    ViewConstrainer::constrainViewToTopOf(title_, *this, Margin::Reduced::verticalLarge());
    ViewConstrainer::constrainViewBelow(body_, *title_, Margin::verticalSmall(), *this);
    ViewConstrainer::constrainViewBelow(passwordInput_, *body_, Margin::Reduced::verticalNormal(),
                                        *this);
    ViewConstrainer::constrainViewBelow(forgotPasswordButton_, *passwordInput_,
                                        Margin::Reduced::verticalLarge(), *this);
    // Hangs below the same input as the forgot-password button, so the two compete for one place
    // and one of them has to be hidden.
    ViewConstrainer::constrainViewBelow(loading_, *passwordInput_,
                                        Margin::Reduced::verticalNormal(), *this);
    loading_->setHidden(true);

    title_->setText(viewConfiguration.title());
    body_->setNumberOfLines(0);
    body_->setAttributedText(viewConfiguration.body());
}

void FinalizeConfirmationViewReduced::userDidForgetPassword() {
    if (auto receiver = delegate())
        receiver->didForgetPassword();
}

// The reports false, true, true, false, true send twice, at the first true and at the last: only a
// change to valid counts, while the done key follows each report.
void FinalizeConfirmationViewReduced::inputValidationStatusChanged(BasicInput& /*input*/,
                                                                   bool isValid) {
    keyboard_->setDoneEnabled(isValid);
    const bool becameValid = isValid && !wasValid_;
    // Kept before the send, so that a clearPassword reached from within it has the last word on
    // this flag.
    wasValid_ = isValid;
    if (becameValid)
        userDidInputPassword();
}

// No validity check is made here; the disabled done key is what holds back an incomplete password.
void FinalizeConfirmationViewReduced::doneKeyPressed() {
    userDidInputPassword();
}

// Restores the entry at once, where backToEntryLater leaves the status line readable for a while
// first.
void FinalizeConfirmationViewReduced::reset() {
    loading_->setHidden(true);
    forgotPasswordButton_->setHidden(false);
    forgotPasswordButton_->stopLoading();
    clearPassword();
}

void FinalizeConfirmationViewReduced::clearPassword() {
    // Clearing reports no validity: the done key would stay on over no digits.
    passwordInput_->clear();
    keyboard_->setDoneEnabled(false);
    // Cleared with the digits, so that the next complete password counts as newly valid and is
    // sent.
    wasValid_ = false;
}

// Leaves the status on screen for 0.5 seconds, then empties the entry and brings the
// forgot-password button back. The callback holds the view weakly, so waiting does not keep a
// closed screen alive.
void FinalizeConfirmationViewReduced::backToEntryLater(std::function<void()> completion,
                                                       bool paymentFailed) {
    std::weak_ptr<FinalizeConfirmationViewReduced> weak =
        std::static_pointer_cast<FinalizeConfirmationViewReduced>(shared_from_this());
    async(*this, 0.5, [weak, completion = std::move(completion), paymentFailed] {
        if (auto self = weak.lock()) {
            self->loading_->render(StatusView::State::none());
            self->loading_->setHidden(true);
            self->forgotPasswordButton_->setHidden(false);
            self->forgotPasswordButton_->stopLoading();
            self->clearPassword();
            // Only a failed payment takes a new password; after the host's refusal the flow ends.
            if (paymentFailed)
                self->setPaying(false);
        }
        // Outside the lock, so it runs even when the view is gone, and last, so the entry is
        // already restored. An empty std::function would throw std::bad_function_call, hence the
        // check.
        if (completion)
            completion();
    });
}

void FinalizeConfirmationViewReduced::render(const State& state) {
    if (std::holds_alternative<State::Submitting>(state)) {
        setPaying(true);
        forgotPasswordButton_->setHidden(true);
        loading_->setHidden(false);
        loading_->render(StatusView::State::loading());
    } else if (std::holds_alternative<State::SubmittingForgotPassword>(state)) {
        // The status line makes way first, as the progress of this request shows on the button
        // itself.
        loading_->setHidden(true);
        forgotPasswordButton_->setHidden(false);
        forgotPasswordButton_->startLoading();
    } else if (const auto* sent = std::get_if<State::SubmitForgotPasswordSucceeded>(&state)) {
        forgotPasswordButton_->stopLoadingWithSuccess(std::nullopt, sent->completion,
                                                      /*reset=*/true);
    } else if (std::holds_alternative<State::SubmitForgotPasswordFailed>(state)) {
        forgotPasswordButton_->stopLoading();
    } else if (const auto* paid = std::get_if<State::SubmitSucceeded>(&state)) {
        // Success is shown for half a second before the completion runs. Unlike after a failure,
        // neither the digits nor the forgot-password button are brought back.
        loading_->render(StatusView::State::success());
        std::weak_ptr<FinalizeConfirmationViewReduced> weak =
            std::static_pointer_cast<FinalizeConfirmationViewReduced>(shared_from_this());
        // The completion is copied because paid points into the caller's state, which may be gone
        // when the callback runs.
        async(*this, 0.5, [weak, completion = paid->completion] {
            if (auto self = weak.lock())
                self->loading_->render(StatusView::State::none());
            if (completion)
                completion();
        });
    } else if (const auto* failed = std::get_if<State::SubmitFailed>(&state)) {
        loading_->render(StatusView::State::error(failed->message));
        // The missing completion is what tells the two failures apart: submitFailed() gives
        // paymentFailed = true and ends in setPaying(false), while one with a completion gives
        // false and ends in running it.
        backToEntryLater(failed->completion, !failed->completion);
    }
}

} // namespace tessaline
