#pragma once

#include "flow/auth/Authenticator.hpp"
#include "flow/base/StepViewModel.hpp"
#include "screens/password/PasswordMode.hpp"
#include "screens/password/PasswordViewConfiguration.hpp"
#include "screens/password/PendingFirstEntry.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tessaline {

/// The password screen's model, for the first-entry screen and the confirmation screen alike.
/// The first entry goes nowhere but into the pending slot, from which the confirmation screen's
/// model takes it at creation and keeps it for retries; only a confirmed password is sent, with
/// the token handling. Owned by a shared_ptr; its requests and continuations hold it weakly.
/// Main thread only.
class PasswordViewModel : public Authenticator<StepViewModel> {
public:
    /// Reads "mode" from the step and settles the pending slot: a confirmation takes the pending
    /// entry (the empty text when there is none), any other screen empties the slot.
    PasswordViewModel(Step step, std::shared_ptr<APIClient> client, Persistence persistence,
                      PaymentContext paymentContext);
    /// An entry it wrote that is still pending goes with it.
    ~PasswordViewModel() override;

    const std::optional<PasswordArguments>& arguments() const { return arguments_; }
    /// The arguments' mode, none without arguments.
    std::optional<PasswordMode> mode() const;
    /// The texts of the mode; without one those of choosing a password at sign-up.
    std::shared_ptr<const PasswordViewConfiguration> viewConfiguration() const;

    /// Takes an entry. Without a mode it goes to the same step again; on a first-entry screen it
    /// keeps the entry pending and goes to the confirmation step (this step with "mode" ending
    /// in ":"); neither sends anything. On a confirmation screen an entry equal to the first one
    /// is sent as the new password, and one that differs fails with
    /// InternalError::passwordsDontMatch, keeping the first entry for a retry. No entry fails
    /// with InternalError::missingParameter. The success handler gets the step to go to and an
    /// action that goes there while this model and its delegate live.
    void submit(std::optional<std::string> password, SuccessHandler successHandler,
                FailureHandler failureHandler = nullptr);

    /// The process's pending first entry.
    static PendingFirstEntry& pendingFirstEntry() { return PendingFirstEntry::shared(); }

private:
    /// Calls the handler with `next` and an action that goes there.
    void proceed(Step next, const SuccessHandler& successHandler);
    template <class R>
    void send(const R& request, SuccessHandler successHandler, FailureHandler failureHandler);

    std::optional<PasswordArguments> arguments_;
};

} // namespace tessaline
