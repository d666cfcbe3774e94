/*
 * Lays out the identity check for the reduced sheet, with its own keypad and a status line in
 * place of a button. A CPF that becomes valid, or the keypad's done key, leads to one sending
 * method, which hands the text to the delegate unless the status line is visible. The delegate's
 * answers return through render, which shows progress, then success, and half a second later runs
 * the completion.
 */
#include "screens/reset/ResetInputVerificationViewReduced.hpp"

#include "ui/components/View+Async.hpp"
#include "ui/components/ViewConstrainer.hpp"
#include "ui/style/Margin.hpp"

#include <tessaline/platform/ui/Color.hpp>
#include <tessaline/platform/ui/Screen.hpp>

#include <utility>

namespace tessaline {

std::shared_ptr<ResetInputVerificationViewReduced>
ResetInputVerificationViewReduced::create(const ViewConfiguration& viewConfiguration,
                                          std::weak_ptr<ResetInputVerificationDelegate> delegate) {
    // The view must be owned by a shared_ptr before setup runs, because setup takes weak pointers
    // to it from shared_from_this.
    auto view = std::make_shared<ResetInputVerificationViewReduced>(Token{}, viewConfiguration,
                                                                    std::move(delegate));
    view->setup(viewConfiguration);
    return view;
}

ResetInputVerificationViewReduced::ResetInputVerificationViewReduced(
    Token, const ViewConfiguration& viewConfiguration,
    std::weak_ptr<ResetInputVerificationDelegate> delegate)
    : platform::ui::View(platform::ui::Screen::main().bounds()), delegate_(std::move(delegate)),
      titleLabel_(Label::create(Label::ReducedStyle::title)),
      bodyLabel_(Label::create(Label::ReducedStyle::body)), cpfInput_(createCPFInput()),
      keyboard_(NumericKeyboard::create()),
      loading_(std::make_shared<StatusView>(StatusView::Style::small,
                                            viewConfiguration.primaryButtonLoading(),
                                            viewConfiguration.primaryButtonSuccess(), "")) {}

void ResetInputVerificationViewReduced::setup(const ViewConfiguration& viewConfiguration) {
    auto self = std::static_pointer_cast<ResetInputVerificationViewReduced>(shared_from_this());
    setBackgroundColor(platform::ui::Color::white());
    // The field gets the view as key handler and as delegate through weak pointers, because the
    // view owns the field and strong ones would form a cycle.
    cpfInput_->setCustomNumericKeyboard(keyboard_,
                                        std::weak_ptr<NumericKeyboardDoneKeyHandler>(self));
    cpfInput_->setDelegate(std::weak_ptr<InputDelegate>(self));

    ViewConstrainer::constrainViewToTopOf(titleLabel_, *this,
                                          Margin::FullScreen::verticalVeryLarge());
    ViewConstrainer::constrainViewBelow(bodyLabel_, *titleLabel_, Margin::verticalSmall(), *this);
    ViewConstrainer::constrainViewBelow(cpfInput_, *bodyLabel_, Margin::Reduced::verticalLarge(),
                                        *this);
    ViewConstrainer::constrainViewBelow(loading_, *cpfInput_, Margin::Reduced::verticalNormal(),
                                        *this);
    // Hidden means that no CPF has been sent yet; the sending method reads this very flag, so a
    // line left visible here would block the first send.
    loading_->setHidden(true);

    titleLabel_->setText(viewConfiguration.title());
    bodyLabel_->setAttributedText(viewConfiguration.body());
    bodyLabel_->setNumberOfLines(0);
    keyboard_->setDoneEnabled(false);
}

void ResetInputVerificationViewReduced::userDidInputVerificationInfo() {
    // The CPF is on its way (or through) while the status line shows.
    if (!loading_->isHidden())
        return;
    const auto cpf = cpfInput_->textField()->text();
    if (cpf.empty())
        return;
    // Without a delegate nothing is sent and no progress appears, since progress is shown only
    // when render is called from outside.
    if (auto delegate = delegate_.lock())
        delegate->userDidInputVerificationInfo(cpf);
}

void ResetInputVerificationViewReduced::inputValidationStatusChanged(BasicInput& /*input*/,
                                                                     bool isValid) {
    keyboard_->setDoneEnabled(isValid);
    // Typing the last digit of a valid CPF turns false into true and sends at once. A further
    // report of true sends nothing, so after an error the user retries with the done key, or by
    // editing the CPF to invalid and back.
    const bool becameValid = isValid && !wasValid_;
    wasValid_ = isValid;
    if (becameValid)
        userDidInputVerificationInfo();
}

void ResetInputVerificationViewReduced::doneKeyPressed() {
    userDidInputVerificationInfo();
}

void ResetInputVerificationViewReduced::render(const ResetInputVerificationViewState& state) {
    if (std::holds_alternative<ResetInputVerificationViewState::Submitting>(state)) {
        // Besides showing progress, this closes the sending method to the done key and to new
        // validation reports.
        loading_->setHidden(false);
        loading_->render(StatusView::State::loading());
    } else if (const auto* updating =
                   std::get_if<ResetInputVerificationViewState::Updating>(&state)) {
        loading_->render(StatusView::State::success());
        std::weak_ptr<ResetInputVerificationViewReduced> weak =
            std::static_pointer_cast<ResetInputVerificationViewReduced>(shared_from_this());
        // The completion is copied into the block because the state is only borrowed for this call
        // and may be gone half a second later. The view is held weakly, so the delay does not
        // prolong its life.
        async(*this, 0.5, [weak, completion = updating->completion] {
            if (auto self = weak.lock())
                self->loading_->render(StatusView::State::none());
            // Stands outside the view's check: when the block runs, the flow goes on even if the
            // view has gone. An empty completion is skipped, as calling it would throw.
            if (completion)
                completion();
        });
    } else {
        loading_->render(StatusView::State::none());
    }
}

} // namespace tessaline
