#include "platform/ui/ScrollView.hpp"

namespace platform::ui {

void ScrollView::setContentOffset(Point offset, bool /*animated*/) {
    // The move is not drawn, so an animated one lands at once.
    Rect bounds = this->bounds();
    bounds.origin = offset;
    setBounds(bounds);
}

} // namespace platform::ui
