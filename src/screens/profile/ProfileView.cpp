/*
 * Builds the profile form, ties its three inputs to validation and reports to the delegate when
 * the form is finished. Construction has two stages: the constructor makes the labels, terms and
 * button, then the private setup, run by create, adds the inputs and all wiring that needs a
 * pointer to the finished view. From then on validity drives the button, and a tap, the done key
 * or a completed CPF leads to finishRegistering. The values stay in the inputs and are read from
 * outside through the composed components.
 */
#include "screens/profile/ProfileView.hpp"

#include "ui/components/ComponentView.hpp"
#include "ui/components/InputMaskEditor.hpp"
#include "ui/components/ViewConstrainer.hpp"
#include "ui/formatter/NumberSequenceFormatter.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/style/Margin.hpp"
#include "ui/validator/CPFValidator.hpp"
#include "ui/validator/RegexValidator.hpp"

#include <tessaline/platform/RegularExpression.hpp>
#include <tessaline/platform/UnicodeCharacterSet.hpp>
#include <tessaline/platform/ui/Color.hpp>
#include <tessaline/platform/ui/Keyboard.hpp>

#include <utility>

namespace tessaline {

using platform::ui::KeyboardType;
using platform::ui::TextAutocorrectionType;

namespace {
ValidatorPtr regexValidator(const char* pattern) {
    return std::make_shared<RegexValidator>(platform::RegularExpression::compile(pattern));
}
} // namespace

// The private setup calls shared_from_this, which throws while the constructor is still running,
// so it has to follow make_shared.
std::shared_ptr<ProfileView> ProfileView::create(std::weak_ptr<ProfileDelegate> delegate,
                                                 const ViewConfiguration& viewConfiguration) {
    auto view = std::make_shared<ProfileView>(Token{}, std::move(delegate), viewConfiguration);
    view->setup(viewConfiguration);
    return view;
}

ProfileView::ProfileView(Token, std::weak_ptr<ProfileDelegate> delegate,
                         const ViewConfiguration& viewConfiguration)
    : profileDelegate_(std::move(delegate)),
      titleLabel_(Label::create(Label::FullScreenStyle::title1)),
      bodyLabel_(Label::create(Label::FullScreenStyle::body)),
      termsView_(ProfileTermsFooterView::create()),
      button_(Button::create(Button::Style::primary, viewConfiguration.primaryButtonTitle(),
                             viewConfiguration.primaryButtonLoading(),
                             viewConfiguration.primaryButtonSuccess(), "")) {}

void ProfileView::setup(const ViewConfiguration& viewConfiguration) {
    // The view acts as its own keyboard and validation delegate. Both are passed as weak pointers,
    // so these links do not make the view own itself.
    auto self = std::static_pointer_cast<ProfileView>(shared_from_this());
    setBackgroundColor(platform::ui::Color::white());
    setDoneDelegate(std::weak_ptr<KeyboardAvoiderDelegate>(self));
    setComposableDelegate(std::weak_ptr<ComposableDelegate>(self));

    // Each view is placed against one that is already placed: the body below the title, the button
    // above the terms. The inputs later go between the body and the button.
    ViewConstrainer::constrainViewToTopOf(titleLabel_, *this,
                                          Margin::FullScreen::verticalVeryLarge());
    ViewConstrainer::constrainViewBelow(bodyLabel_, *titleLabel_,
                                        Margin::FullScreen::verticalLarge(), *this);
    ViewConstrainer::constrainViewToBottomOf(termsView_, *this,
                                             Margin::FullScreen::verticalLarge());
    ViewConstrainer::constrainViewAbove(button_, *termsView_, Margin::FullScreen::verticalNormal(),
                                        *this);

    nameInput_ = configureInput(
        InputView::create(Localization::profileNameInputTitle(), std::nullopt, false),
        Localization::profileNameInputPlaceholder(), /*autocapitalized=*/true,
        KeyboardType::defaultType, TextAutocorrectionType::defaultType, std::nullopt,
        regexValidator(RegexPattern::fullName));
    emailInput_ = configureInput(
        InputView::create(Localization::profileEmailInputTitle(), std::nullopt, false),
        Localization::profileEmailInputPlaceholder(), /*autocapitalized=*/false,
        KeyboardType::emailAddress, TextAutocorrectionType::no, std::nullopt,
        regexValidator(RegexPattern::email));
    // Unlike the name and e-mail, which are checked by a pattern and have no mask, the CPF gets a
    // mask editor and a validator of its own.
    cpfInput_ =
        configureInput(InfoDetailInput::create(Localization::profileCpfInputTitle(),
                                               Localization::profileCpfInputDetail()),
                       Localization::profileCpfInputPlaceholder(), /*autocapitalized=*/false,
                       KeyboardType::decimalPad, TextAutocorrectionType::defaultType,
                       InputMaskEditor(Mask::cpf, platform::UnicodeCharacterSet::decimalDigits(),
                                       platform::UnicodeCharacterSet::characters("#")),
                       std::make_shared<CPFValidator>());
    // These identifiers become the keys of the submitted entries, so renaming one changes the
    // request. The CPF alone has a formatter, which makes its value differ from the masked text on
    // screen.
    compose({
        ComponentView::create(nameInput_, Component::create("name")),
        ComponentView::create(emailInput_, Component::create("email")),
        ComponentView::create(cpfInput_,
                              Component::create("cpf", Formatter::type<NumberSequenceFormatter>())),
    });
    constrainRespondersContainer(*bodyLabel_, button_.get(),
                                 Margin::FullScreen::verticalVeryLarge(),
                                 Margin::FullScreen::verticalNormal());

    button_->addTarget(self, &ProfileView::finishRegistering);
    button_->setEnabled(false);
    // The profile delegate is also a terms delegate, so link taps reach it directly without
    // passing through this view.
    termsView_->setDelegate(profileDelegate_);

    titleLabel_->setText(viewConfiguration.title());
    bodyLabel_->setAttributedText(viewConfiguration.body());
    bodyLabel_->setNumberOfLines(0);

    // Comes last, when the inputs are composed and the delegates set, so that the button's
    // starting state can follow the form's actual validity.
    validationStatusChanged();
}

// Without a contact nothing changes, and a field the contact lacks keeps its current text. The
// inputs must already exist, which create ensures.
void ProfileView::setup(const std::optional<Contact>& contact) {
    if (!contact)
        return;
    if (contact->name)
        nameInput_->setText(*contact->name);
    if (contact->email)
        emailInput_->setText(*contact->email);
    // The stored CPF goes through the same formatter as the submitted value; if that returns
    // nothing, the input is left alone.
    if (contact->cpf)
        if (auto digits = NumberSequenceFormatter::formatForTransportation(*contact->cpf))
            cpfInput_->setText(*digits);
}

// The keyboard is dismissed even when the delegate no longer exists.
void ProfileView::finishRegistering() {
    hideKeyboard();
    if (auto delegate = profileDelegate_.lock())
        delegate->userDidFinishRegistering();
}

// The button is enabled first because takesTaps depends on it. That check also stops a second
// finish while the button is busy, and the focus check keeps prefilling or edits elsewhere from
// finishing the form. With name and e-mail valid, typing the last CPF digit finishes it;
// correcting the e-mail last only enables the button.
void ProfileView::validationStatusChangedValid(bool valid) {
    button_->setEnabled(valid);
    if (valid && button_->takesTaps() && cpfInput_->textField()->isFirstResponder())
        finishRegistering();
}

// The done key obeys the same condition as a tap, so it cannot finish a form whose button is
// disabled or loading.
bool ProfileView::shouldExecuteDoneAction() const {
    return button_->takesTaps();
}

} // namespace tessaline
