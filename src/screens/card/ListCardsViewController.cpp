/*
 * Runs the card list from loading to choice. loadView() connects the view and its table to this
 * controller, viewDidLoad() shows the cover and starts the model's load, and success uncovers the
 * table, which then pulls its rows from the model's cards. A card's index in the model is its
 * section number. Drawing and tapping share lastSelectedCellIndexPath_: cellForRow() records the
 * marked card there, and didSelectRow() uses it to clear the old mark before the new card goes to
 * the delegate.
 */
#include "screens/card/ListCardsViewController.hpp"

#include "analytics/Analytics.hpp"
#include "analytics/events/ScreenInteractionEvents.hpp"
#include "screens/card/CardCell.hpp"
#include "screens/card/ListCardsViewConfiguration.hpp"
#include "ui/components/View+Async.hpp"
#include "ui/style/Margin.hpp"

namespace tessaline {

namespace ui = platform::ui;

namespace {

// Null when the table has no cell for the row, as when it is scrolled out of view, or when the
// cell is not a CardCell, such as the blank fallback of cellForRow(). The pointer is borrowed from
// the table and meant for immediate use.
CardCell* cardCell(const ui::TableView& tableView, ui::IndexPath indexPath) {
    return dynamic_cast<CardCell*>(tableView.cellForRow(indexPath).get());
}

// Changes flag and picture together, so that the two cannot disagree.
void mark(CardCell& cell, bool selected) {
    cell.setCardSelected(selected);
    cell.selectionImage()->setImage(selected ? cell.cardSelectedImage()
                                             : cell.cardNotSelectedImage());
}

} // namespace

std::weak_ptr<ListCardsViewController> ListCardsViewController::weakSelf() {
    return std::static_pointer_cast<ListCardsViewController>(weak_from_this().lock());
}

void ListCardsViewController::loadView() {
    // The controller must already be owned by a shared pointer here; otherwise self is empty and
    // the view and table get no delegate or data source.
    auto self = weakSelf().lock();
    auto view = ListCardsView::create(std::weak_ptr<ListCardsViewDelegate>(self),
                                      ListCardsViewConfiguration());
    view->tableview()->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    view->tableview()->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    setView(std::move(view));
}

void ListCardsViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto view = customView();
    view->loadingView()->statusView()->render(StatusView::State::loading());
    // The cover is put up before load() is called, so the handlers have the last word on what is
    // shown.
    view->contentView()->setHidden(true);
    view->loadingView()->setHidden(false);
    // The handlers hold the controller weakly, so a pending request does not keep a closed screen
    // alive.
    auto weak = weakSelf();
    viewModel()->load(
        [weak] {
            auto self = weak.lock();
            if (!self)
                return;
            auto view = self->customView();
            view->loadingView()->statusView()->render(StatusView::State::success());
            view->loadingView()->setHidden(true);
            view->contentView()->setHidden(false);
            // The model has stored and marked the cards before it calls this handler, so the
            // reload sees the finished list.
            view->tableview()->reloadData();
        },
        [weak](ErrorPtr error) {
            auto self = weak.lock();
            if (!self)
                return;
            auto view = self->customView();
            view->loadingView()->statusView()->render(StatusView::State::error());
            view->button()->stopLoading();
            self->showError(std::move(error));
        });
}

void ListCardsViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    customView()->updateButton();
}

// Zero until the cards are loaded. Giving each card its own section lets heightForHeader() set the
// gap between them.
std::size_t ListCardsViewController::numberOfSections(ui::TableView& /*tableView*/) {
    return viewModel()->cards().size();
}

std::size_t ListCardsViewController::numberOfRows(ui::TableView& /*tableView*/,
                                                  std::size_t /*section*/) {
    return 1;
}

ui::TableViewCellPtr ListCardsViewController::cellForRow(ui::TableView& tableView,
                                                         ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<CardCell>(
        tableView.dequeueReusableCell(CardCell::kReuseIdentifier));
    if (!cell)
        return ui::TableViewCell::create();
    // at() throws if the table asks for a section the model does not have, instead of reading past
    // the end.
    const Card& card = viewModel()->cards().at(indexPath.section);
    // The whole row takes the tap: the card view's own tap never runs.
    cell->cardView()->setUserInteractionEnabled(false);
    cell->cardView()->setExclusiveTouch(false);
    cell->cardView()->render(card);
    // Marked in both cases, since a reused cell may still show the state of the card it held
    // before.
    mark(*cell, card.selected);
    if (card.selected)
        lastSelectedCellIndexPath_ = indexPath;
    return cell;
}

std::optional<double> ListCardsViewController::heightForHeader(ui::TableView& /*tableView*/,
                                                               std::size_t /*section*/) {
    return Margin::verticalSmall();
}

ui::ViewPtr ListCardsViewController::viewForHeader(ui::TableView& /*tableView*/,
                                                   std::size_t /*section*/) {
    // An empty view leaves the gap blank.
    return ui::View::create();
}

void ListCardsViewController::didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    Analytics::log(MyCardsScreenButtonClickedAnalyticsEvent(viewModel()->paymentContext(),
                                                            MyCardsButton::cardName));
    // The old mark goes first, so tapping the marked card again works: with section 2 marked and
    // tapped, its cell is cleared and then marked once more. A previous row without a cell needs
    // no redrawing and is skipped.
    if (lastSelectedCellIndexPath_)
        if (auto* previous = cardCell(tableView, *lastSelectedCellIndexPath_))
            mark(*previous, false);
    lastSelectedCellIndexPath_ = indexPath;
    if (auto* tapped = cardCell(tableView, indexPath))
        mark(*tapped, true);
    // A copy, so the delayed task has its own card whatever happens to the model's list meanwhile.
    const Card card = viewModel()->cards().at(indexPath.section);
    // One choice only: the screen is left next.
    view()->setUserInteractionEnabled(false);
    async(*view(), kHandOverDelay, [weak = weakSelf(), card] {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto delegate = self->listCardsDelegate())
            delegate->didChooseCard(card);
    });
}

void ListCardsViewController::didRequestToAddCard() {
    // Logged before the delegate is looked up, so the tap is recorded even when nobody is left to
    // act on it.
    Analytics::log(MyCardsScreenButtonClickedAnalyticsEvent(viewModel()->paymentContext(),
                                                            MyCardsButton::addAnotherCard));
    if (auto delegate = listCardsDelegate())
        delegate->didRequestAddCard();
}

} // namespace tessaline
