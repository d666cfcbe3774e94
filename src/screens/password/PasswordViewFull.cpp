/*
 * Lays out the full-height password screen and turns digit changes into a submission. The input
 * reports its validity, which switches the button and, on turning valid, starts a short timer. The
 * button, the keyboard's done action and that timer all end in userDidFinishRegistering(), which
 * tells the delegate. The controller answers through render(), where the data source separates the
 * quiet first-entry flow from the confirmation with its loading and success.
 */
#include "screens/password/PasswordViewFull.hpp"

#include "ui/components/View+Async.hpp"
#include "ui/components/ViewConstrainer.hpp"
#include "ui/style/Margin.hpp"
#include "ui/validator/DigitCountValidator.hpp"

#include <tessaline/platform/ui/Color.hpp>

#include <utility>

namespace tessaline {

std::shared_ptr<PasswordViewFull>
PasswordViewFull::create(const PasswordViewConfiguration& viewConfiguration,
                         std::weak_ptr<PasswordDelegate> delegate) {
    auto view = std::make_shared<PasswordViewFull>(Token{}, viewConfiguration, std::move(delegate));
    // Setup and the button's target need a shared_ptr to the view, which doesn't exist until
    // make_shared has returned, so neither can move into the constructor.
    view->setup(viewConfiguration);
    view->button_->addTarget(view, &PasswordViewFull::userDidFinishRegistering);
    return view;
}

PasswordViewFull::PasswordViewFull(Token, const PasswordViewConfiguration& viewConfiguration,
                                   std::weak_ptr<PasswordDelegate> delegate)
    : delegate_(std::move(delegate)), titleLabel_(Label::create(Label::FullScreenStyle::title1)),
      bodyLabel_(Label::create(Label::FullScreenStyle::body)),
      passwordInput_(HiddenDigitsInput::create(HiddenDigitsInput::Style::big, 4)),
      button_(Button::create(Button::Style::primary, viewConfiguration.primaryButtonTitle(),
                             viewConfiguration.primaryButtonLoading(),
                             viewConfiguration.primaryButtonSuccess(), "")) {}

void PasswordViewFull::setup(const PasswordViewConfiguration& viewConfiguration) {
    auto self = std::static_pointer_cast<PasswordViewFull>(shared_from_this());
    setBackgroundColor(platform::ui::Color::white());
    setDoneDelegate(std::weak_ptr<KeyboardAvoiderDelegate>(self));
    passwordInput_->setDelegate(std::weak_ptr<InputDelegate>(self));
    passwordInput_->setValidator(std::make_shared<PasswordValidator>());
    passwordInput_->setMessage(InputMessage::hint(viewConfiguration.hint()));

    ViewConstrainer::constrainViewToTopOf(titleLabel_, *this,
                                          Margin::FullScreen::verticalVeryLarge());
    ViewConstrainer::constrainViewBelow(bodyLabel_, *titleLabel_,
                                        Margin::FullScreen::verticalLarge(), *this);
    ViewConstrainer::constrainViewToBottomOf(button_, *this, Margin::FullScreen::verticalLarge());
    addAvoiderSubview(passwordInput_);
    constrainRespondersContainer(*bodyLabel_, button_.get(), Margin::FullScreen::verticalLarge(),
                                 Margin::FullScreen::verticalLarge());

    // Nothing is typed yet; from here on the input's validity reports switch the button.
    button_->setEnabled(false);
    titleLabel_->setText(viewConfiguration.title());
    bodyLabel_->setAttributedText(viewConfiguration.body());
    bodyLabel_->setNumberOfLines(0);
}

void PasswordViewFull::userDidFinishRegistering() {
    // The keyboard goes first because the delegate may answer within the call: a mismatch renders
    // an error that focuses the field again, and hiding afterwards would undo that.
    hideKeyboard();
    if (auto delegate = delegate_.lock())
        delegate->userDidFinishRegistering();
}

void PasswordViewFull::inputValidationStatusChanged(BasicInput& /*input*/, bool isValid) {
    button_->setEnabled(isValid);
    // Only the change from invalid to valid counts. The fourth digit reports true while wasValid_
    // is false and starts the timer; a second true report finds wasValid_ already set and starts
    // none.
    const bool becameValid = isValid && !wasValid_;
    wasValid_ = isValid;
    if (!becameValid)
        return;
    std::weak_ptr<PasswordViewFull> weak =
        std::static_pointer_cast<PasswordViewFull>(shared_from_this());
    async(*this, 0.1, [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        // A tap meanwhile has sent the entry already (the button then loads or was reset), and
        // a deleted digit left none to send.
        if (self->button_->takesTaps())
            self->userDidFinishRegistering();
    });
}

bool PasswordViewFull::shouldExecuteDoneAction() const {
    // The same test as the timer's, so the done key can't send an entry while the button refuses
    // taps.
    return button_->takesTaps();
}

void PasswordViewFull::keyboardDoneButtonTapped() {
    userDidFinishRegistering();
}

void PasswordViewFull::render(const PasswordViewState& state) {
    // Asked at each render; once the data source has gone, the first-entry flow applies.
    const bool confirmation = detail::isConfirmation(datasource_);
    if (std::holds_alternative<PasswordViewState::Pushing>(state)) {
        if (confirmation)
            button_->startLoading();
    } else if (const auto* updating = std::get_if<PasswordViewState::Updating>(&state)) {
        if (confirmation) {
            // The button takes over the completion. The return keeps the first-entry steps below
            // from clearing the digits and running the completion a second time.
            button_->stopLoadingWithSuccess(std::nullopt, updating->completion, /*reset=*/true);
            return;
        }
        // Clearing and disabling come before the completion, which may open the next screen, so a
        // user who comes back from the confirmation finds an empty entry.
        passwordInput_->clear();
        button_->setEnabled(false);
        if (updating->completion)
            updating->completion();
    } else if (const auto* failed = std::get_if<PasswordViewState::Error>(&state)) {
        button_->stopLoading();
        passwordInput_->clear();
        button_->setEnabled(false);
        // Only internal errors have a text here; for any other error this view sets no message and
        // the controller's alert explains it.
        if (auto message = detail::passwordErrorMessage(failed->error))
            passwordInput_->setMessage(InputMessage::error(std::move(*message)));
        passwordInput_->shake();
        // The field itself: the input's own focus would put the hint back over the error.
        passwordInput_->textField()->becomeFirstResponder();
    }
}

} // namespace tessaline
