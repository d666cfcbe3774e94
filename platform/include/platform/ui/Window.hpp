#pragma once

#include <platform/ui/View.hpp>

#include <memory>

namespace platform::ui {

/// The root of what is on screen: views are visible only inside a window.
class Window : public View {
public:
    using View::View;
    static std::shared_ptr<Window> create(Rect frame) { return std::make_shared<Window>(frame); }

private:
    friend class View;
    std::weak_ptr<int> pendingLayout_; // alive while a layout pass is queued
};

} // namespace platform::ui
