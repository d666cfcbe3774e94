/*
 * Places a view by adding it to a container and then tying its anchors to that container or to a
 * sibling. The plain overloads use addSubview; the avoider overloads use addAvoiderSubview and
 * measure from contentView(), so a view's superview need not be the view it is constrained to. A
 * form is built piece by piece: a sibling has to be in the container before another view is tied
 * to it.
 */
#include "ui/components/ViewConstrainer.hpp"

#include "ui/style/Margin.hpp"

#include <tessaline/platform/ui/LayoutConstraint.hpp>

namespace tessaline {

using platform::ui::View;
using platform::ui::ViewPtr;
namespace layout = platform::ui::layout;

void ViewConstrainer::constrainViewToTopOf(ViewPtr view, View& parent, double margin) {
    // The reference is taken first because the move below gives `view` away; `view` must not be
    // null.
    View& placed = *view;
    parent.addSubview(std::move(view));
    layout::activate({
        placed.topAnchor().equalTo(parent.topAnchor(), margin),
        placed.leftAnchor().equalTo(parent.leftAnchor(), Margin::horizontal()),
        placed.rightAnchor().equalTo(parent.rightAnchor(), -Margin::horizontal()),
    });
}

void ViewConstrainer::constrainViewToTopOf(ViewPtr view, KeyboardAvoider& parent, double margin) {
    View& placed = *view;
    View& content = *parent.contentView();
    parent.addAvoiderSubview(std::move(view));
    layout::activate({
        placed.topAnchor().equalTo(content.topAnchor(), margin),
        placed.leftAnchor().equalTo(content.leftAnchor()),
        placed.rightAnchor().equalTo(content.rightAnchor()),
    });
}

namespace {

// Shared by both constrainViewBelow overloads, which differ only in how they add the view
// beforehand.
void constrainBelow(View& placed, View& sibling, double margin) {
    layout::activate({
        placed.topAnchor().equalTo(sibling.bottomAnchor(), margin),
        placed.leftAnchor().equalTo(sibling.leftAnchor()),
        placed.rightAnchor().equalTo(sibling.rightAnchor()),
    });
}

} // namespace

void ViewConstrainer::constrainViewBelow(ViewPtr view, View& sibling, double margin,
                                         View& container) {
    View& placed = *view;
    container.addSubview(std::move(view));
    constrainBelow(placed, sibling, margin);
}

void ViewConstrainer::constrainViewBelow(ViewPtr view, View& sibling, double margin,
                                         KeyboardAvoider& container) {
    View& placed = *view;
    container.addAvoiderSubview(std::move(view));
    constrainBelow(placed, sibling, margin);
}

void ViewConstrainer::constrainViewAbove(ViewPtr view, View& sibling, double margin,
                                         KeyboardAvoider& container) {
    View& placed = *view;
    container.addAvoiderSubview(std::move(view));
    // With the sibling's top at 200 and a margin of 10, the view's bottom lands at 190.
    layout::activate({
        placed.bottomAnchor().equalTo(sibling.topAnchor(), -margin),
        placed.leftAnchor().equalTo(sibling.leftAnchor()),
        placed.rightAnchor().equalTo(sibling.rightAnchor()),
    });
}

void ViewConstrainer::constrainViewToBottomOf(ViewPtr view, KeyboardAvoider& parent,
                                              double margin) {
    View& placed = *view;
    View& content = *parent.contentView();
    parent.addAvoiderSubview(std::move(view));
    // The bottom is a limit, not an equality: in content 600 high with a margin of 20 it may lie
    // anywhere up to 580, so another constraint has to fix the vertical position.
    layout::activate({
        placed.leftAnchor().equalTo(content.leftAnchor()),
        placed.rightAnchor().equalTo(content.rightAnchor()),
        placed.bottomAnchor().lessThanOrEqualTo(content.bottomAnchor(), -margin),
    });
}

} // namespace tessaline
