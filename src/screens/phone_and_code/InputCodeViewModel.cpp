/*
 * Chooses the request for a typed code, or for a new one, by the mode in the step's arguments.
 * Inputs are checked before a request is built, and a failed check reaches the failure handler
 * before the call returns. Codes go through Authenticator::submit, which deals with the answer's
 * token, while resends use the plain ViewModel::submit. Welcome and reset send no phone; signing
 * up and signing in do, so only these two depend on its digits.
 */
#include "screens/phone_and_code/InputCodeViewModel.hpp"

#include "foundation/errors/InternalError.hpp"
#include "foundation/identifiers/UserIdentifier.hpp"
#include "foundation/records/ResetRequest.hpp"
#include "screens/phone_and_code/AutheticateWithCodeRequest.hpp"
#include "screens/phone_and_code/ResendCodeRequest.hpp"
#include "screens/phone_and_code/ResetValidateCodeRequest.hpp"
#include "screens/phone_and_code/SendCodeRequest.hpp"
#include "screens/phone_and_code/SignUpCodeRequest.hpp"
#include "screens/phone_and_code/ValidateCodeRequest.hpp"
#include "ui/formatter/NumberSequenceFormatter.hpp"
#include "ui/formatter/PhoneFormatter.hpp"

#include <utility>

namespace tessaline {

namespace {

// Reports a failed local check. The handler may be empty, as submit() defaults it to nullptr, and
// calling an empty std::function would throw.
void fail(const ViewModel::FailureHandler& failureHandler, ErrorPtr error) {
    if (failureHandler)
        failureHandler(std::move(error));
}

} // namespace

// The arguments are read through this->step() because the parameter `step` has already been moved
// into the base, which is initialised before the member.
InputCodeViewModel::InputCodeViewModel(Step step, std::shared_ptr<APIClient> client,
                                       Persistence persistence, PaymentContext paymentContext)
    : Authenticator(std::move(step), std::move(client), std::move(persistence),
                    std::move(paymentContext)),
      arguments_(InputCodeArguments::fromStepContext(this->step().context)) {}

// Adapts the caller's handler to the one Authenticator expects: the payload is dropped, while the
// next step and `proceed` are passed on. The template can be defined in this source file because
// it is private and its callers are here.
template <class R>
void InputCodeViewModel::submitCode(const R& request, SuccessHandler successHandler,
                                    FailureHandler failureHandler) {
    Authenticator::submit(
        request,
        AuthenticatedSuccessHandler<typename R::Response>(
            [successHandler = std::move(successHandler)](
                typename R::Response, std::optional<Step> next, std::function<void()> proceed) {
                // With no success handler `proceed` is dropped too, so nothing moves the flow on.
                if (successHandler)
                    successHandler(std::move(next), std::move(proceed));
            }),
        std::move(failureHandler));
}

void InputCodeViewModel::submit(const std::optional<std::string>& code,
                                SuccessHandler successHandler, FailureHandler failureHandler) {
    // A missing code is treated like an empty one, and neither yields digits. A code typed as "123
    // 456" goes out as "123456".
    auto digits = NumberSequenceFormatter::formatForTransportation(code.value_or(""));
    if (!digits || !arguments_) {
        fail(failureHandler, InternalError::missingParameter());
        return;
    }
    // The modes that need no phone are finished here, so a phone without digits cannot make them
    // fail. The other two leave the switch and go on to the phone check.
    switch (arguments_->mode) {
    case InputCodeMode::welcome:
        submitCode(ValidateCodeRequest(std::move(*digits)), std::move(successHandler),
                   std::move(failureHandler));
        return;
    case InputCodeMode::reset:
        submitCode(ResetValidateCodeRequest(std::move(*digits)), std::move(successHandler),
                   std::move(failureHandler));
        return;
    case InputCodeMode::signUp:
    case InputCodeMode::signIn:
        break;
    }

    // The request uses privatePhone, whereas the screen shows the separate phoneDisplayText().
    auto phone = PhoneFormatter::formatForTransportation(arguments_->privatePhone);
    if (!phone) {
        fail(failureHandler, InternalError::missingParameter());
        return;
    }
    if (arguments_->mode == InputCodeMode::signUp) {
        submitCode(SignUpCodeRequest(std::move(*phone), std::move(*digits)),
                   std::move(successHandler), std::move(failureHandler));
        return;
    }
    // Only signing in is left. It does not use submitCode() because it needs the user identifier
    // from the payload.
    Authenticator::submit(
        AutheticateWithCodeRequest(std::move(*phone), std::move(*digits)),
        AuthenticatedSuccessHandler<AuthenticateWithCodeResponse>(
            [successHandler = std::move(successHandler)](AuthenticateWithCodeResponse payload,
                                                         std::optional<Step> next,
                                                         std::function<void()> proceed) {
                // Written absent too: the user of an earlier sign-in must not stay behind.
                UserIdentifier::shared().persistence().write(
                    payload.userId, Persistence::userIdentifier, StorageExpiry::never());
                // Checked after the write, so the identifier is stored even when the caller passed
                // no handler.
                if (successHandler)
                    successHandler(std::move(next), std::move(proceed));
            }),
        std::move(failureHandler));
}

void InputCodeViewModel::resendCode(std::function<void()> successHandler,
                                    FailureHandler failureHandler) {
    if (!arguments_) {
        fail(failureHandler, InternalError::missingParameter());
        return;
    }
    // The resend's answer never moves the screen: its step is dropped.
    SuccessHandler resent = [successHandler = std::move(successHandler)](std::optional<Step>,
                                                                         std::function<void()>) {
        if (successHandler)
            successHandler();
    };
    // The phone is checked inside the cases that send it, so a welcome or a reset can ask for a
    // new code without one.
    switch (arguments_->mode) {
    case InputCodeMode::signUp:
    case InputCodeMode::signIn: {
        auto phone = PhoneFormatter::formatForTransportation(arguments_->privatePhone);
        if (!phone) {
            fail(failureHandler, InternalError::missingParameter());
            return;
        }
        // The qualified call bypasses Authenticator::submit, which would store or clear the token
        // according to this answer.
        ViewModel::submit(SendCodeRequest(std::move(*phone)), std::move(resent),
                          std::move(failureHandler));
        return;
    }
    // These two requests are built without data; the arguments serve just to tell the mode.
    case InputCodeMode::welcome:
        ViewModel::submit(ResendCodeRequest{}, std::move(resent), std::move(failureHandler));
        return;
    case InputCodeMode::reset:
        ViewModel::submit(ResetRequest{}, std::move(resent), std::move(failureHandler));
        return;
    }
}

} // namespace tessaline
