/*
 * Implements the custom keyboard setter as a no-op that keeps neither argument.
 */
#include "application/common/component/BasicInput.hpp"

namespace tessaline {

void BasicInput::setCustomNumericKeyboard(
    std::shared_ptr<NumericKeyboard> /*keyboard*/,
    std::weak_ptr<NumericKeyboardDoneKeyHandler> /*handler*/) {}

} // namespace tessaline
