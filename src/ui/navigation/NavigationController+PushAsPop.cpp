/*
 * Attaches a slide transition to the navigation view's layer; the stack itself is changed by the
 * caller.
 */
#include "ui/navigation/NavigationController+PushAsPop.hpp"

#include <tessaline/platform/ui/Animation.hpp>

namespace tessaline {

using platform::ui::Transition;

void setPushAsPopAnimation(platform::ui::NavigationController& navigationController) {
    auto transition = Transition::create();
    transition->setDuration(0.2);
    transition->setType(Transition::Type::push);
    // Entering from the left, opposite to a usual push, is what makes the change look like going
    // back.
    transition->setSubtype(Transition::Subtype::fromLeft);
    transition->setTimingFunction(platform::ui::TimingFunction::easeInEaseOut);
    transition->setRemovedOnCompletion(true);
    navigationController.view()->layer().addAnimation(transition, "pushViewController");
}

} // namespace tessaline
