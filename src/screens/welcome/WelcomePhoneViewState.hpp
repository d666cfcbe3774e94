#pragma once

#include <tessaline/Error.hpp>

#include <functional>
#include <string>
#include <utility>
#include <variant>

namespace tessaline {

namespace detail::welcome_phone_view_state {
/// The buyer as the step names them.
struct Initial {
    std::string phone;
    std::string name;
};
/// The welcome request succeeded: success shows, then the completion runs.
struct Updating {
    std::function<void()> completion;
};
/// Back to the choice; the controller shows the error itself.
struct Error {
    ErrorPtr error;
};
/// The welcome request is under way.
struct Pushing {};

using Cases = std::variant<Initial, Updating, Error, Pushing>;
} // namespace detail::welcome_phone_view_state

/// What the welcome back view shows, in this order: initial, updating, error, pushing.
struct WelcomePhoneViewState : detail::welcome_phone_view_state::Cases {
    using Cases = detail::welcome_phone_view_state::Cases;
    using Initial = detail::welcome_phone_view_state::Initial;
    using Updating = detail::welcome_phone_view_state::Updating;
    using Error = detail::welcome_phone_view_state::Error;
    using Pushing = detail::welcome_phone_view_state::Pushing;

    using Cases::Cases;

    static WelcomePhoneViewState initial(std::string phone, std::string name) {
        return Initial{std::move(phone), std::move(name)};
    }
    static WelcomePhoneViewState updating(std::function<void()> completion) {
        return Updating{std::move(completion)};
    }
    static WelcomePhoneViewState error(ErrorPtr error = nullptr) { return Error{std::move(error)}; }
    static WelcomePhoneViewState pushing() { return Pushing{}; }
};

} // namespace tessaline
