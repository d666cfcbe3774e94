#pragma once

#include "analytics/events/ScreenInteractionChoices.hpp"
#include "flow/base/CustomViewController.hpp"
#include "flow/base/InfoDisplayerViewController.hpp"
#include "flow/base/ViewModelDelegate.hpp"
#include "screens/welcome/WelcomeView.hpp"
#include "screens/welcome/WelcomeViewDelegate.hpp"
#include "screens/welcome/WelcomeViewModel.hpp"

#include <memory>
#include <optional>

namespace tessaline {

/// The welcome back screen: greets the buyer the server knows and offers to continue as them,
/// which asks for their SMS code and follows the answer's next step, or to sign in with another
/// account, which goes straight to the step the welcome step named. Each choice logs "Welcome
/// Back - Button Clicked" once its outcome is known. Without its arguments the screen shows the
/// missing-parameter alert once it is up; continuing still works. One welcome request at a
/// time: a tap on the card or on another account while one is under way, or while its success
/// shows, does nothing, so that the flow never moves on twice. Main thread only.
class WelcomeViewController : public InfoDisplayerViewController<WelcomeViewModel>,
                              public CustomViewController<WelcomeView>,
                              public WelcomeViewDelegate,
                              public ViewModelDelegate {
public:
    using InfoDisplayerViewController::InfoDisplayerViewController;

    void loadView() override;
    /// Draws the buyer, or asks for the missing-parameter alert.
    void viewDidLoad() override;

    void userWantsToContinue() override;
    void userWantsToLogWithAnotherAccount() override;

    void viewModelNavigateNext(const Step& next) override { navigateNext(next); }

private:
    std::weak_ptr<WelcomeViewController> weakSelf();
    void logEvent(WelcomeBackButton button, bool success, std::optional<Step> next) const;

    bool continuing_ = false;
};

} // namespace tessaline
