/*
 * Builds the new-card form and keeps its button in step with the four inputs. Construction makes
 * the inputs with their masks and validators; setup then lays them out and registers the form as
 * their delegate. From there each validation change recomputes the button and may move the
 * keyboard on, while the button and the keyboard's done key end in the same call to the weakly
 * held delegate.
 */
#include "screens/card/AddCardView.hpp"

#include "ui/components/InputMaskEditor.hpp"
#include "ui/components/ViewConstrainer.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/style/Margin.hpp"
#include "ui/validator/CardValidator.hpp"
#include "ui/validator/DigitCountValidator.hpp"
#include "ui/validator/ExpirationDateValidator.hpp"

#include <tessaline/platform/ui/Color.hpp>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace tessaline {

namespace {

using platform::ui::KeyboardType;

InputMaskEditor digitMask(const char* mask) {
    return InputMaskEditor(mask, platform::UnicodeCharacterSet::decimalDigits(),
                           platform::UnicodeCharacterSet::characters("#"));
}

// Setting the validator validates the empty text: the input starts invalid.
template <class I>
std::shared_ptr<I> digitInput(std::shared_ptr<I> input, const std::string& placeholder,
                              const char* mask, ValidatorPtr validator) {
    input->setPlaceholder(placeholder);
    input->textField()->setKeyboardType(KeyboardType::decimalPad);
    input->setMaskEditor(digitMask(mask));
    input->setValidator(std::move(validator));
    return input;
}

// Unlike the digit inputs, the name gets neither a mask nor a validator of its own; allowsEmpty
// false is the one condition set here.
InputViewPtr nameInput() {
    auto input = InputView::create(Localization::addCardNameInputTitle(), std::nullopt,
                                   /*allowsEmpty=*/false);
    input->setPlaceholder(Localization::addCardNameInputPlaceholder());
    input->textField()->setKeyboardType(KeyboardType::defaultType);
    input->textField()->setAutocapitalizationType(
        platform::ui::TextAutocapitalizationType::allCharacters);
    return input;
}

// Counts digits, not characters, so separators put in by a mask don't matter: "4111 1111 1111
// 1111" has 19 characters but counts as 16.
std::size_t asciiDigits(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

} // namespace

// Works in two phases because setup calls shared_from_this, which throws until a shared_ptr owns
// the view; the constructor therefore can't do that work.
std::shared_ptr<AddCardView> AddCardView::create(std::weak_ptr<AddCardViewDelegate> delegate,
                                                 const ViewConfiguration& viewConfiguration) {
    auto view = std::make_shared<AddCardView>(Token{}, std::move(delegate), viewConfiguration);
    view->setup(viewConfiguration);
    view->button_->addTarget(view, &AddCardView::userDidFinishAddingCard);
    return view;
}

AddCardView::AddCardView(Token, std::weak_ptr<AddCardViewDelegate> delegate,
                         const ViewConfiguration& viewConfiguration)
    : delegate_(std::move(delegate)), titleLabel_(Label::create(Label::FullScreenStyle::title1)),
      bodyLabel_(Label::create(Label::FullScreenStyle::body)),
      cardNumberInput_(digitInput(InputView::create(Localization::addCardNumberInputTitle(),
                                                    std::nullopt, /*allowsEmpty=*/false),
                                  Localization::addCardNumberInputPlaceholder(), Mask::cardNumber,
                                  std::make_shared<CardValidator>())),
      cardNameInput_(nameInput()),
      cardExpirationDateInput_(
          digitInput(InputView::create(Localization::addCardExpirationDateInputTitle(),
                                       std::nullopt, /*allowsEmpty=*/false),
                     Localization::addCardExpirationDateInputPlaceholder(), Mask::cardExpiry,
                     std::make_shared<ExpirationDateValidator>())),
      cardCvvInput_(digitInput(HiddenTextInput::create(Localization::addCardCvvInputTitle(),
                                                       std::nullopt, /*allowsEmpty=*/false),
                               Localization::addCardCvvInputPlaceholder(), Mask::securityCode,
                               std::make_shared<CvvValidator>())),
      button_(Button::create(Button::Style::primary, viewConfiguration.primaryButtonTitle(),
                             viewConfiguration.primaryButtonLoading(),
                             viewConfiguration.primaryButtonSuccess(), "")) {}

void AddCardView::setup(const ViewConfiguration& viewConfiguration) {
    auto self = std::static_pointer_cast<AddCardView>(shared_from_this());
    setBackgroundColor(platform::ui::Color::white());
    setDoneDelegate(std::weak_ptr<KeyboardAvoiderDelegate>(self));

    ViewConstrainer::constrainViewToTopOf(titleLabel_, *this,
                                          Margin::FullScreen::verticalVeryLarge());
    ViewConstrainer::constrainViewBelow(bodyLabel_, *titleLabel_,
                                        Margin::FullScreen::verticalLarge(), *this);
    ViewConstrainer::constrainViewToBottomOf(button_, *this, Margin::FullScreen::verticalLarge());
    // The inputs' container is placed between the body and the button, so both must already be
    // constrained to this view.
    constrainRespondersContainer(*bodyLabel_, button_.get(),
                                 Margin::FullScreen::verticalVeryLarge(),
                                 Margin::FullScreen::verticalNormal());
    // Also the order the keyboard's next key follows.
    for (const InputViewPtr& input : {cardNumberInput_, cardNameInput_, cardExpirationDateInput_,
                                      std::static_pointer_cast<InputView>(cardCvvInput_)})
        addAvoiderSubview(input);

    // The inputs were validated in the constructor, before they had a delegate, so no status
    // change has reached the form yet and the button must be disabled by hand.
    button_->setEnabled(false);
    titleLabel_->setText(viewConfiguration.title());
    bodyLabel_->setNumberOfLines(0);
    bodyLabel_->setAttributedText(viewConfiguration.body());

    // The cast gives the braced list a single element type, which it needs to compile, since the
    // security code input has a more derived pointer type than the other three.
    for (const InputViewPtr& input : {cardNumberInput_, cardNameInput_, cardExpirationDateInput_,
                                      std::static_pointer_cast<InputView>(cardCvvInput_)})
        input->setDelegate(std::weak_ptr<InputDelegate>(self));
}

// Editing ends even when the delegate is already gone; in that case nothing else happens.
void AddCardView::userDidFinishAddingCard() {
    hideKeyboard();
    if (auto delegate = delegate_.lock())
        delegate->userDidFinishAddingCard();
}

// Asks all four inputs instead of relying on isValid, which speaks for the reporting one alone: a
// number turning valid while the name is still empty leaves the button disabled.
void AddCardView::inputValidationStatusChanged(BasicInput& input, bool isValid) {
    button_->setEnabled(cardNumberInput_->isValid() && cardNameInput_->isValid() &&
                        cardExpirationDateInput_->isValid() && cardCvvInput_->isValid());
    // The button had to be updated first, as an input turning invalid must disable it; only a
    // valid input may move the keyboard.
    if (!isValid)
        return;
    if (&input == cardNumberInput_.get()) {
        // A valid number moves on only from 16 digits: with 15 the test 15 > 15 fails and the
        // keyboard stays, so the buyer can type another digit. With 16 it goes to the holder name.
        if (input.validator() && asciiDigits(input.text().value_or("")) > 15) {
            cardNumberInput_->resignFirstResponder();
            cardNameInput_->becomeFirstResponder();
        }
    } else if (&input == cardExpirationDateInput_.get()) {
        cardExpirationDateInput_->resignFirstResponder();
        cardCvvInput_->becomeFirstResponder();
    }
}

bool AddCardView::shouldExecuteDoneAction() const {
    return button_->takesTaps();
}

// Doesn't look at the button itself; that condition lives in shouldExecuteDoneAction.
void AddCardView::keyboardDoneButtonTapped() {
    userDidFinishAddingCard();
}

} // namespace tessaline
