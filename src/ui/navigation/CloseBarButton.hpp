#pragma once

#include <tessaline/platform/ui/BarButtonItem.hpp>

#include <functional>
#include <memory>

namespace tessaline {

/// The close control of a screen without a way back: the close image, running its action.
class CloseBarButton : public platform::ui::BarButtonItem {
public:
    explicit CloseBarButton(std::function<void()> action);
    static std::shared_ptr<CloseBarButton> create(std::function<void()> action) {
        return std::make_shared<CloseBarButton>(std::move(action));
    }

    const std::function<void()>& closeAction() const { return closeAction_; }
    /// Runs the close action, when there is one.
    void buttonTapped();

private:
    std::function<void()> closeAction_;
};

} // namespace tessaline
