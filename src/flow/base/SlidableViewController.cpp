/*
 * Ties a screen's appearance and containment events to its coordinator. Before appearing it sets
 * the bar and swipe-back; after appearing it requests its sheet height and then lets the
 * coordinator's presenter continue. Parent changes are passed on to the Coordenable hooks.
 */
#include "flow/base/SlidableViewController.hpp"

#include "flow/navigation/Coordinator.hpp"
#include "flow/navigation/ViewController+NavBar.hpp"

namespace tessaline {

void SlidableViewController::configNavBar() {
    // Qualified, because the member of the same name hides the free function.
    tessaline::configNavBar(*this, NavBarStyle::pink, std::nullopt);
}

void SlidableViewController::viewWillAppear(bool animated) {
    platform::ui::ViewController::viewWillAppear(animated);
    configNavBar();
    if (auto coordinator = this->coordinator())
        coordinator->configureSwipeBackGesture(enableSwipeBackGesture_);
}

void SlidableViewController::viewDidAppear(bool animated) {
    platform::ui::ViewController::viewDidAppear(animated);
    auto provider = scaleProvider();
    // No provider or no wanted scale leaves the sheet as it is.
    auto scale = provider ? provider->scale() : std::nullopt;
    auto scaler = this->scaler();
    if (scale && scaler) {
        std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
        scaler->changeScaleIfNeeded(*scale, [weak] {
            if (auto self = std::static_pointer_cast<SlidableViewController>(weak.lock()))
                self->viewDidScale();
        });
    }
    // In front: what this screen asked to present meanwhile may go up.
    if (auto coordinator = this->coordinator())
        if (auto presenter = coordinator->sheetPresenter())
            presenter->update();
}

void SlidableViewController::willMove(platform::ui::ViewController* parent) {
    // Keeps the screen alive until both calls return, should the move drop its last owner.
    auto keep = weak_from_this().lock();
    platform::ui::ViewController::willMove(parent);
    coordenableWillMove(parent);
}

void SlidableViewController::didMove(platform::ui::ViewController* parent) {
    auto keep = weak_from_this().lock();
    platform::ui::ViewController::didMove(parent);
    coordenableDidMove(parent);
}

} // namespace tessaline
