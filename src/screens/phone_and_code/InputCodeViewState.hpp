#pragma once

#include <tessaline/Error.hpp>

#include <functional>
#include <string>
#include <variant>

namespace tessaline {

namespace detail::input_code_view_state {

/// The screen is loaded with the phone to show.
struct Initial {
    std::string phone;
};
/// The code was accepted: the view plays its success, then runs the completion.
struct Updating {
    std::function<void()> completion;
};
/// A code or resend request failed; the controller shows the error itself.
struct Error {
    ErrorPtr error;
};
struct ResendingCode {};
struct ResentCode {};
/// The code was sent and its answer is awaited.
struct Pushing {};

using Cases = std::variant<Initial, Updating, Error, ResendingCode, ResentCode, Pushing>;

} // namespace detail::input_code_view_state

/// What the SMS code screen's view shows. A variant over its cases, in this order: initial,
/// updating, error, resendingCode, resentCode, pushing. Read it with std::visit or std::get_if.
struct InputCodeViewState : detail::input_code_view_state::Cases {
    using Cases = detail::input_code_view_state::Cases;
    using Initial = detail::input_code_view_state::Initial;
    using Updating = detail::input_code_view_state::Updating;
    using Error = detail::input_code_view_state::Error;
    using ResendingCode = detail::input_code_view_state::ResendingCode;
    using ResentCode = detail::input_code_view_state::ResentCode;
    using Pushing = detail::input_code_view_state::Pushing;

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
