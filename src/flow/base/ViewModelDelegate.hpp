#pragma once

#include "foundation/step/Step.hpp"

namespace tessaline {

/// How a screen's view model asks its screen to move the flow on. Held weakly.
class ViewModelDelegate {
public:
    virtual ~ViewModelDelegate() = default;

    virtual void viewModelNavigateNext(const Step& next) = 0;
};

} // namespace tessaline
