/*
 * Sends the CPF as a ResetVerificationRequest through the authenticator's submit and narrows its
 * answer to what the screen needs: the next step and the continuation. The AuthResponse itself is
 * dropped here.
 */
#include "screens/reset/ResetInputVerificationViewModel.hpp"

#include "screens/reset/ResetVerificationRequest.hpp"

#include <utility>

namespace tessaline {

void ResetInputVerificationViewModel::submit(const std::string& cpf, SuccessHandler successHandler,
                                             FailureHandler failureHandler) {
    Authenticator::submit(
        ResetVerificationRequest(cpf),
        AuthenticatedSuccessHandler<AuthResponse>(
            [successHandler = std::move(successHandler)](AuthResponse, std::optional<Step> next,
                                                         std::function<void()> continuation) {
                // Calling an empty std::function throws, so a caller may pass no success handler.
                if (successHandler)
                    successHandler(std::move(next), std::move(continuation));
            }),
        std::move(failureHandler));
}

} // namespace tessaline
