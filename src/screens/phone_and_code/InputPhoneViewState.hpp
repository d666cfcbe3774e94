#pragma once

#include <tessaline/Error.hpp>

#include <functional>
#include <variant>

namespace tessaline {

namespace detail::input_phone_view_state {
/// The answer arrived: success shows, then the completion runs.
struct Updating {
    std::function<void()> completion;
};
/// Back to input; the controller shows the error itself.
struct Error {
    ErrorPtr error;
};
/// The number is being sent.
struct Pushing {};

using Cases = std::variant<Updating, Error, Pushing>;
} // namespace detail::input_phone_view_state

/// What the phone screen's view shows, in this order: updating, error, pushing.
struct InputPhoneViewState : detail::input_phone_view_state::Cases {
    using Cases = detail::input_phone_view_state::Cases;
    using Updating = detail::input_phone_view_state::Updating;
    using Error = detail::input_phone_view_state::Error;
    using Pushing = detail::input_phone_view_state::Pushing;

    using Cases::Cases;

    static InputPhoneViewState updating(std::function<void()> completion) {
        return Updating{std::move(completion)};
    }
    static InputPhoneViewState error(ErrorPtr error = nullptr) { return Error{std::move(error)}; }
    static InputPhoneViewState pushing() { return Pushing{}; }
};

} // namespace tessaline
