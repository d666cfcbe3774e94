#pragma once

#include "ui/components/BasicInput.hpp"
#include "ui/components/InputMaskEditor.hpp"
#include "ui/components/InputValidationView.hpp"
#include "ui/components/NumericKeyboard.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/StackView.hpp>
#include <tessaline/platform/ui/TextField.hpp>

#include <memory>
#include <optional>
#include <string>

namespace tessaline {

/// The kit's standard form field: a rounded 56-point box with a name label over the typed text
/// and the ok/error icon at its right end, and a hint line below while editing. Each keystroke
/// goes through the optional mask; every change is validated and reported, value and validity,
/// to the delegate (held weakly). Its look follows editing: idle, editing, invalid, and the
/// grey of not editable. The kit's keypad can stand in for the system keyboard; its done key
/// goes to the handler (held weakly). A touch anywhere on the input focuses its field.
///
/// Made by `create`, which links the input to its field, icon and keypad once it is shared.
/// The end-of-editing report comes 0.5 s after the field stops editing and keeps the input
/// alive until then. Main thread only.
class InputView : public BasicInput,
                  public platform::ui::TextFieldDelegate,
                  public InputValidationViewDelegate,
                  public NumericKeyboardDelegate {
public:
    static constexpr double boxHeight = 56;

    static std::shared_ptr<InputView> create(std::optional<std::string> name,
                                             std::optional<std::string> hint, bool allowsEmpty);

    // Input.
    /// Stores the validator and validates the current text with it.
    void setValidator(ValidatorPtr validator) override;
    /// The field's text.
    std::optional<std::string> text() const override;
    /// No text is ignored. A text goes through the mask as a whole (a text the mask refuses
    /// empties the field), then the change is reported.
    void setText(std::optional<std::string> text) override;
    /// Enables or disables the field; not editable greys the input out, editable again restores
    /// the white box and reruns the change reaction.
    void setEditable(bool editable) override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    /// Makes `handler` the done key's handler and the keypad (a new one when none is given) the
    /// field's input view, reporting to this input.
    void setCustomNumericKeyboard(std::shared_ptr<NumericKeyboard> keyboard,
                                  std::weak_ptr<NumericKeyboardDoneKeyHandler> handler) override;

    const std::optional<InputMaskEditor>& maskEditor() const { return maskEditor_; }
    void setMaskEditor(std::optional<InputMaskEditor> mask) { maskEditor_ = std::move(mask); }
    bool allowsEmpty() const { return allowsEmpty_; }
    /// Whether the last typed edit inserted characters (false when it only deleted).
    bool isAddingCharacters() const { return isAddingCharacters_; }
    const std::optional<std::string>& placeholder() const { return placeholder_; }
    /// A text becomes the field's placeholder in greyish, 13 points; none leaves it as it was.
    void setPlaceholder(std::optional<std::string> placeholder);

    // The parts, for owners that style them and for tests.
    const platform::ui::ViewPtr& margin() const { return margin_; }
    const platform::ui::ViewPtr& background() const { return background_; }
    const InputValidationViewPtr& validationView() const { return validationView_; }
    const platform::ui::StackViewPtr& mainStack() const { return mainStack_; }
    const platform::ui::StackViewPtr& stack() const { return stack_; }
    const std::shared_ptr<Label>& inputName() const { return inputName_; }
    const std::shared_ptr<Label>& inputHint() const { return inputHint_; }
    const platform::ui::ViewPtr& hintContainer() const { return hintContainer_; }

    /// Validates with the input's own `allowsEmpty` and validator, stores the result and
    /// reports it, every time.
    void validate(const std::string& text, bool allowsEmpty, const ValidatorPtr& validator);
    /// Shows the last validation: the idle look with the ok icon, or the invalid look with the
    /// error icon.
    void updateValidationView();
    void setTextNotEditingStyle();
    void setTextEditingStyle();
    void setTextFieldInvalidStyle();
    /// The reaction to any change of the text: report it, restyle, validate.
    virtual void textFieldChanged();
    /// Empties the field and reacts to the change.
    void clearAll();

    // The field's delegate.
    bool implements(Operation operation) const override;
    bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::UTF16Range range,
                                         const std::string& replacement) override;
    void textFieldDidBeginEditing(platform::ui::TextField& field) override;
    void textFieldDidEndEditing(platform::ui::TextField& field) override;

    // The icon's delegate: empties the field.
    void didTapValidationError() override;

    // The keypad's delegate.
    void numericKeyPressed(int value) override;
    void backspaceKeyPressed() override;
    void doneKeyPressed() override;

    /// Any touch on the input goes to its field.
    platform::ui::ViewPtr hitTest(platform::ui::Point point) override;
    void layoutSubviews() override;

    InputView(std::optional<std::string> name, std::optional<std::string> hint, bool allowsEmpty);

protected:
    /// Links the input to its field, icon and events and validates; once, from `create`, when
    /// the input is shared. A subclass's create calls its own override, which calls this first.
    virtual void setup();

    /// The platform's own hit test of the input, with every hit handed to the field except one
    /// on or inside `control`, which takes its own touch.
    platform::ui::ViewPtr hitTestExempting(platform::ui::Point point,
                                           const platform::ui::ViewPtr& control);

private:
    std::optional<std::string> applyingMask(const std::string& text) const;
    /// Shows the hint line when the hint has a text.
    void showHintIfAny();

    std::optional<InputMaskEditor> maskEditor_;
    bool allowsEmpty_;
    bool isAddingCharacters_ = true;
    platform::ui::ViewPtr margin_;
    platform::ui::ViewPtr background_;
    std::optional<std::string> placeholder_;
    InputValidationViewPtr validationView_;
    platform::ui::StackViewPtr mainStack_;
    platform::ui::StackViewPtr stack_;
    std::shared_ptr<Label> inputName_;
    std::shared_ptr<Label> inputHint_;
    platform::ui::ViewPtr hintContainer_;
};

using InputViewPtr = std::shared_ptr<InputView>;

} // namespace tessaline
