/*
 * Extends the labelled input with a button that toggles masking. `setSecure` keeps the flag, the
 * field and the button's title in step, and both the tap and the first layout pass go through it.
 * The flag starts as none, which lets `layoutSubviews` tell the first pass from later ones.
 */
#include "ui/components/HiddenTextInput.hpp"

#include "ui/generated/Localization.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/platform/ui/Font.hpp>

namespace tessaline {

using platform::ui::ControlState;
using platform::ui::LayoutAxis;
using platform::ui::LayoutPriority::defaultHigh;

std::shared_ptr<HiddenTextInput> HiddenTextInput::create(std::optional<std::string> name,
                                                         std::optional<std::string> hint,
                                                         bool allowsEmpty) {
    auto input = std::make_shared<HiddenTextInput>(std::move(name), std::move(hint), allowsEmpty);
    // Must follow `make_shared`: `setup` calls `shared_from_this`, which throws while no shared
    // pointer owns the object.
    input->setup();
    return input;
}

HiddenTextInput::HiddenTextInput(std::optional<std::string> name, std::optional<std::string> hint,
                                 bool allowsEmpty)
    : InputView(std::move(name), std::move(hint), allowsEmpty),
      showButton_(platform::ui::Button::create()) {
    showButton_->titleLabel()->setFont(
        platform::ui::Font::systemFont(11, platform::ui::Font::Weight::semibold));
    showButton_->setTitleColor(Palette::cerise(), ControlState::normal);
    // Masked before anything can be typed or assigned, not only from the first layout pass.
    textField()->setSecureTextEntry(true);
}

void HiddenTextInput::setup() {
    InputView::setup();
    stack()->insertArrangedSubview(showButton_, 1);
    // Keeps the button close to the width of its title, so the row's other views take up the slack
    // or the squeeze.
    showButton_->setContentHuggingPriority(defaultHigh, LayoutAxis::horizontal);
    showButton_->setContentCompressionResistancePriority(defaultHigh, LayoutAxis::horizontal);
    showButton_->setHidden(false);
    showButton_->addTarget(std::static_pointer_cast<HiddenTextInput>(shared_from_this()),
                           &HiddenTextInput::didTapShowButton);
}

void HiddenTextInput::setSecure(std::optional<bool> secure) {
    isSecure_ = secure;
    // None counts as not masked here, and as the flag then reads none, the next layout pass masks
    // the field again.
    const bool masked = secure == true;
    textField()->setSecureTextEntry(masked);
    showButton_->setTitle(masked ? Localization::hiddenTextInputShow()
                                 : Localization::hiddenTextInputHide(),
                          ControlState::normal);
}

void HiddenTextInput::didTapShowButton() {
    // The block holds the input weakly, so it does nothing if the input is gone by the time it
    // runs.
    std::weak_ptr<View> weak = weak_from_this();
    View::animate(0.3, [weak] {
        if (auto self = std::static_pointer_cast<HiddenTextInput>(weak.lock()))
            self->setSecure(!self->isSecure_.value_or(true));
    });
}

platform::ui::ViewPtr HiddenTextInput::hitTest(platform::ui::Point point) {
    return hitTestExempting(point, showButton_);
}

void HiddenTextInput::layoutSubviews() {
    InputView::layoutSubviews();
    // Without this check each layout pass would mask the text again and undo the user's choice to
    // show it.
    if (!isSecure_)
        setSecure(true);
}

} // namespace tessaline
