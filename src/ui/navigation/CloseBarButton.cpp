#include "ui/navigation/CloseBarButton.hpp"

#include "ui/generated/Asset.hpp"

namespace tessaline {

CloseBarButton::CloseBarButton(std::function<void()> action)
    : BarButtonItem(Asset::icoClose.image(), Style::plain), closeAction_(std::move(action)) {
    // The item is its own target: the action lives and dies with it.
    setAction([this] { buttonTapped(); });
}

void CloseBarButton::buttonTapped() {
    if (closeAction_)
        closeAction_();
}

} // namespace tessaline
