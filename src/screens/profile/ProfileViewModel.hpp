#pragma once

#include "flow/auth/Authenticator.hpp"
#include "flow/base/StepViewModel.hpp"

#include <tessaline/platform/Json.hpp>

namespace tessaline {

/// The profile screen's model: sends the form with the token handling. Owned by a shared_ptr;
/// its request holds it weakly. Main thread only.
class ProfileViewModel : public Authenticator<StepViewModel> {
public:
    using Authenticator::Authenticator;

    /// Sends the form's values, keyed by field, as they stand; on success the handler gets the
    /// answer's next step and an action that goes there, once the answer's token is stored or
    /// cleared. Failures, an answer without payload included (InternalError::missingPayload),
    /// reach the failure handler.
    void submit(const platform::Json& components, SuccessHandler successHandler,
                FailureHandler failureHandler = nullptr);
};

} // namespace tessaline
