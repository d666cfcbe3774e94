#pragma once

#include "ui/components/InputView.hpp"

#include <tessaline/platform/ui/Button.hpp>

#include <memory>
#include <optional>
#include <string>

namespace tessaline {

/// A labelled input whose text is masked, with a text button in its row (between the name
/// column and the validation icon) that shows or masks it again. The field is masked from
/// creation; `isSecure()` reads none, and the button has no title, until the first layout pass,
/// which makes it true. A touch on the button reaches the button; anywhere else on the input it
/// focuses the field.
///
/// Made by `create`; the button holds the input weakly. Main thread only.
class HiddenTextInput : public InputView {
public:
    static std::shared_ptr<HiddenTextInput>
    create(std::optional<std::string> name, std::optional<std::string> hint, bool allowsEmpty);

    const platform::ui::ButtonPtr& showButton() const { return showButton_; }

    /// Whether the text is masked; none until the first layout pass.
    std::optional<bool> isSecure() const { return isSecure_; }
    /// Masks the field exactly when true, and titles the button with what a tap would do.
    void setSecure(std::optional<bool> secure);

    /// The button's action: inside a 0.3 s animation, masks a shown text or shows a masked one
    /// (none counts as masked).
    void didTapShowButton();

    /// The button for a touch on it, the field for any other touch on the input.
    platform::ui::ViewPtr hitTest(platform::ui::Point point) override;
    /// The first pass masks the text, if nothing did before.
    void layoutSubviews() override;

    HiddenTextInput(std::optional<std::string> name, std::optional<std::string> hint,
                    bool allowsEmpty);

protected:
    /// The labelled input's links, then the button in the row.
    void setup() override;

private:
    platform::ui::ButtonPtr showButton_;
    std::optional<bool> isSecure_;
};

using HiddenTextInputPtr = std::shared_ptr<HiddenTextInput>;

} // namespace tessaline
