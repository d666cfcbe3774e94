#include "flow/handlers/FinishHandler.hpp"

#include "flow/handlers/PaymentAuthorizationHandler.hpp"
#include "foundation/step/StepContextualizable.hpp"
#include "foundation/step/StepParser.hpp"

#include <tessaline/PaymentAuthorizationError.hpp>

#include <utility>

namespace tessaline {

FinishArguments FinishArguments::fromStepContext(const StepContext& context) {
    return FinishArguments{
        .data = tessaline::fromStepContext<std::string>(context, "paymentData"),
        .next = tessaline::fromStepContext<platform::URL>(context, "next"),
    };
}

void FinishHandler::finish(const Step& step, std::shared_ptr<Navigatable> navigatable,
                           std::shared_ptr<NavigationDelegate> delegate) {
    if (step.module != Module::finish)
        return;
    auto arguments = FinishArguments::fromStepContext(step.context);
    if (!arguments.data) {
        if (delegate)
            delegate->finish();
        return;
    }
    // A follow-up that is no step of the kit is dropped without a word.
    std::optional<Step> next;
    if (arguments.next)
        if (auto parsed = StepParser::parse(*arguments.next))
            next = std::move(*parsed);
    if (!delegate)
        return;

    // The host answers later: the asking screen, the delegate and the follow-up stay alive
    // until then.
    auto completion = [navigatable = std::move(navigatable), delegate,
                       next = std::move(next)](PaymentAuthorizationResult result) {
        if (auto handler = std::dynamic_pointer_cast<PaymentAuthorizationHandler>(navigatable)) {
            handler->handle(result, next);
            return;
        }
        // No payment screen to show the answer: a refusal must reach the host as a failure.
        if (result.kind() == PaymentAuthorizationResult::Kind::failure) {
            const auto& error = result.error();
            delegate->abort(error ? std::make_shared<PaymentAuthorizationError>(*error) : nullptr);
            return;
        }
        delegate->finish();
    };
    delegate->authorizePayment(Payment{.token = *arguments.data}, std::move(completion));
}

} // namespace tessaline
