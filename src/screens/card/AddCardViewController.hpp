#pragma once

#include "flow/base/CustomViewController.hpp"
#include "flow/base/InfoDisplayerViewController.hpp"
#include "flow/base/ViewModelDelegate.hpp"
#include "screens/card/AddCardDelegate.hpp"
#include "screens/card/AddCardView.hpp"
#include "screens/card/AddCardViewDelegate.hpp"
#include "screens/card/AddCardViewModel.hpp"

#include <memory>

namespace tessaline {

/// The add-card screen: the buyer types a new card, which is sent as soon as the form is sent;
/// the answer's next step goes to the add-card delegate (the coordinator, held weakly), every
/// failure shows its alert and keeps the form as it was. Each answer logs "Card Screen - Button
/// Clicked". The card number and security code go nowhere but into the request. Main thread
/// only.
class AddCardViewController : public InfoDisplayerViewController<AddCardViewModel>,
                              public CustomViewController<AddCardView>,
                              public AddCardViewDelegate,
                              public ViewModelDelegate {
public:
    using InfoDisplayerViewController::InfoDisplayerViewController;

    std::shared_ptr<AddCardDelegate> addCardDelegate() const { return addCardDelegate_.lock(); }
    void setAddCardDelegate(std::weak_ptr<AddCardDelegate> delegate) {
        addCardDelegate_ = std::move(delegate);
    }

    /// The form with the wording for adding one more card when the step says "insertion"
    /// "false"; otherwise the wording for a card needed to pay.
    void loadView() override;
    /// The card number takes the keyboard once the sheet has the screen's height.
    void viewDidScale() override;

    /// Reads the form and sends it; a form that cannot be read fails with
    /// InternalError::missingParameter and sends nothing.
    void userDidFinishAddingCard() override;
    void viewModelNavigateNext(const Step& next) override { navigateNext(next); }

private:
    std::weak_ptr<AddCardViewController> weakSelf();

    std::weak_ptr<AddCardDelegate> addCardDelegate_;
};

} // namespace tessaline
