#pragma once

#include "flow/auth/Authenticator.hpp"
#include "flow/base/StepViewModel.hpp"
#include "screens/phone_and_code/InputCodeArguments.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessaline {

/// The SMS code screen's model: sends the buyer's code with the request of the step's mode,
/// through the token handling, and asks for a new code. It keeps nothing between calls. Owned
/// by a shared_ptr; its requests hold it weakly. Main thread only.
class InputCodeViewModel : public Authenticator<StepViewModel> {
public:
    /// Reads the arguments from the step, once.
    InputCodeViewModel(Step step, std::shared_ptr<APIClient> client, Persistence persistence,
                       PaymentContext paymentContext);

    /// None when the step carried no "phone".
    const std::optional<InputCodeArguments>& arguments() const { return arguments_; }

    /// Sends the digits of `code` (any other characters dropped). Before `successHandler` runs
    /// the answer's token is stored or cleared; in sign-in mode the answer's user identifier is
    /// also written, absent or not. No digit in the code, no arguments, or (signing up or in) no
    /// digit in the phone: InternalError::missingParameter and nothing is sent. Exactly one
    /// handler runs per call (the failure handler only when given).
    void submit(const std::optional<std::string>& code, SuccessHandler successHandler,
                FailureHandler failureHandler = nullptr);

    /// Asks the server to send a new code, by the mode's resend request. The answer's step and
    /// payload are ignored and the stored token stays as it is. Fails as submit() does for
    /// missing arguments or a phone without digits.
    void resendCode(std::function<void()> successHandler, FailureHandler failureHandler);

private:
    /// Sends a code request whose payload the screen does not read.
    template <class R>
    void submitCode(const R& request, SuccessHandler successHandler, FailureHandler failureHandler);

    std::optional<InputCodeArguments> arguments_;
};

} // namespace tessaline
