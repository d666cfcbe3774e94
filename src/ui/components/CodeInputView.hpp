#pragma once

#include "ui/components/DigitEntryInput.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/StackView.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <cstddef>
#include <memory>
#include <vector>

namespace tessaline {

/// A short numeric code typed one digit at a time: a row of boxes, each showing its digit above
/// a thin grey rule, with the system keyboard's decimal pad or the kit's keypad behind a hidden
/// field. Its text is the entered digits joined. The SMS-code screens use six boxes.
///
/// Made by `create`. Main thread only.
class CodeInputView : public detail::DigitEntryInput {
    struct Token {};

public:
    static constexpr double height = 57;

    /// One box: the digit, 24 points, above a one-point rule.
    class DigitView : public platform::ui::View {
    public:
        DigitView();

        const platform::ui::ViewPtr& line() const { return line_; }
        const std::shared_ptr<Label>& digitLabel() const { return digitLabel_; }

    private:
        platform::ui::ViewPtr line_;
        std::shared_ptr<Label> digitLabel_;
    };

    /// An input with `numberOfDigits` boxes (zero or more), focusing its field on any tap.
    static std::shared_ptr<CodeInputView> create(std::size_t numberOfDigits);

    /// The boxes, left to right.
    const std::vector<std::shared_ptr<DigitView>>& digitViews() const { return digitViews_; }
    const platform::ui::StackViewPtr& stackView() const { return stackView_; }
    const platform::ui::StackViewPtr& digitsStack() const { return digitsStack_; }

    CodeInputView(Token, std::size_t numberOfDigits);

protected:
    void showDigit(std::size_t index, int value) override;
    void hideDigit(std::size_t index) override;

private:
    void setup();

    std::vector<std::shared_ptr<DigitView>> digitViews_;
    platform::ui::StackViewPtr stackView_;
    platform::ui::StackViewPtr digitsStack_;
};

using CodeInputViewPtr = std::shared_ptr<CodeInputView>;

} // namespace tessaline
