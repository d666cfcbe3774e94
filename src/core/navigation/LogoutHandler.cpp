/*
 * Supplies one process-wide logout handler, built on the first call to shared() and reused
 * afterwards.
 */
#include "core/navigation/LogoutHandler.hpp"

namespace tessaline {

LogoutHandler& LogoutHandler::shared() {
    static LogoutHandler handler;
    return handler;
}

void LogoutHandler::logout(const Step&, std::shared_ptr<NavigationDelegate>,
                           const std::shared_ptr<Injector>&) {}

} // namespace tessaline
