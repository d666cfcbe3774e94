/*
 * Forwards requests to whatever navigator Core::navigator() returns at the time of the call,
 * reading no state of the object itself. Steps and pops go to that navigator, while cancel, finish
 * and abort go to its delegate. If a link is absent the request is dropped silently, so callers
 * get no sign of it.
 */
#include "flow/navigation/Navigatable.hpp"

#include "flow/core/Core.hpp"
#include "flow/navigation/NavigationCoordinator.hpp"
#include "flow/navigation/StepNavigator.hpp"

#include <utility>

namespace tessaline {

void Navigatable::cancel() {
    if (auto navigator = Core::navigator())
        if (auto delegate = navigator->delegate())
            delegate->cancel();
}

void Navigatable::navigateInRunningFlow(const Step& step, std::shared_ptr<Navigatable> from,
                                        bool animated) {
    if (auto navigator = Core::navigator())
        navigator->navigate(step, std::move(from), animated);
}

void Navigatable::popLastInRunningFlow() {
    if (auto navigator = Core::navigator())
        navigator->navigationCoordinator()->popLast(true);
}

void Navigatable::finishRunningFlow() {
    if (auto navigator = Core::navigator())
        if (auto delegate = navigator->delegate())
            delegate->finish();
}

void Navigatable::abortRunningFlow(ErrorPtr error) {
    if (auto navigator = Core::navigator())
        if (auto delegate = navigator->delegate())
            delegate->abort(std::move(error));
}

} // namespace tessaline
