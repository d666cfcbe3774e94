#pragma once

#include <tessaline/Error.hpp>

#include <functional>
#include <utility>
#include <variant>

namespace tessaline {

namespace detail::reset_input_verification_view_state {
/// The check succeeded; the completion runs once the success has been shown.
struct Updating {
    std::function<void()> completion;
};
/// The check failed, with its error when there is one.
struct Error {
    ErrorPtr error;
};
/// The CPF is on its way.
struct Submitting {};

using Cases = std::variant<Updating, Error, Submitting>;
} // namespace detail::reset_input_verification_view_state

/// What the identity check's view shows. A variant over its cases, in this order: updating,
/// error, submitting. Read it with std::visit or std::get_if.
struct ResetInputVerificationViewState : detail::reset_input_verification_view_state::Cases {
    using Cases = detail::reset_input_verification_view_state::Cases;
    using Updating = detail::reset_input_verification_view_state::Updating;
    using Error = detail::reset_input_verification_view_state::Error;
    using Submitting = detail::reset_input_verification_view_state::Submitting;

    using Cases::Cases;

    static ResetInputVerificationViewState updating(std::function<void()> completion) {
        return Updating{std::move(completion)};
    }
    static ResetInputVerificationViewState error(ErrorPtr error) { return Error{std::move(error)}; }
    static ResetInputVerificationViewState submitting() { return Submitting{}; }
};

} // namespace tessaline
