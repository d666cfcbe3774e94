/*
 * Builds the checkout summary and turns each state into a drawing. A state given to render goes to
 * the renderer, which each layout's create sets to the view itself; the drawings then switch
 * between loading cover, empty state and scrolling column, or change the purchase button alone.
 * Summary data is read from the data source at drawing time and passed on to the components. The
 * full layout adds a box below the button for a child screen, and the two layouts differ in how
 * they pass on a step.
 */
#include "screens/pay/FinalizeView.hpp"

#include "flow/navigation/Coordinator.hpp"
#include "flow/navigation/Navigatable.hpp"
#include "ui/generated/Asset.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/presentation/ViewController+ConstrainChild.hpp"
#include "ui/style/Margin.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/platform/ui/Color.hpp>

#include <type_traits>
#include <variant>

namespace tessaline {

namespace layout = platform::ui::layout;
namespace LayoutPriority = platform::ui::LayoutPriority;
using platform::ui::StackView;

namespace {

void show(platform::ui::View& view) {
    view.setHidden(false);
}
void hide(platform::ui::View& view) {
    view.setHidden(true);
}

} // namespace

// FinalizeView ------------------------------------------------------------------------------------

FinalizeView::FinalizeView(std::weak_ptr<FinalizeViewDataSource> dataSource)
    : View(platform::ui::Rect{}), dataSource_(std::move(dataSource)),
      scrollView_(platform::ui::ScrollView::create()), contentStack_(StackView::create()),
      contentView_(platform::ui::View::create()), loadingView_(std::make_shared<LoadingView>()),
      emptyStateView_(EmptyStateView::create()), userHeader_(FinalizeUserHeader::create()),
      orderInfo_(FinalizeOrderInfo::create()), installmentView_(FinalizeInstallment::create()),
      cardView_(FinalizeCard::create()),
      button_(Button::create(Button::Style::primary, Localization::finalizePrimaryButtonTitle(),
                             Localization::finalizePrimaryButtonLoading(), "",
                             Localization::finalizeGenericError())) {
    scrollView_->setBackgroundColor(platform::ui::Color::clear());
    contentStack_->setAxis(platform::ui::LayoutAxis::vertical);
    contentStack_->setDistribution(StackView::Distribution::fill);
    // No gap between the rows; each component brings its own margins, as the installment row does
    // at its top.
    contentStack_->setSpacing(0);
}

// The call to setup is virtual, so the full layout's box is built here too. No renderer is set
// yet, and states given before create sets one are dropped.
void FinalizeView::prepare(const std::shared_ptr<FinalizeView>& view) {
    view->setup();
    view->button_->addTarget(view, &FinalizeView::userDidTapPurchaseButton);
}

void FinalizeView::setup() {
    setBackgroundColor(platform::ui::Color::white());
    setupLoading();
    setupEmptyView();
    setupContent();
}

void FinalizeView::setupLoading() {
    addSubview(loadingView_);
    layout::activate(layout::edges(*loadingView_, *this));
}

void FinalizeView::setupEmptyView() {
    addSubview(emptyStateView_);
    layout::activate(layout::edges(*emptyStateView_, *this));
}

void FinalizeView::setupContent() {
    // Added last, so the column lies over the loading cover and the empty state.
    addSubview(scrollView_);
    layout::activate(layout::edges(*scrollView_, *this));

    scrollView_->addSubview(contentView_);
    // The edges tie the content to the scroll view's scrollable area; the equal width fixes it to
    // the visible width, so the column scrolls only vertically.
    auto contentEdges = layout::edges(*contentView_, *scrollView_);
    contentEdges.push_back(contentView_->widthAnchor().equalTo(scrollView_->widthAnchor()));
    layout::activate(std::move(contentEdges));

    contentView_->addSubview(contentStack_);
    // The stack has no bottom constraint: its rows give its height, and the button below carries
    // the chain on to the content's bottom.
    layout::activate({
        contentStack_->topAnchor().equalTo(contentView_->topAnchor()),
        contentStack_->leftAnchor().equalTo(contentView_->leftAnchor()),
        contentStack_->rightAnchor().equalTo(contentView_->rightAnchor()),
    });
    contentStack_->addArrangedSubview(userHeader_);
    contentStack_->addArrangedSubview(orderInfo_);
    contentStack_->addArrangedSubview(installmentView_);
    contentStack_->addArrangedSubview(cardView_);

    contentView_->addSubview(button_);
    layout::activate({
        button_->topAnchor().equalTo(contentStack_->bottomAnchor(),
                                     Margin::Reduced::verticalNormal()),
        button_->leftAnchor().equalTo(contentStack_->leftAnchor(), Margin::horizontal()),
        button_->rightAnchor().equalTo(contentStack_->rightAnchor(), -Margin::horizontal()),
    });
    const double bottom = Margin::FullScreen::verticalLarge();
    // These two sit in the group, apart from the other constraints, so that the full layout can
    // swap them for its own when it puts a box below the button.
    constraintGroup_.replace({
        button_->bottomAnchor().lessThanOrEqualTo(contentView_->bottomAnchor(), -bottom),
        // Only the inequality must hold; this settles the content's height where nothing else
        // does.
        button_->bottomAnchor()
            .equalTo(contentView_->bottomAnchor(), -bottom)
            ->withPriority(LayoutPriority::defaultLow),
    });
}

void FinalizeView::setDelegate(std::weak_ptr<FinalizeViewDelegate> delegate) {
    // The parameter is empty after this move, so the calls below must read the member.
    delegate_ = std::move(delegate);
    userHeader_->setDelegate(delegate_);
    cardView_->cardView()->setDelegate(delegate_);
    installmentView_->setDelegate(delegate_);
    emptyStateView_->setDelegate(delegate_);
}

void FinalizeView::render(const FinalizeViewState& state) {
    // Locked once and held through the visit, so the renderer can't vanish in the middle of a
    // drawing.
    auto renderer = renderer_.lock();
    if (!renderer)
        return;
    std::visit(
        [&renderer](const auto& value) {
            using S = std::decay_t<decltype(value)>;
            // The branch is chosen at compile time for each type of state. A new type without a
            // branch reaches the last one and stops the build; the condition there uses S so that
            // it is evaluated only for such a type.
            if constexpr (std::is_same_v<S, FinalizeViewState::Updating>)
                renderer->renderUpdating(value.content);
            else if constexpr (std::is_same_v<S, FinalizeViewState::Error>)
                renderer->renderError();
            else if constexpr (std::is_same_v<S, FinalizeViewState::SubmitSucceeded>)
                renderer->renderSubmitSucceeded(value.completion);
            else if constexpr (std::is_same_v<S, FinalizeViewState::SubmitError>)
                renderer->renderSubmitError(value.message, value.completion);
            else if constexpr (std::is_same_v<S, FinalizeViewState::Routing>)
                renderer->renderRouting(value.next);
            else if constexpr (std::is_same_v<S, FinalizeViewState::Fetching>)
                renderer->renderFetching();
            else if constexpr (std::is_same_v<S, FinalizeViewState::Submitting>)
                renderer->renderSubmitting();
            else if constexpr (std::is_same_v<S, FinalizeViewState::LogingOut>)
                renderer->renderLogingOut();
            else if constexpr (std::is_same_v<S, FinalizeViewState::LogoutSucceeded>)
                renderer->renderLogoutSucceeded();
            else if constexpr (std::is_same_v<S, FinalizeViewState::LogoutError>)
                renderer->renderLogoutError();
            else
                static_assert(!sizeof(S), "every state is drawn");
        },
        static_cast<const FinalizeViewState::Cases&>(state));
}

void FinalizeView::userDidTapPurchaseButton() {
    if (auto delegate = delegate_.lock())
        delegate->userDidTouchPurchaseButton();
}

// Each drawing that switches between cover, empty state and column sets all three, so it does not
// depend on the state before it.
void FinalizeView::renderFetching() {
    show(*loadingView_);
    loadingView_->statusView()->render(StatusView::State::loading());
    hide(*emptyStateView_);
    hide(*scrollView_);
}

void FinalizeView::renderUpdating(const std::optional<Presentable>& /*content*/) {
    renderUpdating();
}

void FinalizeView::renderUpdating() {
    auto source = dataSource_.lock();
    // Read once, so that order, installment and card all come from the same summary. A source that
    // has gone and a source without a summary take the same way out.
    const auto info = source ? source->info() : std::nullopt;
    if (!info) {
        renderEmptyState();
        return;
    }
    hide(*loadingView_);
    hide(*emptyStateView_);
    show(*scrollView_);
    userHeader_->nameLabel()->setText(
        Localization::finalizeUserHeaderTitle(source ? source->firstName() : ""));
    orderInfo_->render(info->items, info->totalAmount);
    // The current installment may be absent; the row then shows its default text.
    installmentView_->render(info->installmentOffer, info->currentInstallment());
    const auto& card = cardView_->cardView();
    card->render(info->selectedCard);
    card->actionButton()->setText(Localization::finalizeCardCellButton());
    // A purchase needs a chosen card that has not expired: no card or an expired one disables the
    // button, and each summary drawing decides this afresh.
    button_->setEnabled(info->selectedCard && !info->selectedCard->expired);
}

void FinalizeView::renderEmptyState() {
    hide(*loadingView_);
    hide(*scrollView_);
    show(*emptyStateView_);
    // The empty state keeps its button, whose tap reaches the delegate handed over in setDelegate.
    emptyStateView_->render({.image = Asset::icoNaoCarregou.image(),
                             .text = Localization::emptyStateDefaultMessage(),
                             .hidesButton = false});
}

void FinalizeView::renderError() {
    // The data source is asked only whether a summary exists; the rows are not drawn again and
    // keep their last texts.
    auto source = dataSource_.lock();
    if (!source || !source->info()) {
        renderEmptyState();
        return;
    }
    hide(*loadingView_);
    hide(*emptyStateView_);
    show(*scrollView_);
    // An error may follow a submission, and a button left loading by renderSubmitting would
    // otherwise stay so.
    button_->stopLoading();
}

// Only the button changes; the summary stays visible behind it.
void FinalizeView::renderSubmitting() {
    button_->startLoading();
}

void FinalizeView::renderSubmitSucceeded(std::function<void()> completion) {
    // Without a reset the button stays in its success state, whereas a failed submission resets it
    // so that the buyer can try again.
    button_->stopLoadingWithSuccess(std::nullopt, std::move(completion), /*reset=*/false);
}

void FinalizeView::renderSubmitError(std::optional<std::string> message,
                                     std::function<void()> completion) {
    button_->stopLoadingWithError(std::move(message), std::move(completion), /*reset=*/true);
}

// Logging out shows the same cover as fetching; the success or error drawing that follows takes it
// away.
void FinalizeView::renderLogingOut() {
    renderFetching();
}

void FinalizeView::renderLogoutSucceeded() {
    // Reads the data source again, so the greeting and rows reflect what it holds after the
    // logout, or the empty state appears if it holds no summary.
    renderUpdating();
}

void FinalizeView::renderLogoutError() {
    renderError();
}

// FinalizeViewReduced -----------------------------------------------------------------------------

std::shared_ptr<FinalizeViewReduced>
FinalizeViewReduced::create(std::weak_ptr<FinalizeViewDataSource> dataSource) {
    auto view = std::make_shared<FinalizeViewReduced>(Token{}, std::move(dataSource));
    prepare(view);
    // The view is its own renderer, through a weak pointer: a shared one would make the view own
    // itself and never be freed.
    view->setRenderer(view);
    return view;
}

FinalizeViewReduced::FinalizeViewReduced(Token, std::weak_ptr<FinalizeViewDataSource> dataSource)
    : FinalizeView(std::move(dataSource)) {}

void FinalizeViewReduced::renderRouting(const Step& next) {
    if (auto delegate = this->delegate())
        delegate->navigate(next);
}

// FinalizeViewFull --------------------------------------------------------------------------------

std::shared_ptr<FinalizeViewFull>
FinalizeViewFull::create(std::weak_ptr<FinalizeViewDataSource> dataSource,
                         std::weak_ptr<platform::ui::ViewController> viewController) {
    auto view = std::make_shared<FinalizeViewFull>(Token{}, std::move(dataSource));
    prepare(view);
    // Setting up the layout doesn't use the host; it is first needed when content or a step is
    // drawn, which can't happen before the renderer is set below.
    view->viewController_ = std::move(viewController);
    view->setRenderer(view);
    return view;
}

FinalizeViewFull::FinalizeViewFull(Token, std::weak_ptr<FinalizeViewDataSource> dataSource)
    : FinalizeView(std::move(dataSource)), extraContentView_(platform::ui::View::create()) {}

void FinalizeViewFull::setup() {
    // The base must come first: the box is placed against its content view and button, and its
    // bottom constraints must already be in the group to be replaced.
    FinalizeView::setup();
    setupExtraContentView();
}

void FinalizeViewFull::setupExtraContentView() {
    const auto& content = contentView();
    content->addSubview(extraContentView_);
    layout::activate({
        extraContentView_->leftAnchor().equalTo(content->leftAnchor(), Margin::horizontal()),
        extraContentView_->rightAnchor().equalTo(content->rightAnchor(), -Margin::horizontal()),
    });
    // Kept as a member so that setExtraContent can change its constant. At 0 the box takes no
    // height until content arrives.
    extraContentHeightConstraint_ = extraContentView_->heightAnchor().equalToConstant(0);
    // Replaces the base's two bottom constraints. The chain now runs from the button through a
    // margin, the box's height and another margin to the content's bottom, so a taller box
    // lengthens the scrollable content.
    constraintGroup().replace({
        extraContentView_->bottomAnchor().equalTo(content->bottomAnchor(),
                                                  -Margin::Reduced::verticalLarge()),
        extraContentView_->topAnchor().equalTo(button()->bottomAnchor(),
                                               Margin::Reduced::verticalVeryLarge()),
        extraContentHeightConstraint_,
    });
}

void FinalizeViewFull::renderUpdating(const std::optional<Presentable>& content) {
    std::shared_ptr<platform::ui::ViewController> controller;
    if (content) {
        // A coordinator takes precedence over a plain controller. If its root controller is null,
        // the plain one is not tried and the summary is drawn instead.
        if (const auto& coordinator = content->coordinator())
            controller = coordinator->rootViewController();
        else
            controller = content->viewController();
    }
    if (!controller) {
        renderUpdating();
        return;
    }
    setExtraContent(controller);
}

void FinalizeViewFull::setExtraContent(
    const std::shared_ptr<platform::ui::ViewController>& content) {
    const auto& contentRoot = content->view();
    // The height is a snapshot: a view 300 high at this moment sets the box to 300, and a later
    // change of the view's frame is not followed here.
    if (extraContentHeightConstraint_)
        extraContentHeightConstraint_->setConstant(contentRoot->frame().size.height);
    if (auto host = viewController_.lock()) {
        // Joining the host tells the content it will move there.
        host->addChild(content);
        // The view enters the box between addChild and didMove, the usual order for child
        // controllers, and before constrainChild, since constraints between views need a common
        // ancestor.
        extraContentView_->addSubview(contentRoot);
        content->didMove(host.get());
        constrainChild(*host, *content, *extraContentView_);
    }
    // The frame is drawn only once content is shown, so the empty box of height 0 leaves no line
    // on the summary.
    auto& box = extraContentView_->layer();
    box.setBorderWidth(1);
    box.setBorderColor(Palette::lightGrey());
    box.setCornerRadius(5);
    // Scrolls until the box's top lies one margin below the top of the visible area: with the box
    // at 700 and a margin of 40, the offset would be 660. The box's frame can serve as an offset
    // because the content view fills the scrollable area from its origin.
    scrollView()->setContentOffset(
        {0, extraContentView_->frame().origin.y - Margin::FullScreen::verticalVeryLarge()},
        /*animated=*/true);
}

void FinalizeViewFull::renderRouting(const Step& next) {
    // The cast gives null both for a host that has gone and for one that is not a Navigatable, so
    // a single test covers both.
    if (auto navigatable = std::dynamic_pointer_cast<Navigatable>(viewController_.lock()))
        navigatable->next(next, true);
}

} // namespace tessaline
