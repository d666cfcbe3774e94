#include "core/navigation/StepNavigator.hpp"

#include "core/navigation/SlidableNavigationController.hpp"

namespace tessaline {

StepNavigator::StepNavigator(std::weak_ptr<NavigationDelegate> delegate,
                             std::shared_ptr<Injector> injector)
    : navigationCoordinator_(NavigationCoordinator::create(SlidableNavigationController::create())),
      injector_(std::move(injector)), delegate_(std::move(delegate)) {}

StepNavigator::~StepNavigator() {
    navigationCoordinator_->popToRoot(false);
}

void StepNavigator::navigate(const Step& /*step*/, std::shared_ptr<Navigatable> /*from*/,
                             bool /*animated*/) {
    // Steps are routed once the flow's handlers and screens exist; until then none is followed.
}

} // namespace tessaline
