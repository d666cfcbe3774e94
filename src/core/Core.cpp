#include "core/Core.hpp"

#include "core/navigation/StepNavigator.hpp"

#include <utility>

namespace tessaline {

namespace {
// Never destroyed: a navigator left at exit must not pop screens while the platform is torn down.
std::shared_ptr<StepNavigator>& slot() {
    static auto* navigator = new std::shared_ptr<StepNavigator>();
    return *navigator;
}
} // namespace

std::shared_ptr<StepNavigator> Core::navigator() {
    return slot();
}

void Core::setNavigator(std::shared_ptr<StepNavigator> navigator) {
    auto replaced = std::exchange(slot(), std::move(navigator));
    replaced.reset();
}

} // namespace tessaline
