/*
 * Builds a labelled text field and sends each change of its text through `textFieldChanged`, which
 * reports the value, adjusts the look and validates. Without a mask the field applies a typed edit
 * itself and its change event leads there; with one, the edit is formatted and written here and
 * the field is told to drop its own. `setText`, `clearAll` and the keypad keys write the text
 * first, then call it directly. Validation stores its verdict at once, but the icon appears only
 * when editing ends. `setup` must follow construction, since the links to the field and icon need
 * a shared owner.
 */
#include "ui/components/InputView.hpp"

#include "ui/components/View+Async.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/platform/TextCharacters.hpp>
#include <tessaline/platform/ui/AttributedString.hpp>
#include <tessaline/platform/ui/Font.hpp>
#include <tessaline/platform/ui/LayoutConstraint.hpp>

#include <utility>

namespace tessaline {

using platform::ui::AttributedString;
using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::Font;
using platform::ui::LayoutAxis;
using platform::ui::StackView;
using platform::ui::TextField;
using platform::ui::View;
using platform::ui::ViewPtr;
namespace layout = platform::ui::layout;

namespace {
// A free function because `BasicInput` takes the field in its constructor, before the members of
// `InputView` exist.
platform::ui::TextFieldPtr makeTextField() {
    auto field = TextField::create();
    field->setTextAlignment(platform::ui::TextAlignment::left);
    field->setTextColor(Palette::greyishBrown());
    field->setFont(Font::systemFont(16));
    return field;
}

platform::ui::StackViewPtr makeStack(LayoutAxis axis, StackView::Distribution distribution,
                                     double spacing) {
    auto stack = StackView::create();
    stack->setAxis(axis);
    stack->setDistribution(distribution);
    stack->setSpacing(spacing);
    return stack;
}
} // namespace

// Builds the view tree only; whatever needs a shared pointer to the input waits for `setup`.
// `mainStack_` holds `margin_` above `hintContainer_`, and `margin_` wraps `background_`, which
// wraps `stack_` with the name and field on the left and the icon on the right.
InputView::InputView(std::optional<std::string> name, std::optional<std::string> hint,
                     bool allowsEmpty)
    : BasicInput(makeTextField()), allowsEmpty_(allowsEmpty), margin_(View::create()),
      background_(View::create()), validationView_(InputValidationView::create()),
      mainStack_(makeStack(LayoutAxis::vertical, StackView::Distribution::fill, 3)),
      stack_(makeStack(LayoutAxis::horizontal, StackView::Distribution::fill, 4)),
      inputName_(Label::create(Label::Style::label)),
      inputHint_(Label::create(Label::Style::smallHint)), hintContainer_(View::create()) {
    stack_->setAlignment(StackView::Alignment::center);
    setBackgroundColor(Color::clear());

    addSubview(mainStack_);
    layout::activate(layout::edges(*mainStack_, *this));

    background_->setBackgroundColor(Color::white());
    margin_->addSubview(background_);
    // The inset of 1 leaves a thin ring of `margin_` showing around `background_`. That ring is
    // the border, so the style methods recolour the border by setting the background of `margin_`.
    layout::activate(layout::edges(*background_, *margin_, 1));
    // With a height of 56, the border takes 1 point and the padding 9 at both top and bottom,
    // which leaves 56 - 2 - 18 = 36 points for the name and the field.
    layout::activate({margin_->heightAnchor().equalToConstant(boxHeight)});
    mainStack_->addArrangedSubview(margin_);

    background_->addSubview(stack_);
    layout::activate({
        stack_->leftAnchor().equalTo(background_->leftAnchor(), 12),
        stack_->rightAnchor().equalTo(background_->rightAnchor(), -12),
        stack_->topAnchor().equalTo(background_->topAnchor(), 9),
        stack_->bottomAnchor().equalTo(background_->bottomAnchor(), -9),
    });

    auto nameAndField =
        makeStack(LayoutAxis::vertical, StackView::Distribution::fillProportionally, 4);
    nameAndField->addArrangedSubview(inputName_);
    nameAndField->addArrangedSubview(textField());
    stack_->addArrangedSubview(nameAndField);

    stack_->addArrangedSubview(validationView_);
    layout::activate({validationView_->centerYAnchor().equalTo(stack_->centerYAnchor())});

    hintContainer_->addSubview(inputHint_);
    layout::activate({
        inputHint_->leftAnchor().equalTo(hintContainer_->leftAnchor(), 12),
        inputHint_->rightAnchor().equalTo(hintContainer_->rightAnchor()),
        inputHint_->topAnchor().equalTo(hintContainer_->topAnchor()),
        inputHint_->bottomAnchor().equalTo(hintContainer_->bottomAnchor()),
    });
    mainStack_->addArrangedSubview(hintContainer_);

    validationView_->setHidden(true);
    // A missing name hides its label, while an empty one keeps the label visible without text. For
    // the hint the two cases are the same, as `showHintIfAny` looks only at the label's text.
    inputName_->setHidden(!name.has_value());
    inputName_->setText(name.value_or(""));
    inputHint_->setText(hint.value_or(""));
    hintContainer_->setHidden(true);
    inputHint_->setHidden(true);
}

std::shared_ptr<InputView> InputView::create(std::optional<std::string> name,
                                             std::optional<std::string> hint, bool allowsEmpty) {
    auto input = std::make_shared<InputView>(std::move(name), std::move(hint), allowsEmpty);
    // Has to come after `make_shared`: `setup` calls `shared_from_this`, which needs an owning
    // shared pointer.
    input->setup();
    return input;
}

void InputView::setup() {
    auto self = std::static_pointer_cast<InputView>(shared_from_this());
    // Weak pointers here and for the field's delegate, so that the parts do not own the input that
    // owns them.
    validationView_->setDelegate(std::weak_ptr<InputValidationViewDelegate>(self));
    textField()->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(self));
    // The member pointer still dispatches virtually, so a subclass's override of
    // `textFieldChanged` receives the event.
    textField()->addTarget(self, &InputView::textFieldChanged, ControlEvent::editingChanged);

