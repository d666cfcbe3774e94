#pragma once

#include "screens/welcome/WelcomePhoneViewState.hpp"

namespace tessaline {

/// The welcome back screen's root view.
class WelcomeView {
public:
    virtual ~WelcomeView() = default;
    virtual void render(const WelcomePhoneViewState& state) = 0;
};

} // namespace tessaline
