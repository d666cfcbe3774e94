#pragma once

#include <tessaline/Export.hpp>

#include <tessaline/platform/ui/ViewController.hpp>

#include <memory>

namespace tessaline {

/// The sheet that runs one payment flow. Make it after ZembrioPay::start and
/// ZembrioPay::setupPayment (otherwise the process stops), present it, and dismiss it on any
/// outcome the PaymentDelegate receives; the kit never dismisses a sheet it runs. Main thread
/// only.
///
/// Each controller runs its own flow, and keeps it, its close button and its one result
/// whatever else the host does meanwhile; one sheet is up at a time:
/// - A controller may be made at any time, before or after another is presented, also while
///   another sheet is up (a second tap, a retry, one kept for later). It runs its own flow when
///   it is presented; making, presenting or dropping another changes nothing for it.
/// - A controller presented while another sheet is up (on top of it) is refused: the kit logs
///   an error, starts no flow, takes it off screen again as soon as its presentation has ended
///   and reports nothing for it to the PaymentDelegate. A refused controller is spent: present
///   a new one once the sheet that is up has been dismissed.
/// - After a sheet's result, dismiss it before presenting the next one; a new controller may be
///   made before or after that dismissal.
///
/// Dismissing a sheet ends its flow: from the moment the dismissal starts nothing more shows,
/// runs or is sent on it, and the buyer's taps and typing no longer reach it. What was under
/// way still ends, with one result naming this controller, whatever the host has made or
/// presented since:
/// - a result the flow had reached (the buyer's "Sair", a failure, the end of an authorized
///   payment) comes once the dismissal has ended;
/// - a payment under way whose token arrives later is handed over for authorization, and its
///   result follows the completion; so does a payment being authorized;
/// - an abort from the payment server reports failure.
/// A sheet dismissed with nothing of this under way (the buyer on a screen, or a request whose
/// answer would show the next screen) reports nothing. Keep the controller until its result:
/// once it is released, nothing more of its flow is reported.
class TESSALINE_EXPORT PaymentViewController : public platform::ui::ViewController {
public:
    /// `shouldShowLoading`: the loading state shows on every layout until the first screen is
    /// ready. `shouldShowDimmingView`: the sheet dims what it covers.
    static std::shared_ptr<PaymentViewController> create(bool shouldShowLoading = true,
                                                         bool shouldShowDimmingView = true);
    ~PaymentViewController() override;

    bool shouldShowLoading() const;
    bool shouldShowDimmingView() const;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;

    struct Token;
    /// Use create().
    PaymentViewController(bool shouldShowLoading, bool shouldShowDimmingView, const Token&);

    /// The kit's side of the controller: declared here, defined and used inside the kit only, so
    /// its symbols stay hidden in the kit's library.
    class [[gnu::visibility("hidden")]] Sheet;

private:
    std::shared_ptr<Sheet> sheet_;
};

} // namespace tessaline