    setTextNotEditingStyle();
    // Gives `isValid` a result before the first edit: an empty field counts as valid exactly when
    // `allowsEmpty_` is set.
    validate(textField()->text(), allowsEmpty_, validator());
}

// Input.

void InputView::setValidator(ValidatorPtr validator) {
    BasicInput::setValidator(std::move(validator));
    // The parameter hides the accessor of the same name and has been moved from, so the stored
    // validator is read back through `this`.
    validate(textField()->text(), allowsEmpty_, this->validator());
}

std::optional<std::string> InputView::text() const {
    return textField()->text();
}

void InputView::setText(std::optional<std::string> text) {
    if (!text)
        return;
    // `value_or` turns a refusal by the mask into an empty text, unlike a keypad digit, where a
    // refusal keeps the old text.
    textField()->setText(maskEditor_ ? applyingMask(*text).value_or("") : std::move(*text));
    textFieldChanged();
}

void InputView::setEditable(bool editable) {
    BasicInput::setEditable(editable);
    textField()->setEnabled(editable);
    setUserInteractionEnabled(editable);
    if (editable) {
        background_->setBackgroundColor(Color::white());
        textFieldChanged();
    } else {
        // Only colours change here; the icon and the hint keep the visibility they had.
        textField()->setTextColor(Palette::greyish());
        inputName_->setTextColor(Palette::greyish());
        margin_->setBackgroundColor(Palette::lightGrey());
        background_->setBackgroundColor(Palette::fadedLightGrey());
    }
}

bool InputView::becomeFirstResponder() {
    return textField()->becomeFirstResponder();
}

// The field holds the focus, not this view, so callers that know only the input, such as
// `KeyboardAvoider` on return, reach it through here.
bool InputView::resignFirstResponder() {
    return textField()->resignFirstResponder();
}

