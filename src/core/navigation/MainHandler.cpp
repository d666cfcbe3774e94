/*
 * Supplies one process-wide main handler, which shared() builds on its first call and returns from
 * then on.
 */
#include "core/navigation/MainHandler.hpp"

namespace tessaline {

MainHandler& MainHandler::shared() {
    static MainHandler handler;
    return handler;
}

void MainHandler::main(const Step&, std::shared_ptr<Navigatable>, const std::shared_ptr<Injector>&,
                       std::shared_ptr<NavigationDelegate>) {}

} // namespace tessaline
