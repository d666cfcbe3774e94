/*
 * Lays out the full-height identity check and decides when the CPF goes to the delegate.
 * Validation reports, button taps and the keyboard's done key all end in one sending method, which
 * refuses while the button shows a status. The delegate answers through render, which drives that
 * same button, so the button's state is both the feedback and the lock against double sends.
 */
#include "screens/reset/ResetInputVerificationViewFull.hpp"

#include "ui/components/ViewConstrainer.hpp"
#include "ui/style/Margin.hpp"

#include <tessaline/platform/ui/Color.hpp>

#include <utility>

namespace tessaline {

std::shared_ptr<ResetInputVerificationViewFull>
ResetInputVerificationViewFull::create(const ViewConfiguration& viewConfiguration,
                                       std::weak_ptr<ResetInputVerificationDelegate> delegate) {
    // Construction takes two steps because setup calls shared_from_this, which works only once a
    // shared_ptr owns the view; the button's target needs that pointer too.
    auto view = std::make_shared<ResetInputVerificationViewFull>(Token{}, viewConfiguration,
                                                                 std::move(delegate));
    view->setup(viewConfiguration);
    view->button_->addTarget(view, &ResetInputVerificationViewFull::userDidInputVerificationInfo);
    return view;
}

ResetInputVerificationViewFull::ResetInputVerificationViewFull(
    Token, const ViewConfiguration& viewConfiguration,
    std::weak_ptr<ResetInputVerificationDelegate> delegate)
    : delegate_(std::move(delegate)), titleLabel_(Label::create(Label::FullScreenStyle::title1)),
      bodyLabel_(Label::create(Label::FullScreenStyle::body)),
      button_(Button::create(Button::Style::primary, viewConfiguration.primaryButtonTitle(),
                             viewConfiguration.primaryButtonLoading(),
                             viewConfiguration.primaryButtonSuccess(), "")),
      cpfInput_(createCPFInput()) {}

void ResetInputVerificationViewFull::setup(const ViewConfiguration& viewConfiguration) {
    auto self = std::static_pointer_cast<ResetInputVerificationViewFull>(shared_from_this());
    setBackgroundColor(platform::ui::Color::white());
    setDoneDelegate(std::weak_ptr<KeyboardAvoiderDelegate>(self));

    ViewConstrainer::constrainViewToTopOf(titleLabel_, *this,
                                          Margin::FullScreen::verticalVeryLarge());
    ViewConstrainer::constrainViewBelow(bodyLabel_, *titleLabel_,
                                        Margin::FullScreen::verticalLarge(), *this);
    ViewConstrainer::constrainViewToBottomOf(button_, *this, Margin::FullScreen::verticalLarge());
    addAvoiderSubview(cpfInput_);
    constrainRespondersContainer(*bodyLabel_, button_.get(),
                                 Margin::FullScreen::verticalVeryLarge(),
                                 Margin::FullScreen::verticalNormal());
    // The field belongs to this view, so it gets the view only weakly; a strong pointer would keep
    // both alive for good.
    cpfInput_->setDelegate(std::weak_ptr<InputDelegate>(self));

    titleLabel_->setText(viewConfiguration.title());
    bodyLabel_->setAttributedText(viewConfiguration.body());
    bodyLabel_->setNumberOfLines(0);
    // Matches the empty field, which is invalid, until a validation report says otherwise.
    button_->setEnabled(false);
}

void ResetInputVerificationViewFull::userDidInputVerificationInfo() {
    if (button_->showsStatus())
        return;
    const auto cpf = cpfInput_->textField()->text();
    if (cpf.empty())
        return;
    hideKeyboard();
    if (auto delegate = delegate_.lock())
        delegate->userDidInputVerificationInfo(cpf);
}

void ResetInputVerificationViewFull::inputValidationStatusChanged(BasicInput& /*input*/,
                                                                  bool isValid) {
    button_->setEnabled(isValid);
    // Only the change from invalid to valid sends. Reports of false, true, true send once, at the
    // second; deleting a digit and typing it again sends once more.
    const bool becameValid = isValid && !wasValid_;
    // Stored before sending, so that a report raised while the keyboard is being hidden does not
    // count as a new change.
    wasValid_ = isValid;
    if (becameValid)
        userDidInputVerificationInfo();
}

bool ResetInputVerificationViewFull::shouldExecuteDoneAction() const {
    return button_->takesTaps();
}

void ResetInputVerificationViewFull::keyboardDoneButtonTapped() {
    userDidInputVerificationInfo();
}

void ResetInputVerificationViewFull::render(const ResetInputVerificationViewState& state) {
    if (std::holds_alternative<ResetInputVerificationViewState::Submitting>(state))
        button_->startLoading();
    else if (const auto* updating = std::get_if<ResetInputVerificationViewState::Updating>(&state))
        button_->stopLoadingWithSuccess(std::nullopt, updating->completion, /*reset=*/true);
    else
        button_->stopLoading();
}

} // namespace tessaline
