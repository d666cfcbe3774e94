/*
 * Plays the shop's part in a payment, logging each step: it presents the sheet when the widget
 * asks, answers the authorization request on a later turn of the main loop, and dismisses the
 * sheet when a result is in. The end of the sliding-up and the result may come in either order, so
 * `presented_` and `result_` record them and whichever comes second starts the dismissal. The
 * presentation and dismissal callbacks capture `this`, so the shop must outlive them.
 */
#include "Shop.hpp"

#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/dispatch/MainLoop.hpp>
#include <tessaline/platform/ui/Label.hpp>

#include <utility>

namespace host {

using namespace tessaline;

void say(const std::string& line) {
    platform::Console::print(line);
}

std::string kindName(PaymentCompletionResult::Kind kind) {
    switch (kind) {
    case PaymentCompletionResult::Kind::success:
        return "success";
    case PaymentCompletionResult::Kind::canceled:
        return "canceled";
    case PaymentCompletionResult::Kind::failure:
        // Failure leaves the switch to share the final return, which also gives a value outside
        // the enum an answer.
        break;
    }
    return "failure";
}

std::string describe(const PaymentCompletionResult& result) {
    if (result.kind() != PaymentCompletionResult::Kind::failure)
        return kindName(result.kind());
    return "failure (" + (result.error() ? result.error()->description() : "no error given") + ")";
}

void ShopController::viewDidLoad() {
    auto title = std::make_shared<platform::ui::Label>();
    title->setText("Example shop: order A-17, R$ 19,90");
    view()->addSubview(title);
}

Shop::Shop(std::shared_ptr<platform::ui::ViewController> root, std::function<void()> showScreen)
    : root_(std::move(root)), showScreen_(std::move(showScreen)) {}

void Shop::paymentViewDidRequestToStartFlow() {
    ++sheetsAsked_;
    showScreen_();
    say("delegate: paymentViewDidRequestToStartFlow");
    // The kit has recorded the tapped widget's step: the sheet's flow starts there.
    sheet_ = PaymentViewController::create();
    // Both are cleared before presenting: a result left from an earlier payment would make
    // sheetPresented dismiss the new sheet at once.
    presented_ = false;
    result_.reset();
    root_->present(sheet_, true, [this] { sheetPresented(); });
    say("host: payment sheet presented");
}

void Shop::paymentViewControllerDidRequestAuthorizationFor(
    PaymentViewController&, const Payment& payment,
    std::function<void(PaymentAuthorizationResult)> completion) {
    showScreen_();
    // The token is a secret: its length says that one came.
    say("delegate: paymentViewControllerDidRequestAuthorizationFor (a payment token of " +
        std::to_string(payment.token.size()) + " characters)");
    // A shop would ask its own backend first; the answer comes back on a later turn.
    platform::MainLoop::main().async([completion = std::move(completion), refusal = refusal_] {
        // `refusal` was copied when the request came, so a later change to `refusal_` does not
        // alter this answer.
        if (refusal) {
            say("host: payment refused (" + *refusal + ")");
            completion(PaymentAuthorizationResult::failure(PaymentAuthorizationError(refusal)));
            return;
        }
        say("host: payment authorized");
        completion(PaymentAuthorizationResult::success());
    });
}

void Shop::paymentViewControllerDidFinishWith(PaymentViewController&,
                                              const PaymentCompletionResult& result) {
    showScreen_();
    say("delegate: paymentViewControllerDidFinishWith");
    say("result: " + describe(result));
    // The copy outlives this call, whose argument is only a reference, and is shared with the
    // dismissal callback.
    result_ = std::make_shared<const PaymentCompletionResult>(result);
    // The kit never dismisses its sheet. A sheet still sliding up is dismissed once it is up.
    if (presented_)
        dismissSheet();
}

void Shop::releaseSheet() {
    sheet_.reset();
    say("host: payment sheet released");
}

void Shop::sheetPresented() {
    presented_ = true;
    if (result_)
        dismissSheet();
}

void Shop::dismissSheet() {
    // The callback holds its own pointer, so a new flow resetting `result_` cannot empty it. Both
    // callers make sure a result exists first, which the dereference relies on.
    root_->dismiss(true, [this, result = result_] {
        say("host: payment sheet dismissed");
        if (onSheetGone_)
            onSheetGone_(*result);
    });
}

} // namespace host
