#pragma once

#include "flow/navigation/Presentable.hpp"
#include "foundation/step/Step.hpp"
#include "screens/pay/FinalizeCard.hpp"
#include "screens/pay/FinalizeInfo.hpp"
#include "screens/pay/FinalizeInstallment.hpp"
#include "screens/pay/FinalizeOrderInfo.hpp"
#include "screens/pay/FinalizeUserHeader.hpp"
#include "screens/pay/FinalizeViewState.hpp"
#include "ui/components/Button.hpp"
#include "ui/components/CardView.hpp"
#include "ui/components/EmptyStateView.hpp"
#include "ui/components/LoadingView.hpp"

#include <tessaline/platform/ui/LayoutConstraint.hpp>
#include <tessaline/platform/ui/ScrollView.hpp>
#include <tessaline/platform/ui/StackView.hpp>
#include <tessaline/platform/ui/View.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessaline {

/// What the checkout summary draws, asked afresh at every drawing. Held weakly by the view: a
/// data source that has gone reads as no summary and an empty first name.
class FinalizeViewDataSource {
public:
    virtual ~FinalizeViewDataSource() = default;
    virtual std::string firstName() const = 0;
    virtual std::optional<FinalizeInfo> info() const = 0;
};

/// Everything the buyer can do on the checkout summary: the taps of its components, the
/// purchase, and (reduced layout) the wish to go on to a step. Held weakly.
class FinalizeViewDelegate : public CardViewDelegate,
                             public EmptyStateViewDelegate,
                             public FinalizeInstallmentDelegate,
                             public FinalizeUserHeaderDelegate {
public:
    virtual void userDidTouchPurchaseButton() = 0;
    virtual void navigate(const Step& next) = 0;
};

/// How each state of the checkout summary is drawn. Held weakly by the view; each layout is
/// its own.
class FinalizeViewRenderer {
public:
    virtual ~FinalizeViewRenderer() = default;
    virtual void renderFetching() = 0;
    virtual void renderUpdating(const std::optional<Presentable>& content) = 0;
    virtual void renderError() = 0;
    virtual void renderSubmitting() = 0;
    virtual void renderSubmitSucceeded(std::function<void()> completion) = 0;
    virtual void renderSubmitError(std::optional<std::string> message,
                                   std::function<void()> completion) = 0;
    virtual void renderLogingOut() = 0;
    virtual void renderLogoutSucceeded() = 0;
    virtual void renderLogoutError() = 0;
    virtual void renderRouting(const Step& next) = 0;
};

/// The checkout summary's root view: a scrolling column of the greeting, the order, the
/// installment row, the card row and the purchase button, over a loading cover and an empty
/// state; the last drawing decides which of the three shows. The view keeps no data: every
/// summary drawing asks the data source. It draws a state only through its renderer, and a
/// state given while the renderer is gone is dropped. The delegate it is given also becomes the
/// delegate of the four components that report taps. Made by a layout's `create`. Main thread
/// only.
class FinalizeView : public platform::ui::View, public FinalizeViewRenderer {
public:
    std::shared_ptr<FinalizeViewDataSource> dataSource() const { return dataSource_.lock(); }

    std::shared_ptr<FinalizeViewDelegate> delegate() const { return delegate_.lock(); }
    /// Also hands the delegate to the greeting, the card view, the installment row and the empty
    /// state; none clears all four.
    void setDelegate(std::weak_ptr<FinalizeViewDelegate> delegate);

    std::shared_ptr<FinalizeViewRenderer> renderer() const { return renderer_.lock(); }
    void setRenderer(std::weak_ptr<FinalizeViewRenderer> renderer) {
        renderer_ = std::move(renderer);
    }

    /// Passes the state to the renderer's operation for it (the load error's value is not
    /// passed on); nothing while the renderer is gone.
    void render(const FinalizeViewState& state);

    /// The purchase button's action: tells a living delegate.
    void userDidTapPurchaseButton();

    // Drawings both layouts share.
    /// The loading cover with its spinner.
    void renderFetching() override;
    /// Draws the summary; a content is ignored.
    void renderUpdating(const std::optional<Presentable>& content) override;
    /// Draws the summary from the data source, or the empty state without one.
    void renderUpdating();
    /// With a summary: shows it as it was and gives the purchase button back its face and its
    /// touches. Without one: the empty state.
    void renderError() override;
    /// The purchase button loading, taking no touches.
    void renderSubmitting() override;
    /// The purchase button's success, kept; the completion runs 0.5 s later.
    void renderSubmitSucceeded(std::function<void()> completion) override;
    /// The purchase button shows the message (its own error text without one); the completion
    /// runs 0.5 s later and the button takes touches again 0.5 s after that.
    void renderSubmitError(std::optional<std::string> message,
                           std::function<void()> completion) override;
    void renderLogingOut() override;
    void renderLogoutSucceeded() override;
    void renderLogoutError() override;

