#pragma once

#include "foundation/step/Step.hpp"
#include "sdk/payment_view/InterfaceBuilderDatasource.hpp"
#include "sdk/payment_view/PaymentViewModel.hpp"
#include "sdk/payment_view/PaymentWidgetsViewDelegate.hpp"
#include "sdk/payment_view/ZembrioPayErrorView.hpp"
#include "sdk/payment_view/ZembrioPayLoadingView.hpp"

#include <tessaline/PaymentView.hpp>

#include <tessaline/platform/ui/StackView.hpp>

#include <cstdint>
#include <memory>
#include <optional>

namespace tessaline {

/// The three things the widgets view can show; the view keeps no such value, only which of its
/// children is visible.
enum class ZembrioPayViewState { loading, error, updated };

/// The payment view's content: a column of the loading state, the error state and the widget
/// stack, exactly one of them shown (all three until the first load). It drives the loads of its
/// view model, draws the widgets of the latest one and reports taps. Owns its view model; every
/// load's outcome holds this view and its model weakly, and only the latest load's is shown.
/// Main thread only.
class PaymentView::ZembrioPayView final : public platform::ui::StackView,
                                          public PaymentWidgetsViewDelegate,
                                          public ZembrioPayErrorViewDelegate {
public:
    static std::shared_ptr<ZembrioPayView> create(platform::ui::Rect frame = {});
    /// The widgets view inside `paymentView`.
    static ZembrioPayView& of(const PaymentView& paymentView) { return *paymentView.view_; }

    const std::shared_ptr<PaymentViewModel>& viewModel() const { return viewModel_; }
    /// Replaces the view model, letting the earlier one go.
    void setViewModel(std::shared_ptr<PaymentViewModel> viewModel) {
        viewModel_ = std::move(viewModel);
    }
    const std::shared_ptr<ZembrioPayLoadingView>& loading() const { return loading_; }
    const std::shared_ptr<ZembrioPayErrorView>& error() const { return error_; }
    const std::shared_ptr<platform::ui::StackView>& stackView() const { return stackView_; }

    /// Arranges the three children once; calling it again changes nothing.
    void setup();
    /// Empties the widget stack and shows the loading state; then, with a view model, loads the
    /// widgets and shows them, or the error state on any failure.
    void load();
    /// Draws the view model's widgets in place of what the stack holds: one cell each, with a
    /// separator after each cell but the last two.
    void updateContent();
    /// Shows the fixed sample widgets after what the stack holds.
    void prepareForInterfaceBuilder();

    /// Logs the click; a step also goes to the view model.
    void didRequestToStartFlow(const std::optional<Step>& next) override;
    /// Loads again.
    void didTapTryAgain() override;

    struct Token;
    /// Use create().
    ZembrioPayView(platform::ui::Rect frame, const Token&);

private:
    /// Logs the outcome and shows the widgets or the error state, when the view lives and the
    /// load is its latest.
    static void didFinishLoad(const std::weak_ptr<ZembrioPayView>& weakSelf,
                              const std::weak_ptr<PaymentViewModel>& weakModel, std::uint64_t load,
                              bool succeeded);

    std::shared_ptr<PaymentViewModel> viewModel_;
    InterfaceBuilderDatasource interfaceBuilderDataSource_;
    std::shared_ptr<ZembrioPayLoadingView> loading_;
    std::shared_ptr<ZembrioPayErrorView> error_;
    std::shared_ptr<platform::ui::StackView> stackView_;
    // Numbers the loads: the outcome of any but the latest is ignored.
    std::uint64_t latestLoad_ = 0;
};

/// The kit's own name for the payment view's widgets view.
using ZembrioPayView = PaymentView::ZembrioPayView;

} // namespace tessaline
