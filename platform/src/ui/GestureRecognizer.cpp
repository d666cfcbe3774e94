/*
 * Holds a recogniser's state and runs its actions when a state worth reporting is set. Disabling
 * passes through the same path, so listeners hear of a gesture that is cut off.
 */
#include "tessaline/platform/ui/GestureRecognizer.hpp"

namespace tessaline::platform::ui {

std::string toString(GestureRecognizer::State state) {
    switch (state) {
    case GestureRecognizer::State::possible:
        return "possible";
    case GestureRecognizer::State::began:
        return "began";
    case GestureRecognizer::State::changed:
        return "changed";
    case GestureRecognizer::State::ended:
        return "ended";
    case GestureRecognizer::State::cancelled:
        return "cancelled";
    case GestureRecognizer::State::failed:
        return "failed";
    }
    return "possible";
}

void GestureRecognizer::setState(State state) {
    if (!enabled_)
        return;
    state_ = state;
    // These two are stored without calling the actions.
    if (state == State::possible || state == State::failed)
        return;
    // An action may drop the last outside reference, so the recogniser is held until the loop
    // ends.
    auto keep = weak_from_this().lock();
    auto actions = actions_; // an action may add or remove others
    for (auto& action : actions)
        action(*this);
}

void GestureRecognizer::setEnabled(bool enabled) {
    // The cancel must come before enabled_ is cleared, since setState ignores a disabled
    // recogniser.
    if (!enabled && (state_ == State::began || state_ == State::changed))
        setState(State::cancelled);
    enabled_ = enabled;
    if (!enabled)
        state_ = State::possible;
}

} // namespace tessaline::platform::ui
