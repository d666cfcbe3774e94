/*
 * Feeds the table from the view model's options and turns a tap into one delayed call to the
 * delegate. Drawing a row whose option is selected notes its index, and a tap uses that index to
 * clear the old mark before it sets the new one. The options themselves stay unchanged, so a tap's
 * mark lives in the cells alone.
 */
#include "screens/pay/InstallmentsViewController.hpp"

#include "screens/pay/InstallmentCell.hpp"
#include "screens/pay/InstallmentsViewConfiguration.hpp"
#include "ui/components/View+Async.hpp"

namespace tessaline {

namespace ui = platform::ui;

namespace {

// The options to show; none without arguments.
const std::vector<Installment>& options(const InstallmentsViewModel& viewModel) {
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<Installment> none;
    const auto& arguments = viewModel.arguments();
    return arguments ? arguments->installments : none;
}

// Null when the row is not on screen, as the table gives out visible cells only, or when the cell
// has another type.
InstallmentCell* installmentCell(const ui::TableView& tableView, ui::IndexPath indexPath) {
    return dynamic_cast<InstallmentCell*>(tableView.cellForRow(indexPath).get());
}

} // namespace

std::weak_ptr<InstallmentsViewController> InstallmentsViewController::weakSelf() {
    return std::static_pointer_cast<InstallmentsViewController>(weak_from_this().lock());
}

void InstallmentsViewController::loadView() {
    auto view = InstallmentsView::create(std::make_shared<InstallmentsViewConfiguration>());
    auto self = weakSelf().lock();
    // The table gets weak pointers: the controller holds the view and the view holds the table, so
    // strong ones would close a cycle.
    view->tableview()->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    view->tableview()->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    setView(std::move(view));
}

void InstallmentsViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto view = customView();
    view->loadingView()->statusView()->render(StatusView::State::success());
    view->loadingView()->setHidden(true);
    view->contentView()->setHidden(false);
    view->tableview()->reloadData();
}

std::size_t InstallmentsViewController::numberOfRows(ui::TableView& /*tableView*/,
                                                     std::size_t /*section*/) {
    return options(*viewModel()).size();
}

ui::TableViewCellPtr InstallmentsViewController::cellForRow(ui::TableView& tableView,
                                                            ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<InstallmentCell>(
        tableView.dequeueReusableCell(InstallmentCell::kReuseIdentifier));
    if (!cell)
        return ui::TableViewCell::create();
    // at() throws on a row past the end; numberOfRows() counts this same list, which keeps the
    // table's rows in range.
    const auto& option = options(*viewModel()).at(indexPath.row);
    cell->installmentLabel()->setText(option.text);
    cell->setInstallmentSelected(option.selected);
    if (option.selected)
        lastSelectedCellIndexPath_ = indexPath;
    return cell;
}

void InstallmentsViewController::didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    // The old mark goes first, so tapping the row already chosen, say row 2 twice, leaves it
    // marked instead of cleared.
    if (lastSelectedCellIndexPath_)
        if (auto* previous = installmentCell(tableView, *lastSelectedCellIndexPath_))
            previous->setInstallmentSelected(false);
    lastSelectedCellIndexPath_ = indexPath;
    const Installment option = options(*viewModel()).at(indexPath.row);
    if (auto* tapped = installmentCell(tableView, indexPath))
        tapped->setInstallmentSelected(true);
    // One choice only: the screen is left next.
    view()->setUserInteractionEnabled(false);
    // The closure owns a copy of the option but holds the controller weakly: if the controller
    // goes during the delay, nobody is told.
    async(*view(), kHandOverDelay, [weak = weakSelf(), option] {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto delegate = self->installmentsDelegate())
            delegate->didSelectInstallment(option);
    });
}

} // namespace tessaline
