#pragma once

#include "flow/base/SubmissionViewState.hpp"

#include <functional>
#include <string>
#include <utility>
#include <variant>

namespace tessaline {

namespace detail::input_code_view_state {

/// The screen is loaded with the phone to show.
struct Initial {
    std::string phone;
};
struct ResendingCode {};
struct ResentCode {};

// A code or resend request that fails draws the error.
using Cases = std::variant<Initial, submission::Updating, submission::Error, ResendingCode,
                           ResentCode, submission::Pushing>;

} // namespace detail::input_code_view_state

/// What the SMS code screen's view shows. A variant over its cases, in this order: initial,
/// updating, error, resendingCode, resentCode, pushing. Read it with std::visit or std::get_if.
struct InputCodeViewState : detail::input_code_view_state::Cases {
    using Cases = detail::input_code_view_state::Cases;
    using Initial = detail::input_code_view_state::Initial;
    using Updating = submission::Updating;
    using Error = submission::Error;
    using ResendingCode = detail::input_code_view_state::ResendingCode;
    using ResentCode = detail::input_code_view_state::ResentCode;
    using Pushing = submission::Pushing;

    using Cases::Cases;

    static InputCodeViewState initial(std::string phone) { return Initial{std::move(phone)}; }
    static InputCodeViewState updating(std::function<void()> completion) {
        return Updating{std::move(completion)};
    }
    static InputCodeViewState error(ErrorPtr error) { return Error{std::move(error)}; }
    static InputCodeViewState resendingCode() { return ResendingCode{}; }
    static InputCodeViewState resentCode() { return ResentCode{}; }
    static InputCodeViewState pushing() { return Pushing{}; }
};

} // namespace tessaline
