/*
 * Runs a bar item's action if the item is enabled and has one, and describes the item as text,
 * naming its image in preference to its title.
 */
#include "tessaline/platform/ui/BarButtonItem.hpp"

namespace tessaline::platform::ui {

void BarButtonItem::perform() {
    if (!enabled_ || !action_)
        return;
    // Holds the item while the action runs, in case the action drops the last other reference.
    auto keep = weak_from_this().lock();
    auto action = action_; // the action may replace itself
    action();
}

std::string BarButtonItem::description() const {
    std::string text = "BarButtonItem(";
    if (isFlexibleSpace())
        return text + "flexibleSpace)";
    if (image_)
        text += "image=" + (image_->name().empty() ? std::string("(unnamed)") : image_->name());
    else
        text += "\"" + title_ + "\"";
    if (!enabled_)
        text += ", disabled";
    return text + ")";
}

} // namespace tessaline::platform::ui
