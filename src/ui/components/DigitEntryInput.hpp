#pragma once

#include "ui/components/BasicInput.hpp"
#include "ui/components/NumericKeyboard.hpp"

#include <tessaline/platform/ui/TextField.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::detail {

/// What the digit-by-digit inputs share: a fixed number of places, the digits entered into them
/// in order, and a hidden one-point secure field that carries the focus, so that the system
/// keyboard's decimal pad or the kit's keypad drives the places. Every entry and deletion
/// reports the new text, then revalidates and reports the validity (false without a
/// validator), also when nothing else changed. A tap anywhere on the input focuses the field.
///
/// Subclasses show a place as entered or empty; they are made by their own `create`, which
/// calls `link()` once the input is shared. The owner and the done-key handler are held
/// weakly. Main thread only.
class DigitEntryInput : public BasicInput,
                        public platform::ui::TextFieldDelegate,
                        public NumericKeyboardDelegate {
public:
    std::size_t numberOfDigits() const { return numberOfDigits_; }
    /// The entered digits, in entry order.
    const std::vector<int>& digits() const { return digits_; }

    /// The digits joined, leading zeros kept; the empty text while none is entered.
    std::optional<std::string> text() const override;
    /// Has no effect: only typing enters digits.
    void setText(std::optional<std::string> text) override;

    /// Enters the digit in the next place, reports and revalidates; nothing at all once every
    /// place is taken.
    void setDigit(int value);
    /// Takes the last digit out, reports and revalidates; nothing at all while none is entered.
    void deleteDigit();
    /// Validates the text, stores the result and reports it.
    void changed();
    /// Empties every place and the hidden field's own text; reports nothing and keeps the
    /// validity.
    void clear() override;

    /// Both go to the hidden field; the answer is the field's.
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    /// Makes `handler` take the keypad's done key and, when a keypad is given, makes it report
    /// to this input and stand in for the system keyboard; the field then stops reporting to
    /// the input, so only the keypad changes the digits. Without one the system keyboard stays
    /// and keeps driving them.
    void setCustomNumericKeyboard(std::shared_ptr<NumericKeyboard> keyboard,
                                  std::weak_ptr<NumericKeyboardDoneKeyHandler> handler) override;

    // The keypad's delegate.
    void numericKeyPressed(int value) override { setDigit(value); }
    void backspaceKeyPressed() override { deleteDigit(); }
    /// Passed to the handler while it lives.
    void doneKeyPressed() override;

    // The hidden field's delegate: only the replacement is read. The empty one deletes and
    // answers false; one ASCII digit is entered and answers true (also when every place is
    // taken); several ASCII digits are entered one by one while places remain and answer
    // false; anything else is refused whole.
    bool implements(Operation operation) const override;
    bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::UTF16Range range,
                                         const std::string& replacement) override;

protected:
    /// Makes the hidden field.
    explicit DigitEntryInput(std::size_t numberOfDigits);

    /// Takes taps and the field's edits; once, from the subclass's `create`.
    void link();

    /// Shows the place as holding the digit.
    virtual void showDigit(std::size_t index, int value) = 0;
    /// Shows the place as empty.
    virtual void hideDigit(std::size_t index) = 0;

private:
    std::size_t numberOfDigits_;
    std::vector<int> digits_;
};

} // namespace tessaline::detail
