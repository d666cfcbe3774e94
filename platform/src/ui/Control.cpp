/*
 * Keeps a control's enabled, highlighted and selected flags and its actions by event. The setters
 * store a flag and then call stateDidChange(), but only on a real change, so a subclass can redraw
 * there without checking. state() combines the flags afresh on each call, and sendActions() runs
 * what addAction() registered.
 */
#include "tessaline/platform/ui/Control.hpp"

#include <algorithm>

namespace tessaline::platform::ui {

std::string toString(ControlState state) {
    // Normal has no name in the list below and would come out as an empty string.
    if (state == ControlState::normal)
        return "normal";
    std::string text;
    // The comma goes in only before a second or later name, as in "highlighted,selected".
    auto add = [&](ControlState flag, const char* name) {
        if (contains(state, flag))
            text += (text.empty() ? "" : ",") + std::string(name);
    };
    add(ControlState::highlighted, "highlighted");
    add(ControlState::disabled, "disabled");
    add(ControlState::selected, "selected");
    return text;
}

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected)
        return;
    selected_ = selected;
    stateDidChange();
}

ControlState Control::state() const {
    auto state = ControlState::normal;
    if (highlighted_)
        state = state | ControlState::highlighted;
    // The stored flag is the opposite of the state's, so it is inverted here.
    if (!enabled_)
        state = state | ControlState::disabled;
    if (selected_)
        state = state | ControlState::selected;
    return state;
}

// Empty functions are dropped, so sendActions() can call each entry unchecked. Registering the
// same action twice makes it run twice.
void Control::addAction(std::function<void()> action, ControlEvent event) {
    if (action)
        actions_.push_back({event, std::move(action)});
}

void Control::sendActions(ControlEvent event) {
    // Keeps the control alive if an action releases its last other owner.
    auto keep = weak_from_this().lock();
    // Copied first, because an action may register another and so invalidate iterators into
    // actions_. One added this way first runs at the next send.
    std::vector<std::function<void()>> due;
    for (const auto& registration : actions_)
        if (registration.event == event)
            due.push_back(registration.action);
    for (auto& action : due)
        action();
}

std::size_t Control::actionCount(ControlEvent event) const {
    return std::size_t(std::count_if(actions_.begin(), actions_.end(),
                                     [event](const auto& r) { return r.event == event; }));
}

std::vector<std::string> Control::debugAttributes() const {
    std::vector<std::string> attributes;
    if (!enabled_)
        attributes.push_back("disabled");
    if (highlighted_)
        attributes.push_back("highlighted");
    if (selected_)
        attributes.push_back("selected");
    if (!isUserInteractionEnabled())
        attributes.push_back("no-touch");
    return attributes;
}

} // namespace tessaline::platform::ui
