#pragma once

#include "ui/components/KeyboardAvoider.hpp"

#include <tessaline/platform/ui/View.hpp>

namespace tessaline {

/// The usual vertical placements of a form's pieces: under the top of the container, below or
/// above a sibling already placed in it, or towards the bottom, full width. Each adds the view
/// to the container first (an avoider decides where: its responders container when the view
/// holds inputs, its content view otherwise), then activates its constraints as one group. The
/// avoider variants constrain against the avoider's content view and add no horizontal margin:
/// its scroll view already keeps `Margin::horizontal()` on both sides. Main thread only.
struct ViewConstrainer {
    /// Top at the parent's top plus `margin`, `Margin::horizontal()` in from both sides.
    static void constrainViewToTopOf(platform::ui::ViewPtr view, platform::ui::View& parent,
                                     double margin);
    /// Top at the content's top plus `margin`, as wide as the content.
    static void constrainViewToTopOf(platform::ui::ViewPtr view, KeyboardAvoider& parent,
                                     double margin);
    /// Top at the sibling's bottom plus `margin`, as wide as the sibling.
    static void constrainViewBelow(platform::ui::ViewPtr view, platform::ui::View& sibling,
                                   double margin, platform::ui::View& container);
    static void constrainViewBelow(platform::ui::ViewPtr view, platform::ui::View& sibling,
                                   double margin, KeyboardAvoider& container);
    /// Bottom at the sibling's top less `margin`, as wide as the sibling.
    static void constrainViewAbove(platform::ui::ViewPtr view, platform::ui::View& sibling,
                                   double margin, KeyboardAvoider& container);
    /// As wide as the content, its bottom at least `margin` above the content's bottom; it does
    /// not by itself set the content's height.
    static void constrainViewToBottomOf(platform::ui::ViewPtr view, KeyboardAvoider& parent,
                                        double margin);
};

} // namespace tessaline
