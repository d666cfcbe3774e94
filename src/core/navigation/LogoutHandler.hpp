#pragma once

#include "core/injection/Injector.hpp"
#include "core/navigation/NavigationDelegate.hpp"
#include "core/step/Step.hpp"

#include <memory>

namespace tessaline {

/// Signs the user out inside a running flow and restarts the flow where the server says.
/// Main thread only.
class LogoutHandler {
public:
    static LogoutHandler& shared();

    void logout(const Step& step, std::shared_ptr<NavigationDelegate> delegate,
                const std::shared_ptr<Injector>& injector);
};

} // namespace tessaline
