/*
 * Scrolls by moving the bounds' origin at once, even when animated, and then reports the change.
 */
#include "tessaline/platform/ui/ScrollView.hpp"

namespace tessaline::platform::ui {

void ScrollView::setContentOffset(Point offset, bool animated) {
    lastOffsetChangeAnimated_ = animated;
    Rect bounds = this->bounds();
    bounds.origin = offset;
    setBounds(bounds);
    contentOffsetDidChange();
}

} // namespace tessaline::platform::ui
