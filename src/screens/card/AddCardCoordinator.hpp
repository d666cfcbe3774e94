#pragma once

#include "flow/navigation/NavigatableCoordinator.hpp"
#include "screens/card/AddCardDelegate.hpp"
#include "screens/card/AddCardViewController.hpp"
#include "screens/card/AddCardViewModel.hpp"

namespace tessaline {

/// The add-card screen's coordinator: the screen takes the full height and may be left
/// backwards when it was opened from the card list or the checkout summary, or without
/// arguments. An added card's next step carries the add-card step's own context along. Make it
/// through create(); the builder makes it the controller's add-card delegate.
class AddCardCoordinator : public NavigatableCoordinator<AddCardViewController, AddCardViewModel>,
                           public AddCardDelegate {
public:
    using NavigatableCoordinator::NavigatableCoordinator;

    PreferredScale preferredScale() const override {
        return PreferredScale::fixed(SlideUpScale::fullScreen);
    }
    bool canHaveBackNavigation() const override;

    /// Without a step, nothing. Otherwise the step's module and endpoint with its context
    /// merged under this screen's step context, "shouldAnimateback" (from
    /// "animateBackWhenLeaving") and "clearTop" "false", this screen's values winning, go to
    /// `completion`.
    void didAddCard(const std::optional<Step>& step, ViewModel::Continuation completion) override;
};

} // namespace tessaline
