/*
 * Lays out the reduced password screen and drives it in two directions. Going out, the input
 * reports validity to the view, which switches the done key and tells the delegate when an entry
 * is complete; coming back, `render` turns the model's states into the status line, messages and a
 * cleared input. The same view serves the first entry and the confirmation, and the datasource,
 * asked again at each render, decides which of the two it acts as. The status line's visibility
 * doubles as the mark that a submission is under way.
 */
#include "screens/password/PasswordViewReduced.hpp"

#include "ui/components/View+Async.hpp"
#include "ui/components/ViewConstrainer.hpp"
#include "ui/style/Margin.hpp"
#include "ui/validator/DigitCountValidator.hpp"

#include <tessaline/platform/ui/Color.hpp>
#include <tessaline/platform/ui/Screen.hpp>

#include <utility>

namespace tessaline {

// Construction takes two steps because `setup` calls `shared_from_this`, which works only once a
// shared_ptr owns the view; in the constructor it would throw.
std::shared_ptr<PasswordViewReduced>
PasswordViewReduced::create(std::shared_ptr<const PasswordViewConfiguration> viewConfiguration,
                            std::weak_ptr<PasswordDelegate> delegate) {
    auto view = std::make_shared<PasswordViewReduced>(Token{}, std::move(viewConfiguration),
                                                      std::move(delegate));
    view->setup();
    return view;
}

// `loading_` reads the configuration's texts before `viewConfiguration_` moves the pointer away.
// Members are initialized in the order the class declares them, so `loading_` has to stay declared
// before `viewConfiguration_`.
PasswordViewReduced::PasswordViewReduced(
    Token, std::shared_ptr<const PasswordViewConfiguration> viewConfiguration,
    std::weak_ptr<PasswordDelegate> delegate)
    : platform::ui::View(platform::ui::Screen::main().bounds()), delegate_(std::move(delegate)),
      titleLabel_(Label::create(Label::ReducedStyle::title)),
      bodyLabel_(Label::create(Label::ReducedStyle::body)),
      passwordInput_(HiddenDigitsInput::create(HiddenDigitsInput::Style::small, 4)),
      keyboard_(NumericKeyboard::create()),
      loading_(std::make_shared<StatusView>(StatusView::Style::small,
                                            viewConfiguration->primaryButtonLoading(),
                                            viewConfiguration->primaryButtonSuccess(), "")),
      viewConfiguration_(std::move(viewConfiguration)) {}

void PasswordViewReduced::setup() {
    auto self = std::static_pointer_cast<PasswordViewReduced>(shared_from_this());
    setBackgroundColor(platform::ui::Color::white());
    // The view owns the input and the keypad, so they are given weak references back to it; strong
    // ones would form a cycle.
    passwordInput_->setDelegate(std::weak_ptr<InputDelegate>(self));
    passwordInput_->setValidator(std::make_shared<PasswordValidator>());
    passwordInput_->setCustomNumericKeyboard(keyboard_,
                                             std::weak_ptr<NumericKeyboardDoneKeyHandler>(self));

    ViewConstrainer::constrainViewToTopOf(titleLabel_, *this, Margin::Reduced::verticalLarge());
    ViewConstrainer::constrainViewBelow(bodyLabel_, *titleLabel_, Margin::verticalSmall(), *this);
    ViewConstrainer::constrainViewBelow(passwordInput_, *bodyLabel_,
                                        Margin::Reduced::verticalNormal(), *this);
    ViewConstrainer::constrainViewBelow(loading_, *passwordInput_,
                                        Margin::Reduced::verticalNormal(), *this);
    loading_->setHidden(true);

    titleLabel_->setText(viewConfiguration_->title());
    bodyLabel_->setAttributedText(viewConfiguration_->body());
    bodyLabel_->setNumberOfLines(0);
    passwordInput_->setMessage(InputMessage::hint(viewConfiguration_->hint()));
    keyboard_->setDoneEnabled(false);
}

void PasswordViewReduced::reset() {
    keyboard_->setDoneEnabled(false);
    passwordInput_->clear();
    passwordInput_->setMessage(InputMessage::hint(viewConfiguration_->hint()));
    loading_->setHidden(true);
}

void PasswordViewReduced::inputValidationStatusChanged(BasicInput& /*input*/, bool isValid) {
    keyboard_->setDoneEnabled(isValid);
    // Only the change from invalid to valid submits: the fourth digit does, a repeated valid
    // report does not, and deleting a digit and typing it again does once more. `wasValid_` is
    // stored before the call, so a report arriving during it compares with the current value.
    const bool becameValid = isValid && !wasValid_;
    wasValid_ = isValid;
    if (becameValid)
        finishRegistering();
}

void PasswordViewReduced::doneKeyPressed() {
    finishRegistering();
}

void PasswordViewReduced::finishRegistering() {
    // The entry has gone already while the status line shows its progress: neither the done
    // key nor a digit typed again sends it twice.
    if (!loading_->isHidden())
        return;
    if (auto delegate = delegate_.lock())
        delegate->userDidFinishRegistering();
}

void PasswordViewReduced::render(const PasswordViewState& state) {
    const bool confirmation = detail::isConfirmation(datasource_);
    if (std::holds_alternative<PasswordViewState::Pushing>(state)) {
        if (!confirmation)
            return;
        passwordInput_->hideMessage();
        loading_->setHidden(false);
        loading_->render(StatusView::State::loading());
    } else if (const auto* updating = std::get_if<PasswordViewState::Updating>(&state)) {
        // A first entry has no progress to show: the screen is emptied at once, ready for a return
        // to it, and the flow moves on without the delay used below.
        if (!confirmation) {
            reset();
            if (updating->completion)
                updating->completion();
            return;
        }
        loading_->render(StatusView::State::success());
        std::weak_ptr<PasswordViewReduced> weak =
            std::static_pointer_cast<PasswordViewReduced>(shared_from_this());
        // Success stays visible for half a second before the flow moves on. The callback holds the
        // view weakly, and when it runs it calls the completion even if the view is gone.
        async(*this, 0.5, [weak, completion = updating->completion] {
            if (auto self = weak.lock())
                self->loading_->render(StatusView::State::none());
            if (completion)
                completion();
        });
    } else if (const auto* failed = std::get_if<PasswordViewState::Error>(&state)) {
        loading_->render(StatusView::State::none());
        // `reset` puts the hint back, so it has to come before the error message, which would
        // otherwise be overwritten. An error without a message leaves the hint standing.
        reset();
        if (auto message = detail::passwordErrorMessage(failed->error))
            passwordInput_->setMessage(InputMessage::error(std::move(*message)));
        passwordInput_->shake();
    }
}

} // namespace tessaline
