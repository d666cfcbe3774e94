/*
 * Gives up a controller's coordinator when the controller leaves its parent, by asking that
 * coordinator to release the controller, a request that climbs the parent links to whichever
 * ancestor keeps it.
 */
#include "flow/navigation/Coordenable.hpp"

#include "flow/navigation/Coordinator.hpp"

#include <tessaline/platform/ui/NavigationController.hpp>

namespace tessaline {

using platform::ui::GestureRecognizer;
using platform::ui::ViewController;

void Coordenable::coordenableWillMove(ViewController* parent) {
    auto* controller = dynamic_cast<ViewController*>(this);
    if (!controller)
        return;
    if (auto* navigation = controller->navigationController();
        navigation &&
        navigation->interactivePopGestureRecognizer()->state() == GestureRecognizer::State::began)
        return;
    coordenableDidMove(parent);
}

void Coordenable::coordenableDidMove(ViewController* parent) {
    auto* controller = dynamic_cast<ViewController*>(this);
    // A non-null parent means the controller is being placed somewhere, so its coordinator stays.
    if (!controller || parent)
        return;
    if (auto coordinator = this->coordinator(); coordinator && !coordinator->presentedModally())
        coordinator->release(*controller);
}

} // namespace tessaline
