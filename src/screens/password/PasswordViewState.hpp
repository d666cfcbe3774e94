#pragma once

#include <tessaline/Error.hpp>

#include <functional>
#include <utility>
#include <variant>

namespace tessaline {

namespace detail::password_view_state {
/// The submission succeeded; the completion runs once the success has been shown.
struct Updating {
    std::function<void()> completion;
};
/// The submission failed, with its error when there is one.
struct Error {
    ErrorPtr error;
};
/// The submission has started.
struct Pushing {};

using Cases = std::variant<Updating, Error, Pushing>;
} // namespace detail::password_view_state

/// What a password screen's view shows. A variant over its cases, in this order: updating,
/// error, pushing. Read it with std::visit or std::get_if.
struct PasswordViewState : detail::password_view_state::Cases {
    using Cases = detail::password_view_state::Cases;
    using Updating = detail::password_view_state::Updating;
    using Error = detail::password_view_state::Error;
    using Pushing = detail::password_view_state::Pushing;

    using Cases::Cases;

    static PasswordViewState updating(std::function<void()> completion) {
        return Updating{std::move(completion)};
    }
    static PasswordViewState error(ErrorPtr error) { return Error{std::move(error)}; }
    static PasswordViewState pushing() { return Pushing{}; }
};

} // namespace tessaline
