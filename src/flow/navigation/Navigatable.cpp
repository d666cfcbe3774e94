#include "flow/navigation/Navigatable.hpp"

#include "flow/core/Core.hpp"
#include "flow/navigation/StepNavigator.hpp"

namespace tessaline {

void Navigatable::cancel() {
    if (auto navigator = Core::navigator())
        if (auto delegate = navigator->delegate())
            delegate->cancel();
}

} // namespace tessaline
