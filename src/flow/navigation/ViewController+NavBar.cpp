/*
 * Gives one screen's navigation item its look and, when the screen sits in a navigation
 * controller, changes that controller's bar too. The bar belongs to the navigation controller and
 * not to the screen, so a look set here stays on it until another call changes it. The arrow put
 * on the left leads through backNavigation() to the coordinator of the screen's flow.
 */
#include "flow/navigation/ViewController+NavBar.hpp"

#include "flow/navigation/Coordinator.hpp"
#include "ui/generated/Asset.hpp"
#include "ui/navigation/ZembrioNavigationView.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/platform/ui/ImageView.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>

namespace tessaline {

using platform::ui::BarButtonItem;
using platform::ui::Color;
using platform::ui::Image;
using platform::ui::ImagePtr;
using platform::ui::ImageView;
using platform::ui::ViewController;

namespace {
// The pink bar's background, loaded once.
const ImagePtr& navImage() {
    // Loaded when the first pink bar inside a navigation controller is styled; later calls hand
    // out the same pointer.
    static const ImagePtr image = Asset::bgNavbar.image();
    return image;
}

platform::ui::ViewPtr logoTitleView() {
    auto titleView = std::make_shared<ZembrioNavigationView>(platform::ui::Rect{0, 0, 200, 44});
    auto logo = ImageView::create(Asset::logoZembrio.image());
    logo->setContentMode(platform::ui::ContentMode::scaleAspectFit);
    // The logo fills the title view's width and runs from 15 to 35 of its 44 points of height, so
    // its centre lies at 25, three points below the view's middle.
    logo->setFrame({0, 15, 200, 20});
    titleView->addSubview(logo);
    return titleView;
}
} // namespace

void configNavBar(ViewController& controller, NavBarStyle style, std::optional<Color> tintColor) {
    auto arrow = Asset::icoArrowBack.image();
    auto backItem = BarButtonItem::create(arrow, BarButtonItem::Style::plain);
    // Weak because the controller's item holds the button and the button holds this action: a
    // strong pointer would close a cycle and keep the screen alive. A tap after the screen has
    // gone does nothing.
    std::weak_ptr<ViewController> target = controller.weak_from_this();
    backItem->setAction([target] {
        if (auto controller = target.lock())
            backNavigation(*controller);
    });

    auto* navigation = controller.navigationController();
    if (navigation) {
        navigation->navigationBar().setBackIndicatorTransitionMaskImage(arrow);
        navigation->navigationBar().setBackIndicatorImage(Image::make());
    }
    auto& item = controller.navigationItem();
    // A left item the screen set itself stays, and the new arrow is then dropped at the end of the
    // call. That is why the tints below go to whatever item is on the left and not just to
    // `backItem`.
    if (!item.leftBarButtonItem())
        item.setLeftBarButtonItem(backItem);

    switch (style) {
    case NavBarStyle::translucent:
        backItem->setTintColor(tintColor.value_or(Palette::greyish()));
        if (navigation) {
            auto& bar = navigation->navigationBar();
            bar.setBackgroundImage(Image::make());
            bar.setShadowImage(Image::make());
            bar.setTranslucent(true);
        }
        // Takes away the logo if the same controller had the pink look before.
        item.setTitleView(nullptr);
        if (const auto& left = item.leftBarButtonItem())
            left->setTintColor(tintColor.value_or(Palette::greyish()));
        // Without a given tint the right item gets another colour than the left one in this style;
        // in the pink style both are white.
        if (const auto& right = item.rightBarButtonItem())
            right->setTintColor(tintColor.value_or(Palette::cerise()));
        break;
    case NavBarStyle::pink:
        backItem->setTintColor(tintColor.value_or(Color::white()));
        if (navigation) {
            auto& bar = navigation->navigationBar();
            bar.setBackgroundImage(navImage());
            bar.setTranslucent(false);
        }
        item.setTitleView(logoTitleView());
        if (const auto& left = item.leftBarButtonItem())
            left->setTintColor(tintColor.value_or(Color::white()));
        if (const auto& right = item.rightBarButtonItem())
            right->setTintColor(tintColor.value_or(Color::white()));
        break;
    }
}

void backNavigation(ViewController& controller) {
    if (auto coordinator = coordinatorOf(controller))
        coordinator->back();
}

} // namespace tessaline
