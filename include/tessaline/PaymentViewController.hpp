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
/// One sheet is up at a time, and it keeps its flow, its close button and its one result
/// whatever else the host does meanwhile:
/// - A controller may be made at any time, also while another sheet is up (a second tap, a
///   retry, one kept for later). Made so, it leaves that sheet alone and runs its own flow when
///   it is presented once that sheet has been dismissed.
/// - A controller presented while another sheet is up (on top of it) is refused: the kit logs
///   an error, starts no flow, takes it off screen again as soon as its presentation has ended
///   and reports nothing for it to the PaymentDelegate. A refused controller is spent: present
///   a new one once the sheet that is up has been dismissed.
/// - After a sheet's result, dismiss it before presenting the next one; a new controller may be
///   made before or after that dismissal. A sheet dismissed while its payment is being
///   authorized still reports its result, naming it, once the completion is called, whatever
///   controller the host has made or presented since.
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
