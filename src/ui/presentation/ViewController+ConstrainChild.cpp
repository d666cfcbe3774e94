/*
 * Builds the edge constraints and activates them in one call; the child's view is dereferenced, so
 * it must exist.
 */
#include "ui/presentation/ViewController+ConstrainChild.hpp"

namespace tessaline {

void constrainChild(platform::ui::ViewController& /*controller*/,
                    platform::ui::ViewController& child, platform::ui::View& view) {
    platform::ui::layout::activate(platform::ui::layout::edges(*child.view(), view));
}

} // namespace tessaline
