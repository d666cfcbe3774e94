#pragma once

#include "flow/base/CustomViewController.hpp"
#include "flow/base/ViewController.hpp"
#include "flow/base/ViewModelDelegate.hpp"
#include "screens/card/ListCardsView.hpp"
#include "screens/card/ListCardsViewControllerDelegate.hpp"
#include "screens/card/ListCardsViewModel.hpp"

#include <tessaline/platform/ui/TableView.hpp>

#include <memory>
#include <optional>

namespace tessaline {

/// The card list: loads the buyer's cards behind the loading cover and lists them, one section
/// each, with the step's card marked; a failed load keeps the cover in its error state and shows
/// the alert, with no retry. A tap on a card logs "CARD NAME", moves the mark to it, takes no
/// further touch and 0.5 s later hands the card to the list delegate (the coordinator, held
/// weakly); the add button logs "ADD ANOTHER CARD" and asks the delegate for a new card. Main
/// thread only.
class ListCardsViewController : public ViewController<ListCardsViewModel>,
                                public CustomViewController<ListCardsView>,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate,
                                public ListCardsViewDelegate,
                                public ViewModelDelegate {
public:
    /// How long the mark shows before the card is handed on.
    static constexpr double kHandOverDelay = 0.5;

    using ViewController::ViewController;

    std::shared_ptr<ListCardsViewControllerDelegate> listCardsDelegate() const {
        return listCardsDelegate_.lock();
    }
    void setListCardsDelegate(std::weak_ptr<ListCardsViewControllerDelegate> delegate) {
        listCardsDelegate_ = std::move(delegate);
    }
    /// The row drawn or tapped last as chosen.
    const std::optional<platform::ui::IndexPath>& lastSelectedCellIndexPath() const {
        return lastSelectedCellIndexPath_;
    }

    void loadView() override;
    /// Starts the load.
    void viewDidLoad() override;
    /// Keeps the add button's footer sized.
    void viewDidLayoutSubviews() override;

    std::size_t numberOfSections(platform::ui::TableView& tableView) override;
    std::size_t numberOfRows(platform::ui::TableView& tableView, std::size_t section) override;
    platform::ui::TableViewCellPtr cellForRow(platform::ui::TableView& tableView,
                                              platform::ui::IndexPath indexPath) override;
    /// A small gap between the cards.
    std::optional<double> heightForHeader(platform::ui::TableView& tableView,
                                          std::size_t section) override;
    platform::ui::ViewPtr viewForHeader(platform::ui::TableView& tableView,
                                        std::size_t section) override;
    void didSelectRow(platform::ui::TableView& tableView,
                      platform::ui::IndexPath indexPath) override;

    void didRequestToAddCard() override;

    void viewModelNavigateNext(const Step& next) override { navigateNext(next); }

private:
    std::weak_ptr<ListCardsViewController> weakSelf();

    std::weak_ptr<ListCardsViewControllerDelegate> listCardsDelegate_;
    std::optional<platform::ui::IndexPath> lastSelectedCellIndexPath_;
};

} // namespace tessaline
