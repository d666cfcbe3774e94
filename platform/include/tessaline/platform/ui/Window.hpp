#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline::platform::ui {

/// The root of what is on screen: views are visible only inside a window.
class TESSALINE_PLATFORM_EXPORT Window : public View {
public:
    using View::View;
    static std::shared_ptr<Window> create(Rect frame) { return std::make_shared<Window>(frame); }
    /// A window let go of while it holds the first responder forgets the responder, unasked
    /// (its views are ending too), and takes the keyboard down.
    ~Window() override;

    /// The front layer: the last subview (the root controller's view, or the container of the
    /// topmost presentation). Touches reach only views inside it.
    View* frontLayer() const;

    /// What a finger lifted over the view does. The touch goes to the deepest view on the way
    /// up from `view` that takes touches; from there up, the first enabled control acts (a field
    /// becomes first responder, any other control sends its touch-up-inside actions; a disabled
    /// one swallows the touch), or else the first view with enabled tap recognisers has them
    /// recognise. Where a control acts, the tap recognisers of its superviews that do not cancel
    /// touches in the view recognise too, just before it; those that do, do not. Answers whether
    /// `view` itself was touched: false when it is hidden, off screen, behind the front layer
    /// or takes no touches. As a real touch at the view's centre would be, the tap is handed
    /// on by any view on the way down whose own hit test sends touches elsewhere (an input
    /// sends them to its field). Recognisers that fire learn the view's centre as the location.
    bool sendTap(View& view);
    /// A tap at a point of the window: delivered to the hit-tested view. Recognisers that fire
    /// learn the point, in their own view's space.
    bool sendTap(Point point);

private:
    friend class View;
    std::weak_ptr<int> pendingLayout_; // alive while a layout pass is queued
};

} // namespace tessaline::platform::ui
