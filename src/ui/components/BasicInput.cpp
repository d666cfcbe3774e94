/*
 * Gives inputs without a keypad an empty installer, and relays the done key through a handler
 * locked for the call.
 */
#include "ui/components/BasicInput.hpp"

#include "ui/components/NumericKeyboard.hpp"

namespace tessaline {

void BasicInput::setCustomNumericKeyboard(
    std::shared_ptr<NumericKeyboard> /*keyboard*/,
    std::weak_ptr<NumericKeyboardDoneKeyHandler> /*handler*/) {}

void BasicInput::forwardDoneKey() const {
    if (auto handler = doneKeyHandler_.lock())
        handler->doneKeyPressed();
}

} // namespace tessaline
