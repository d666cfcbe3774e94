/*
 * Maps a widget record to the view class that draws it, passing the delegate on to the new cell.
 */
#include "sdk/payment_view/ZembrioPayWidgetCell.hpp"

#include "sdk/payment_view/ZembrioPayButtonWidgetView.hpp"
#include "sdk/payment_view/ZembrioPayCardWidgetView.hpp"
#include "sdk/payment_view/ZembrioPayGenericWidgetView.hpp"
#include "sdk/payment_view/ZembrioPayInstallmentWidgetView.hpp"

namespace tessaline {

// `widget` must not be null, as it is dereferenced at once. A new kind needs its enumerator, a
// record whose type() returns it and a case here; the static casts are unchecked, so a record
// reporting another's kind would be undefined behaviour.
std::shared_ptr<platform::ui::View>
makeWidgetCell(const ZembrioPayWidgetPtr& widget,
               const std::weak_ptr<PaymentWidgetsViewDelegate>& delegate) {
    // Each record reports its own kind, so the casts below always hold.
    switch (widget->type()) {
    case ZembrioPayWidgetType::card:
        return ZembrioPayCardWidgetView::create(
            std::static_pointer_cast<const ZembrioPayCardWidget>(widget), delegate);
    case ZembrioPayWidgetType::generic:
        return ZembrioPayGenericWidgetView::create(
            std::static_pointer_cast<const ZembrioPayGenericWidget>(widget), delegate);
    case ZembrioPayWidgetType::installment:
        return ZembrioPayInstallmentWidgetView::create(
            std::static_pointer_cast<const ZembrioPayInstallmentWidget>(widget), delegate);
    case ZembrioPayWidgetType::button:
        return ZembrioPayButtonWidgetView::create(
            std::static_pointer_cast<const ZembrioPayButtonWidget>(widget), delegate);
    }
    // Only a value outside the enumerators gets here; each listed kind returns from its case.
    return nullptr;
}

} // namespace tessaline
