#include "platform/ui/ScrollView.hpp"

namespace platform::ui {

void ScrollView::setContentOffset(Point offset, bool animated) {
    lastOffsetChangeAnimated_ = animated;
    Rect bounds = this->bounds();
    bounds.origin = offset;
    setBounds(bounds);
}

} // namespace platform::ui