void InputView::setCustomNumericKeyboard(std::shared_ptr<NumericKeyboard> keyboard,
                                         std::weak_ptr<NumericKeyboardDoneKeyHandler> handler) {
    setDoneKeyHandler(std::move(handler));
    if (!keyboard)
        keyboard = NumericKeyboard::create();
    auto self = std::static_pointer_cast<InputView>(shared_from_this());
    // Set before the keypad is moved into the field on the next line. From then on its keys arrive
    // in `numericKeyPressed` and `backspaceKeyPressed`, not in `textFieldShouldChangeCharacters`.
    keyboard->setDelegate(std::weak_ptr<NumericKeyboardDelegate>(self));
    textField()->setInputView(std::move(keyboard));
}

void InputView::setPlaceholder(std::optional<std::string> placeholder) {
    placeholder_ = std::move(placeholder);
    if (!placeholder_)
        return;
    textField()->setAttributedPlaceholder(AttributedString(
        *placeholder_, {.font = Font::systemFont(13), .foregroundColor = Palette::greyish()}));
}

// Validation and looks.

void InputView::validate(const std::string& text, bool allowsEmpty, const ValidatorPtr& validator) {
    // An empty text is judged by `allowsEmpty` alone and never reaches the validator; without a
    // validator, other texts pass. Both cases hide the icon, as there is no verdict worth showing.
    bool valid;
    if (text.empty()) {
        valid = allowsEmpty;
        validationView_->setHidden(true);
    } else if (!validator) {
        valid = true;
        validationView_->setHidden(true);
    } else {
        // The icon's visibility is left alone here, so validating on each keystroke does not bring
        // it up; `updateValidationView` does that.
        valid = validator->validate(text);
    }
    // Stored before the report, so a delegate that asks the input from its callback sees the new
    // result.
    setIsValid(valid);
    if (auto delegate = this->delegate())
        delegate->inputValidationStatusChanged(*this, valid);
}

// Uses the stored result and does not validate again, so it relies on each text change having gone
// through `validate`.
void InputView::updateValidationView() {
    const bool valid = isValid();
    if (valid)
        setTextNotEditingStyle();
    else
        setTextFieldInvalidStyle();
    validationView_->setValid(valid);
    // Must stay last: the idle look applied for a valid text hides the icon.
    validationView_->setHidden(false);
}

void InputView::setTextNotEditingStyle() {
    inputName_->setTextColor(Palette::greyishBrown());
    textField()->setTextColor(Palette::greyishBrown());
    margin_->setBackgroundColor(Palette::lightGrey());
    validationView_->setHidden(true);
    hintContainer_->setHidden(true);
    inputHint_->setHidden(true);
}

// Hides the icon because its verdict belongs to the text as it was before this round of editing.
void InputView::setTextEditingStyle() {
    inputName_->setTextColor(Palette::cerise());
    textField()->setTextColor(Palette::greyishBrown());
    margin_->setBackgroundColor(Palette::fadedCerise());
    validationView_->setHidden(true);
    showHintIfAny();
}

void InputView::showHintIfAny() {
    if (inputHint_->text().empty())
        return;
    hintContainer_->setHidden(false);
    inputHint_->setHidden(false);
}

// Leaves the hint alone, so a hint shown during editing stays visible beside the error.
void InputView::setTextFieldInvalidStyle() {
    inputName_->setTextColor(Palette::lipstick());
    textField()->setTextColor(Palette::greyishBrown());
    margin_->setBackgroundColor(Palette::lipstick());
}

void InputView::textFieldChanged() {
    // The owner may let go of the input from its callback.
    auto keep = weak_from_this().lock();
    // A copy, so the value reported and the value validated are the same even if the delegate
    // changes the field in between.
    const std::string text = textField()->text();
    if (auto delegate = this->delegate())
        delegate->inputValueChanged(*this, text);
    // The editing look hides the icon too.
    if (text.empty())
        setTextEditingStyle();
    // Needed for a text that was not typed. For example, `setText("5")` on a fresh input skips
    // both editing-look branches, since the text is not empty and `isAddingCharacters_` starts
    // true; the hint still appears, while the colours stay idle and the icon hidden.
    showHintIfAny();
    validate(text, allowsEmpty_, validator());
    // After a deletion the editing look returns, which also removes an icon still on show.
    if (!isAddingCharacters_)
        setTextEditingStyle();
}

// Writes the empty text directly, without asking the mask.
void InputView::clearAll() {
    textField()->setText("");
    textFieldChanged();
}

