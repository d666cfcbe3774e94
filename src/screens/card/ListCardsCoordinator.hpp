#pragma once

#include "flow/navigation/NavigatableCoordinator.hpp"
#include "screens/card/ListCardsViewController.hpp"
#include "screens/card/ListCardsViewControllerDelegate.hpp"
#include "screens/card/ListCardsViewModel.hpp"

namespace tessaline {

/// The card list's coordinator: the screen keeps the sheet's height and can be left backwards.
/// A chosen card returns to the checkout summary with it; the add button opens the add-card
/// step. Both leave animated through the screen's flow (nothing outside one). Make it through
/// create(); the builder makes it the controller's list delegate.
class ListCardsCoordinator
    : public NavigatableCoordinator<ListCardsViewController, ListCardsViewModel>,
      public ListCardsViewControllerDelegate {
public:
    using NavigatableCoordinator::NavigatableCoordinator;

    PreferredScale preferredScale() const override { return PreferredScale::flexible(); }
    bool canHaveBackNavigation() const override { return true; }

    /// The finalize step with only "cardId", the list step's "installment" when it reads as
    /// one, "shouldAnimateback" and "clearTop" "false".
    void didChooseCard(const Card& card) override;
    /// The "card"/"add" step: the list step's context with the add-card arguments over it.
    void didRequestAddCard() override;

private:
    bool animatesBack() const;
};

} // namespace tessaline
