#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/ui/BarButtonItem.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>
#include <vector>

namespace tessaline::platform::ui {

enum class BarStyle { defaultStyle, black };

/// A bar of items, such as the one above a keyboard. Its tint colour (View's) tints the items
/// that have none of their own.
class TESSALINE_PLATFORM_EXPORT Toolbar : public View {
public:
    using View::View;
    static std::shared_ptr<Toolbar> create(Rect frame = {}) {
        return std::make_shared<Toolbar>(frame);
    }

    /// The standard height of a bar.
    static constexpr double height = 44;

    const std::vector<BarButtonItemPtr>& items() const { return items_; }
    void setItems(std::vector<BarButtonItemPtr> items) { items_ = std::move(items); }
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style) { barStyle_ = style; }

    /// As wide as the screen and `height` high.
    void sizeToFit();

    /// The items' descriptions, flexible spaces left out.
    std::vector<std::string> debugAttributes() const override;

private:
    std::vector<BarButtonItemPtr> items_;
    BarStyle barStyle_ = BarStyle::defaultStyle;
};

using ToolbarPtr = std::shared_ptr<Toolbar>;

} // namespace tessaline::platform::ui
