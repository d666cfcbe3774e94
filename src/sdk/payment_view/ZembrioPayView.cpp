/*
 * Switches between a loading view, an error view and a stack of widget cells as loads of the view
 * model start and finish. load shows the loading view and numbers the request; didFinishLoad drops
 * outdated answers, logs the outcome and reveals either the error view or the stack, which
 * updateContent fills. Taps come back through two delegate roles: a cell's tap goes on to the view
 * model, and a press of try again starts another load. Since the view hands out references to
 * itself, it must be owned by a shared_ptr before setup runs.
 */
#include "sdk/payment_view/ZembrioPayView.hpp"

#include "analytics/Analytics.hpp"
#include "analytics/events/KitEvents.hpp"
#include "sdk/payment_view/StackView+RemoveArrangedSubviews.hpp"
#include "sdk/payment_view/ZembrioPayViewSeparator.hpp"
#include "sdk/payment_view/ZembrioPayWidgetCell.hpp"
#include "ui/generated/Localization.hpp"

#include <cstddef>
#include <vector>

namespace tessaline {

using platform::ui::LayoutAxis;
using platform::ui::StackView;

// Defined only here, while the header merely declares it: the constructor can be public for
// make_shared, yet code that sees just the header cannot make a Token.
struct ZembrioPayView::Token {};

std::shared_ptr<ZembrioPayView> ZembrioPayView::create(platform::ui::Rect frame) {
    auto view = std::make_shared<ZembrioPayView>(frame, Token{});
    view->setup(); // hands out its own weak reference, which the constructor lacks
    return view;
}

ZembrioPayView::ZembrioPayView(platform::ui::Rect frame, const Token&)
    : loading_(ZembrioPayLoadingView::create()), error_(ZembrioPayErrorView::create()),
      stackView_(StackView::create()) {
    setFrame(frame);
    stackView_->setAxis(LayoutAxis::vertical);
    stackView_->setDistribution(StackView::Distribution::fill);
}

void ZembrioPayView::setup() {
    setAxis(LayoutAxis::vertical);
    setAlignment(Alignment::fill);
    setDistribution(Distribution::fill);
    setBackgroundColor(platform::ui::Color::clear());
    setUserInteractionEnabled(true);
    if (!loading_->superview())
        addArrangedSubview(loading_);
    if (!error_->superview()) {
        addArrangedSubview(error_);
        // shared_from_this throws when no shared_ptr owns the view yet. The error view keeps only
        // a weak reference, so parent and child do not own each other.
        error_->setDelegate(std::static_pointer_cast<ZembrioPayView>(shared_from_this()));
    }
    if (!stackView_->superview())
        addArrangedSubview(stackView_);
}

void ZembrioPayView::load() {
    removeArrangedSubviews(*stackView_);
    error_->setHidden(true);
    stackView_->setHidden(true);
    loading_->setHidden(false);
    loading_->statusView()->render(StatusView::State::loading(Localization::paymentViewLoading()));
    invalidateIntrinsicContentSize();

    // Counted before the view model check, so a load without a model also outdates earlier ones
    // and leaves the loading state showing. If load 1 is pending when load 2 starts, the answer to
    // 1 finds latestLoad_ at 2 and is ignored.
    const auto load = ++latestLoad_;
    if (!viewModel_)
        return;
    std::weak_ptr<ZembrioPayView> weakSelf =
        std::static_pointer_cast<ZembrioPayView>(shared_from_this());
    // Weak, so that callbacks held by the model do not keep the model itself alive.
    std::weak_ptr<PaymentViewModel> weakModel = viewModel_;
    viewModel_->loadContent(
        // The answer's next step is not followed: a tap starts the flow.
        [weakSelf, weakModel, load](std::optional<Step>, std::function<void()>) {
            didFinishLoad(weakSelf, weakModel, load, true);
        },
        // Whatever failed, the error state is the same.
        [weakSelf, weakModel, load](ErrorPtr) { didFinishLoad(weakSelf, weakModel, load, false); });
}

void ZembrioPayView::didFinishLoad(const std::weak_ptr<ZembrioPayView>& weakSelf,
                                   const std::weak_ptr<PaymentViewModel>& weakModel,
                                   std::uint64_t load, bool succeeded) {
    auto self = weakSelf.lock();
    if (!self || load != self->latestLoad_)
        return;
    // The event describes the model that ran this load. If that model is gone nothing is logged,
    // but the view still changes state.
    if (auto model = weakModel.lock())
        Analytics::log(WidgetInitializedAnalyticsEvent(model->paymentContext().marketplaceId,
                                                       succeeded, model->widgetType()));
    self->loading_->setHidden(true);
    self->error_->setHidden(succeeded);
    self->stackView_->setHidden(!succeeded);
    // After a failure the stack needs no clearing, as load emptied it at the start.
    if (succeeded)
        self->updateContent();
    self->invalidateIntrinsicContentSize();
}

void ZembrioPayView::updateContent() {
    removeArrangedSubviews(*stackView_);
    const std::vector<ZembrioPayWidgetPtr> widgets =
        viewModel_ ? viewModel_->widgets() : std::vector<ZembrioPayWidgetPtr>{};
    const std::weak_ptr<PaymentWidgetsViewDelegate> delegate =
        std::static_pointer_cast<ZembrioPayView>(shared_from_this());
    // Signed on purpose: with one widget count - 2 is -1 and no separator is added, where an
    // unsigned size would wrap to a huge number. Four widgets get separators after the first and
    // second cells.
    const auto count = static_cast<std::ptrdiff_t>(widgets.size());
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        stackView_->addArrangedSubview(makeWidgetCell(widgets[i], delegate));
        // No separator after the last two cells.
        if (i < count - 2)
            stackView_->addArrangedSubview(ZembrioPayViewSeparator::create());
    }
}

void ZembrioPayView::prepareForInterfaceBuilder() {
    setup();
    interfaceBuilderDataSource_.updateContent(*stackView_);
}

void ZembrioPayView::didRequestToStartFlow(const std::optional<Step>& next) {
    // Logged before the model is told, and also when there is no step or no model.
    Analytics::log(WidgetCellClickedAnalyticsEvent(next));
    // Kept for the call: the host may let this view go while it hears of the tap.
    if (auto model = viewModel_)
        model->requestFlow(next);
}

void ZembrioPayView::didTapTryAgain() {
    load();
}

} // namespace tessaline
