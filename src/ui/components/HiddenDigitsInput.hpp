#pragma once

#include "ui/components/DigitEntryInput.hpp"
#include "ui/components/Shakeable.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/StackView.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline {

/// A line under the hidden-digits input: a hint, or an error.
class InputMessage {
public:
    enum class Kind { hint, error };

    static InputMessage hint(std::string message) { return {Kind::hint, std::move(message)}; }
    static InputMessage error(std::string message) { return {Kind::error, std::move(message)}; }

    Kind kind() const { return kind_; }
    const std::string& message() const { return message_; }

    bool operator==(const InputMessage&) const = default;

private:
    InputMessage(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

    Kind kind_;
    std::string message_;
};

/// A short numeric secret typed one digit at a time without ever showing it: a row of small
/// circles, one filled per digit entered, and a message line below for a hint or an error,
/// hidden until the first message. The system keyboard's decimal pad or the kit's keypad works
/// behind a hidden secure field. It shakes when the owner refuses the secret. The password
/// screens use four circles.
///
/// Made by `create`. Main thread only.
class HiddenDigitsInput : public detail::DigitEntryInput, public Shakeable {
    struct Token {};

public:
    /// How high the row of circles is.
    enum class Style { small, big };

    /// One circle, 15 points across, centred in its place; the screen dump reads it as
    /// "filled" or "empty", never as a digit.
    class HiddenDigitView : public platform::ui::View {
    public:
        static constexpr double height = 15;

        HiddenDigitView();

        const platform::ui::ViewPtr& digitView() const { return digitView_; }
        /// The border's colour, and the fill while a digit is entered.
        static const platform::ui::Color& fillColor();
        bool isFilled() const;
        void setFilled(bool filled);
        /// Draws the circle's border.
        void applyBorder();

        void layoutSubviews() override;
        std::vector<std::string> debugAttributes() const override;

    private:
        platform::ui::ViewPtr digitView_;
    };

    /// An input with `numberOfDigits` circles (zero or more), its message line hidden.
    static std::shared_ptr<HiddenDigitsInput> create(Style style, std::size_t numberOfDigits);

    /// The row's height for the style: 61 small, 122 big.
    static double rowHeight(Style style);

    /// Shows the message line: a hint in greyishBrown, kept for the next focus; an error in
    /// lipstick; none empties the line in the default colour. Each keeps the stored hint
    /// otherwise.
    void setMessage(std::optional<InputMessage> message);
    /// Hides the line; its text and the stored hint stay.
    void hideMessage();
    /// The last hint shown, if any.
    const std::optional<std::string>& message() const { return message_; }

    /// Shows the stored hint again first, over an error; then focuses the hidden field.
    bool becomeFirstResponder() override;

    Style style() const { return style_; }
    /// The circles, left to right.
    const std::vector<std::shared_ptr<HiddenDigitView>>& digitViews() const { return digitViews_; }
    const std::shared_ptr<Label>& messageLabel() const { return messageLabel_; }
    const platform::ui::ViewPtr& messageContainer() const { return messageContainer_; }
    const platform::ui::StackViewPtr& stackView() const { return stackView_; }
    const platform::ui::StackViewPtr& digitsStack() const { return digitsStack_; }

    /// Draws every circle's border.
    void layoutSubviews() override;

    HiddenDigitsInput(Token, Style style, std::size_t numberOfDigits);

protected:
    void showDigit(std::size_t index, int value) override;
    void hideDigit(std::size_t index) override;

private:
    void setup(Style style);

    Style style_;
    std::vector<std::shared_ptr<HiddenDigitView>> digitViews_;
    std::optional<std::string> message_;
    std::shared_ptr<Label> messageLabel_;
    platform::ui::ViewPtr messageContainer_;
    platform::ui::StackViewPtr stackView_;
    platform::ui::StackViewPtr digitsStack_;
};

using HiddenDigitsInputPtr = std::shared_ptr<HiddenDigitsInput>;

} // namespace tessaline
