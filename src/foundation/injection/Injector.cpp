/*
 * Keeps dependencies in a type-erased map keyed by their registered type.
 */
#include "foundation/injection/Injector.hpp"

#include <memory>

namespace tessaline {

void DependencyInjector::registerAny(std::type_index type, std::any value) {
    dependencies_.insert_or_assign(type, std::move(value));
}

// Returns a copy; the empty one for an unknown type fails the cast in `resolve`, which then
// answers none.
std::any DependencyInjector::resolveAny(std::type_index type) const {
    auto it = dependencies_.find(type);
    return it == dependencies_.end() ? std::any() : it->second;
}

ErrorPtr InjectionError::dependencyNotRegistered() {
    return std::make_shared<InjectionError>(Kind::dependencyNotRegistered);
}

std::string InjectionError::description() const {
    return "dependencyNotRegistered";
}

} // namespace tessaline
