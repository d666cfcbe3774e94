/*
 * Decides what a complete entry leads to. A first entry is put in the shared pending store, and
 * the flow moves to a confirmation step whose context holds only the mode's text. The
 * confirmation's view model takes that entry back on construction, compares it with the second one
 * and sends the request that fits the mode. The entry must therefore be stored before the next
 * step is offered.
 */
#include "screens/password/PasswordViewModel.hpp"

#include "foundation/errors/InternalError.hpp"
#include "screens/password/RegisterPasswordRequest.hpp"
#include "screens/password/ResetPasswordRequest.hpp"

#include <utility>

namespace tessaline {

// The arguments are read through this->step(), since the step parameter has already been moved
// into the base class.
PasswordViewModel::PasswordViewModel(Step step, std::shared_ptr<APIClient> client,
                                     Persistence persistence, PaymentContext paymentContext)
    : Authenticator(std::move(step), std::move(client), std::move(persistence),
                    std::move(paymentContext)),
      arguments_(PasswordArguments::fromStepContext(this->step().context)) {
    auto& pending = pendingFirstEntry();
    // The context text carries no entry, so the pending one is filled in here, and taken only by a
    // confirmation. Any other screen clears the store, so an entry left from an earlier attempt
    // can't meet a later confirmation.
    if (arguments_ && arguments_->mode.isConfirmation())
        arguments_->mode = arguments_->mode.withPassword(pending.take().value_or(""));
    else
        pending.clear();
}

PasswordViewModel::~PasswordViewModel() {
    // Passes the same pointer that submit() gives to store(), which ties the pending entry to the
    // model that stored it.
    pendingFirstEntry().abandon(this);
}

std::optional<PasswordMode> PasswordViewModel::mode() const {
    if (!arguments_)
        return std::nullopt;
    return arguments_->mode;
}

std::shared_ptr<const PasswordViewConfiguration> PasswordViewModel::viewConfiguration() const {
    // Without a mode the sign-up wording is used.
    if (arguments_ && arguments_->mode.kind() == PasswordMode::Kind::reset) {
        if (arguments_->mode.isConfirmation())
            return std::make_shared<ResetPasswordConfirmationViewConfiguration>();
        return std::make_shared<ResetPasswordViewConfiguration>();
    }
    if (arguments_ && arguments_->mode.isConfirmation())
        return std::make_shared<RegisterPasswordConfirmationViewConfiguration>();
    return std::make_shared<RegisterPasswordViewConfiguration>();
}

void PasswordViewModel::submit(std::optional<std::string> password, SuccessHandler successHandler,
                               FailureHandler failureHandler) {
    // Captures the handler by reference, so it may run only inside submit() and before the handler
    // is moved into send().
    auto fail = [&failureHandler](ErrorPtr error) {
        if (failureHandler)
            failureHandler(std::move(error));
    };
    if (!password) {
        fail(InternalError::missingParameter());
        return;
    }
    if (!arguments_) {
        // Without a mode nothing is stored, compared or sent; the flow just goes on with an empty
        // context.
        proceed(Step(step(), {}), successHandler);
        return;
    }
    const auto& mode = arguments_->mode;
    if (!mode.isConfirmation()) {
        pendingFirstEntry().store(std::move(*password), this);
        // Having a password at all makes the mode a confirmation, and its text adds just the
        // colon: a first entry in mode "register" goes on as "register:".
        const auto confirmation = mode.withPassword("");
        proceed(Step(step(), confirmation.asStepContext("mode")), successHandler);
        return;
    }
    if (*password != *mode.password()) {
        fail(InternalError::passwordsDontMatch());
        return;
    }
    if (mode.kind() == PasswordMode::Kind::Register)
        send(RegisterPasswordRequest(*mode.password(), std::move(*password)),
             std::move(successHandler), std::move(failureHandler));
    else
        send(ResetPasswordRequest(*mode.password(), std::move(*password)),
             std::move(successHandler), std::move(failureHandler));
}

void PasswordViewModel::proceed(Step next, const SuccessHandler& successHandler) {
    if (!successHandler)
        return;
    // The step is copied into the continuation, which may run later. It holds the model weakly, so
    // navigation is dropped if the model has gone by then.
    std::weak_ptr<ViewModel> weak = weak_from_this();
    successHandler(next, [weak, next] {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto delegate = self->delegate())
            delegate->viewModelNavigateNext(next);
    });
}

template <class R>
void PasswordViewModel::send(const R& request, SuccessHandler successHandler,
                             FailureHandler failureHandler) {
    // The qualified name is needed because this class's own submit() hides the base's. The wrapper
    // drops the response and passes on the next step and the continuation.
    Authenticator::submit(
        request,
        AuthenticatedSuccessHandler<AuthResponse>(
            [successHandler = std::move(successHandler)](AuthResponse, std::optional<Step> next,
                                                         std::function<void()> continuation) {
                if (successHandler)
                    successHandler(std::move(next), std::move(continuation));
            }),
        std::move(failureHandler));
}

} // namespace tessaline
