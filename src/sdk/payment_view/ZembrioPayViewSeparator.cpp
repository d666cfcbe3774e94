#include "sdk/payment_view/ZembrioPayViewSeparator.hpp"

#include <tessaline/platform/ui/Color.hpp>
#include <tessaline/platform/ui/LayoutConstraint.hpp>

namespace tessaline {

namespace {
// A light grey outside the palette.
constexpr platform::ui::Color kSeparatorGrey{0.87, 0.87, 0.87, 1};
} // namespace

ZembrioPayViewSeparator::ZembrioPayViewSeparator() : separator_(platform::ui::View::create()) {
    setBackgroundColor(kSeparatorGrey);
    addSubview(separator_);
    // The inner view only fixes the height; the line's grey is this view's own.
    auto constraints = platform::ui::layout::edges(*separator_, *this);
    constraints.push_back(separator_->heightAnchor().equalToConstant(1));
    platform::ui::layout::activate(std::move(constraints));
}

} // namespace tessaline
