#pragma once

// The shop's side of a payment: its own screen, the payment widgets' delegate that presents the
// payment sheet, and the payment's delegate that authorizes tokens and dismisses the sheet on the
// result.

#include <tessaline/Tessaline.hpp>

#include <tessaline/platform/ui/ViewController.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace host {

/// Prints one line of the run's transcript.
void say(const std::string& line);

/// "success", "canceled" or "failure".
std::string kindName(tessaline::PaymentCompletionResult::Kind kind);
/// "success", "canceled" or "failure (<description>)".
std::string describe(const tessaline::PaymentCompletionResult& result);

/// The shop's own screen, under the payment sheet.
class ShopController : public tessaline::platform::ui::ViewController {
public:
    void viewDidLoad() override;
};

/// Answers the kit as the shop: presents a sheet when a widget asks for one, authorizes every
/// payment token and dismisses the sheet on the result. The kit holds it weakly; main thread only.
class Shop : public tessaline::PaymentDelegate, public tessaline::PaymentViewDelegate {
public:
    /// `showScreen` prints the screen as it is, before each call the kit makes is printed.
    Shop(std::shared_ptr<tessaline::platform::ui::ViewController> root,
         std::function<void()> showScreen);

    /// Runs once the sheet is gone after a result, with that result; the shop still holds the
    /// sheet until releaseSheet().
    void setOnSheetGone(std::function<void(const tessaline::PaymentCompletionResult&)> onGone) {
        onSheetGone_ = std::move(onGone);
    }
    /// Lets the sheet go; the kit then reloads the payment view's widgets.
    void releaseSheet();
    /// With a reason, the shop refuses the payments to come with it; without, it authorizes them.
    void setRefusal(std::optional<std::string> reason) { refusal_ = std::move(reason); }
    /// How many taps on the payment widgets have asked for a payment sheet so far. The widgets'
    /// error state shows a button too, its try-again button, whose tap asks for none.
    int sheetsAsked() const { return sheetsAsked_; }

    void paymentViewDidRequestToStartFlow() override;
    void paymentViewControllerDidRequestAuthorizationFor(
        tessaline::PaymentViewController& controller, const tessaline::Payment& payment,
        std::function<void(tessaline::PaymentAuthorizationResult)> completion) override;
    void
    paymentViewControllerDidFinishWith(tessaline::PaymentViewController& controller,
                                       const tessaline::PaymentCompletionResult& result) override;

private:
    void sheetPresented();
    void dismissSheet();

    std::shared_ptr<tessaline::platform::ui::ViewController> root_;
    std::function<void()> showScreen_;
    std::shared_ptr<tessaline::PaymentViewController> sheet_;
    bool presented_ = false;
    std::shared_ptr<const tessaline::PaymentCompletionResult> result_;
    std::function<void(const tessaline::PaymentCompletionResult&)> onSheetGone_;
    std::optional<std::string> refusal_;
    int sheetsAsked_ = 0;
};

} // namespace host
