#pragma once

#include <tessaline/Error.hpp>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace tessaline {

namespace detail::finalize_confirmation_view_state {
/// The reset code was sent; the completion goes to the server's next step.
struct SubmitForgotPasswordSucceeded {
    std::function<void()> completion;
};
/// The reset code was not sent (the view does not show the error).
struct SubmitForgotPasswordFailed {
    ErrorPtr error;
};
/// The host authorized the payment.
struct SubmitSucceeded {
    std::function<void()> completion;
};
/// The payment failed (no message, no completion) or the host refused it.
struct SubmitFailed {
    std::optional<std::string> message;
    std::function<void()> completion;
};
struct SubmittingForgotPassword {};
struct Submitting {};

using Cases = std::variant<SubmitForgotPasswordSucceeded, SubmitForgotPasswordFailed,
                           SubmitSucceeded, SubmitFailed, SubmittingForgotPassword, Submitting>;
} // namespace detail::finalize_confirmation_view_state

/// What the payment password confirmation's view shows of its two requests. Read it with
/// std::visit or std::get_if.
struct FinalizeConfirmationViewState : detail::finalize_confirmation_view_state::Cases {
    using SubmitForgotPasswordSucceeded =
        detail::finalize_confirmation_view_state::SubmitForgotPasswordSucceeded;
    using SubmitForgotPasswordFailed =
        detail::finalize_confirmation_view_state::SubmitForgotPasswordFailed;
    using SubmitSucceeded = detail::finalize_confirmation_view_state::SubmitSucceeded;
    using SubmitFailed = detail::finalize_confirmation_view_state::SubmitFailed;
    using SubmittingForgotPassword =
        detail::finalize_confirmation_view_state::SubmittingForgotPassword;
    using Submitting = detail::finalize_confirmation_view_state::Submitting;

    using Cases = detail::finalize_confirmation_view_state::Cases;
    using Cases::Cases;

    static FinalizeConfirmationViewState
    submitForgotPasswordSucceeded(std::function<void()> completion) {
        return SubmitForgotPasswordSucceeded{std::move(completion)};
    }
    static FinalizeConfirmationViewState submitForgotPasswordFailed(ErrorPtr error = nullptr) {
        return SubmitForgotPasswordFailed{std::move(error)};
    }
    static FinalizeConfirmationViewState submitSucceeded(std::function<void()> completion = {}) {
        return SubmitSucceeded{std::move(completion)};
    }
    static FinalizeConfirmationViewState submitFailed(std::optional<std::string> message = {},
                                                      std::function<void()> completion = {}) {
        return SubmitFailed{std::move(message), std::move(completion)};
    }
    static FinalizeConfirmationViewState submittingForgotPassword() {
        return SubmittingForgotPassword{};
    }
    static FinalizeConfirmationViewState submitting() { return Submitting{}; }
};

} // namespace tessaline