    const std::shared_ptr<Button>& button() const { return button_; }
    const FinalizeUserHeaderPtr& userHeader() const { return userHeader_; }
    const FinalizeOrderInfoPtr& orderInfo() const { return orderInfo_; }
    const FinalizeInstallmentPtr& installmentView() const { return installmentView_; }
    const std::shared_ptr<FinalizeCard>& cardView() const { return cardView_; }
    const std::shared_ptr<LoadingView>& loadingView() const { return loadingView_; }
    const EmptyStateViewPtr& emptyStateView() const { return emptyStateView_; }
    const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return scrollView_; }
    const platform::ui::ViewPtr& contentView() const { return contentView_; }
    const platform::ui::StackViewPtr& contentStack() const { return contentStack_; }

protected:
    explicit FinalizeView(std::weak_ptr<FinalizeViewDataSource> dataSource);

    /// Builds the layout, once, from a layout's `create` (after construction, so that a
    /// layout's own version runs), and wires the purchase button.
    static void prepare(const std::shared_ptr<FinalizeView>& view);

    virtual void setup();
    void setupLoading();
    void setupEmptyView();
    void setupContent();

    /// The constraints that close the content at its bottom; a layout may replace them.
    platform::ui::ConstraintGroup& constraintGroup() { return constraintGroup_; }

private:
    void renderEmptyState();

    std::weak_ptr<FinalizeViewDataSource> dataSource_;
    std::weak_ptr<FinalizeViewRenderer> renderer_;
    std::weak_ptr<FinalizeViewDelegate> delegate_;
    std::shared_ptr<platform::ui::ScrollView> scrollView_;
    platform::ui::StackViewPtr contentStack_;
    platform::ui::ViewPtr contentView_;
    std::shared_ptr<LoadingView> loadingView_;
    EmptyStateViewPtr emptyStateView_;
    FinalizeUserHeaderPtr userHeader_;
    FinalizeOrderInfoPtr orderInfo_;
    FinalizeInstallmentPtr installmentView_;
    std::shared_ptr<FinalizeCard> cardView_;
    std::shared_ptr<Button> button_;
    platform::ui::ConstraintGroup constraintGroup_;
};

/// The summary at the sheet's reduced height: the column ends with the purchase button, and a
/// step to go on to is handed to the delegate. Its own renderer once made.
class FinalizeViewReduced final : public FinalizeView {
    struct Token {};

public:
    static std::shared_ptr<FinalizeViewReduced>
    create(std::weak_ptr<FinalizeViewDataSource> dataSource);
    FinalizeViewReduced(Token, std::weak_ptr<FinalizeViewDataSource> dataSource);

    /// Asks a living delegate to go on to the step.
    void renderRouting(const Step& next) override;
};

/// The summary at full height: below the purchase button, a box where a screen opened from the
/// summary is shown, as a child of the host controller. Steps go on through the host, which
/// must also be a Navigatable; a host that has gone, or is none, takes nothing. Its own
/// renderer once made.
class FinalizeViewFull final : public FinalizeView {
    struct Token {};

public:
    static std::shared_ptr<FinalizeViewFull>
    create(std::weak_ptr<FinalizeViewDataSource> dataSource,
           std::weak_ptr<platform::ui::ViewController> viewController);
    FinalizeViewFull(Token, std::weak_ptr<FinalizeViewDataSource> dataSource);

    std::shared_ptr<platform::ui::ViewController> viewController() const {
        return viewController_.lock();
    }
    const platform::ui::ViewPtr& extraContentView() const { return extraContentView_; }

    using FinalizeView::renderUpdating;
    /// A coordinator's root controller, or a controller, is shown in the box, as high as its
    /// view is at that moment, over whatever the box showed, and scrolled into view; no
    /// content, or any other, draws the summary.
    void renderUpdating(const std::optional<Presentable>& content) override;
    /// Hands the step, animated, to a living host's next(step, animated).
    void renderRouting(const Step& next) override;

protected:
    void setup() override;

private:
    void setupExtraContentView();
    void setExtraContent(const std::shared_ptr<platform::ui::ViewController>& content);

    std::weak_ptr<platform::ui::ViewController> viewController_;
    platform::ui::ViewPtr extraContentView_;
    platform::ui::ConstraintPtr extraContentHeightConstraint_;
};

} // namespace tessaline
