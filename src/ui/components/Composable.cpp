/*
 * Gathers component views into one form and reduces their separate validities to a single answer.
 * `compose` makes the form the delegate of each view and keeps its component; later, each validity
 * report enters through `validationChanged`, which has the whole list evaluated again.
 */
#include "ui/components/Composable.hpp"

#include "ui/components/KeyboardAvoider.hpp"

#include <tessaline/platform/Process.hpp>

#include <algorithm>

namespace tessaline {

void Composable::compose(const std::vector<std::shared_ptr<ComponentView>>& views) {
    // A cross cast: the avoider is another base of the same form object, not a base of this class,
    // so only a runtime cast can reach it.
    auto* avoider = dynamic_cast<KeyboardAvoider*>(this);
    if (!avoider)
        platform::fatal("Only a keyboard avoider composes a form");
    // The views hold the form weakly, so it must already be shared.
    auto self = std::dynamic_pointer_cast<Composable>(avoider->weak_from_this().lock());
    if (!self)
        platform::fatal("A form composes once it is shared");
    const std::weak_ptr<ComponentViewDelegate> delegate = self;
    for (const auto& view : views) {
        view->setDelegate(delegate);
        avoider->addAvoiderSubview(view);
        components_.push_back(view->component());
    }
}

void Composable::validationStatusChanged() {
    auto delegate = composableDelegate_.lock();
    if (!delegate)
        return;
    // An unreported component counts as false: reports of true, true and none give false, and the
    // form turns valid only once the third reports true.
    const bool valid = std::ranges::all_of(components_, [](const ComponentPtr& component) {
        return component->isValid().value_or(false);
    });
    delegate->validationStatusChangedValid(valid);
}

void Composable::validationChanged(ComponentView& view) {
    // Locked here and again in the next call, so a delegate released or replaced during the first
    // callback is handled.
    if (auto delegate = composableDelegate_.lock())
        delegate->validationStatusChangedFor(view);
    validationStatusChanged();
}

void Composable::configure(InputView& input, std::string placeholder, bool autocapitalized,
                           platform::ui::KeyboardType keyboard,
                           platform::ui::TextAutocorrectionType autocorrection,
                           std::optional<InputMaskEditor> maskEditor, ValidatorPtr validator) {
    input.setPlaceholder(std::move(placeholder));
    input.setValidator(std::move(validator));
    input.setMaskEditor(std::move(maskEditor));
    const auto& field = input.textField();
    field->setAutocapitalizationType(autocapitalized
                                         ? platform::ui::TextAutocapitalizationType::words
                                         : platform::ui::TextAutocapitalizationType::none);
    field->setKeyboardType(keyboard);
    field->setAutocorrectionType(autocorrection);
}

} // namespace tessaline
