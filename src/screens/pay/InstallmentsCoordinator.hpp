#pragma once

#include "flow/navigation/NavigatableCoordinator.hpp"
#include "screens/pay/InstallmentsDelegate.hpp"
#include "screens/pay/InstallmentsViewController.hpp"
#include "screens/pay/InstallmentsViewModel.hpp"

namespace tessaline {

/// The installment choice's coordinator: the screen keeps the sheet's height and can be left
/// backwards. A chosen option returns to the checkout summary with it and the card the step
/// named. Make it through create(); the builder makes it the controller's installments delegate.
class InstallmentsCoordinator
    : public NavigatableCoordinator<InstallmentsViewController, InstallmentsViewModel>,
      public InstallmentsDelegate {
public:
    using NavigatableCoordinator::NavigatableCoordinator;

    PreferredScale preferredScale() const override { return PreferredScale::flexible(); }
    bool canHaveBackNavigation() const override { return true; }

    /// Opens the checkout summary, animated, with "cardId" (when the step had one), the option
    /// under "installment", "shouldAnimateback" as the step's "animateBackWhenLeaving" asked,
    /// and "clearTop" "false"; nothing outside a flow.
    void didSelectInstallment(const Installment& installment) override;
};

} // namespace tessaline