// The field's delegate.

bool InputView::implements(Operation operation) const {
    // `KeyboardAvoider` asks this before passing a call on and uses its own default answer for the
    // other operations.
    return operation == Operation::shouldChangeCharacters ||
           operation == Operation::didBeginEditing || operation == Operation::didEndEditing;
}

bool InputView::textFieldShouldChangeCharacters(TextField& /*field*/, platform::UTF16Range range,
                                                const std::string& replacement) {
    // Recorded first because `textFieldChanged` reads it below. Typing over a selection counts as
    // adding, since the replacement is not empty.
    isAddingCharacters_ = !replacement.empty();
    if (!maskEditor_)
        return true;
    // The mask receives the text before the edit together with the range and replacement. If it
    // refuses, the text stays as it was, yet the change reaction still runs.
    if (auto formatted = maskEditor_->apply(textField()->text(), range, replacement))
        textField()->setText(std::move(*formatted));
    textFieldChanged();
    // The field already holds the formatted text; returning true would make it apply the
    // replacement a second time.
    return false;
}

void InputView::textFieldDidBeginEditing(TextField& /*field*/) {
    setTextEditingStyle();
    if (auto delegate = this->delegate())
        delegate->inputDidBeginEditing(*this);
}

void InputView::textFieldDidEndEditing(TextField& /*field*/) {
    // An empty field goes back to idle with no icon, even when empty is not allowed.
    if (textField()->text().empty())
        setTextNotEditingStyle();
    else
        updateValidationView();
    // The report holds the input, so it comes even when the owner let go of it meanwhile.
    auto self = std::static_pointer_cast<InputView>(shared_from_this());
    // The delegate is looked up when the delay has passed, so the one set at that moment gets the
    // report.
    async(*this, 0.5, [self] {
        if (auto delegate = self->delegate())
            delegate->inputDidEndEditing(*self);
    });
}

void InputView::didTapValidationError() {
    clearAll();
}

// The keypad's delegate.

void InputView::numericKeyPressed(int value) {
    // The digit goes at the end wherever the caret is: "12" and key 3 give "123", which the mask
    // then formats as a whole.
    std::string text = textField()->text() + std::to_string(value);
    if (!maskEditor_)
        textField()->setText(std::move(text));
    else if (auto formatted = applyingMask(text))
        textField()->setText(std::move(*formatted));
    textFieldChanged();
}

void InputView::backspaceKeyPressed() {
    const std::string& current = textField()->text();
    if (current.empty())
        return;
    // Splits the text so that one press removes a whole character. Dropping the last byte would
    // break one such as "é", which takes two bytes in UTF-8.
    auto characters = platform::characters(current);
    characters.pop_back();
    std::string text;
    for (const auto& character : characters)
        text += character;
    // When the mask refuses the shortened text, that text is used unformatted, so the key still
    // deletes.
    if (maskEditor_)
        text = applyingMask(text).value_or(text);
    textField()->setText(std::move(text));
    textFieldChanged();
}

void InputView::doneKeyPressed() {
    forwardDoneKey();
}

// Touches and layout.

ViewPtr InputView::hitTest(platform::ui::Point point) {
    return hitTestExempting(point, nullptr);
}

// A miss stays a miss, so touches outside the input are not captured. A hit inside `control`
// returns `control` itself, not the inner view that was hit.
ViewPtr InputView::hitTestExempting(platform::ui::Point point, const ViewPtr& control) {
    auto hit = View::hitTest(point);
    if (!hit)
        return nullptr;
    if (control && hit->isDescendant(*control))
        return control;
    return textField();
}

void InputView::layoutSubviews() {
    BasicInput::layoutSubviews();
    margin_->layer().setCornerRadius(5);
    background_->layer().setCornerRadius(5);
}

// Call only with a mask set, as dereferencing an empty optional is undefined; the callers check
// first. Passing no range and no replacement asks for the whole text to be formatted.
std::optional<std::string> InputView::applyingMask(const std::string& text) const {
    return maskEditor_->apply(text, std::nullopt, std::nullopt);
}

} // namespace tessaline
