#pragma once

#include "sdk/payment_view/PaymentWidgetsViewDelegate.hpp"

#include <tessaline/platform/ui/StackView.hpp>

#include <memory>

namespace tessaline {

/// Taps on the sample cells of a design-time preview go nowhere.
class InterfaceBuilderPaymentViewDelegate final : public PaymentWidgetsViewDelegate {
public:
    void didRequestToStartFlow(const std::optional<Step>&) override {}
};

/// Fixed sample cells that let a preview of the payment view look real without a server.
class InterfaceBuilderDatasource {
public:
    InterfaceBuilderDatasource();

    /// Appends the samples to `stackView` without removing what it holds.
    void updateContent(platform::ui::StackView& stackView) const;

private:
    // The cells hold their delegate weakly; this keeps it alive.
    std::shared_ptr<InterfaceBuilderPaymentViewDelegate> delegate_;
};

} // namespace tessaline
