#pragma once

#include <tessaline/Export.hpp>

#include <tessaline/platform/ui/ViewController.hpp>

#include <memory>

namespace tessaline {

/// The sheet that runs one payment flow. Make it after ZembrioPay::start and
/// ZembrioPay::setupPayment (otherwise the process stops), present it, and dismiss it on any
/// outcome the PaymentDelegate receives; the kit never dismisses it. Main thread only.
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
