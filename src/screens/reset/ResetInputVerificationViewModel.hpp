#pragma once

#include "flow/auth/Authenticator.hpp"
#include "flow/base/StepViewModel.hpp"

#include <string>

namespace tessaline {

/// The identity check's model: sends the CPF with the token handling. Owned by a shared_ptr;
/// its request holds it weakly. Main thread only.
class ResetInputVerificationViewModel : public Authenticator<StepViewModel> {
public:
    using Authenticator::Authenticator;

    /// Sends the CPF as given; on success the handler gets the answer's next step and an
    /// action that goes there, once the answer's token is stored. Failures, an answer without
    /// payload included (InternalError::missingPayload), reach the failure handler.
    void submit(const std::string& cpf, SuccessHandler successHandler,
                FailureHandler failureHandler = nullptr);
};

} // namespace tessaline
