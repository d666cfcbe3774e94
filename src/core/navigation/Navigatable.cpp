/*
 * Routes a cancel through the running flow's navigator to its delegate; if either is absent,
 * nothing happens.
 */
#include "core/navigation/Navigatable.hpp"

#include "core/Core.hpp"
#include "core/navigation/StepNavigator.hpp"

namespace tessaline {

void Navigatable::cancel() {
    if (auto navigator = Core::navigator())
        if (auto delegate = navigator->delegate())
            delegate->cancel();
}

} // namespace tessaline
