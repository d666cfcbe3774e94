/*
 * Supplies what a screen's request needs: a body gathered from its components and a continuation
 * that hands the next step to the delegate.
 */
#include "flow/base/ViewModel.hpp"

#include "ui/components/Component.hpp"

namespace tessaline {

ViewModel::Continuation ViewModel::makeContinuation() const {
    std::weak_ptr<const ViewModel> weakSelf = weak_from_this();
    return [weakSelf](std::optional<Step> step) {
        if (!step)
            return;
        auto self = weakSelf.lock();
        if (!self)
            return;
        // Looked up when the step arrives, so a delegate set after the request was sent still
        // receives it.
        if (auto delegate = self->delegate())
            delegate->viewModelNavigateNext(*step);
    };
}

platform::Json ViewModel::createParam(const std::vector<std::shared_ptr<Component>>& from) {
    auto param = platform::Json::object();
    for (const auto& component : from)
        if (component->value())
            param[component->identifier()] = *component->value();
    return param;
}

} // namespace tessaline
