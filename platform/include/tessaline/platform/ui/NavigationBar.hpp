#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/ui/BarButtonItem.hpp>
#include <tessaline/platform/ui/Image.hpp>
#include <tessaline/platform/ui/View.hpp>

namespace tessaline::platform::ui {

class NavigationController;

/// The bar of a navigation controller: it shows the top controller's navigation item and, when
/// that item has no left item, a back control for the item below.
class TESSALINE_PLATFORM_EXPORT NavigationBar : public View {
public:
    explicit NavigationBar(NavigationController* owner) : owner_(owner) {}

    /// The background image for the default bar metrics.
    const ImagePtr& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(ImagePtr image) { backgroundImage_ = std::move(image); }
    const ImagePtr& shadowImage() const { return shadowImage_; }
    void setShadowImage(ImagePtr image) { shadowImage_ = std::move(image); }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }
    const std::optional<Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> color) { barTintColor_ = color; }
    const ImagePtr& backIndicatorImage() const { return backIndicator_; }
    void setBackIndicatorImage(ImagePtr image) { backIndicator_ = std::move(image); }
    const ImagePtr& backIndicatorTransitionMaskImage() const { return backIndicatorMask_; }
    void setBackIndicatorTransitionMaskImage(ImagePtr image) {
        backIndicatorMask_ = std::move(image);
    }

    /// The navigation item of the top controller, and of the one below it.
    NavigationItem* topItem() const;
    NavigationItem* backItem() const;
    /// Whether the bar shows its own back control (there is an item below, and the top item
    /// neither hides it nor has a left item).
    bool showsBackButton() const;
    /// What the back control does when tapped: asks the navigation controller whether to pop
    /// (navigationBarShouldPop). Answers that decision; false when no back control shows.
    bool tapBackButton();

    std::vector<std::string> debugAttributes() const override;

private:
    friend class NavigationController;
    NavigationController* owner_;
    ImagePtr backgroundImage_;
    ImagePtr shadowImage_;
    bool translucent_ = true;
    std::optional<Color> barTintColor_;
    ImagePtr backIndicator_;
    ImagePtr backIndicatorMask_;
};

} // namespace tessaline::platform::ui
