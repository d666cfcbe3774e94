#pragma once

#include "flow/base/SubmissionViewState.hpp"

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

using Cases = std::variant<Initial, submission::Updating, submission::Error, submission::Pushing>;
} // namespace detail::welcome_phone_view_state

/// What the welcome back view shows, in this order: initial, updating, error, pushing.
struct WelcomePhoneViewState : detail::welcome_phone_view_state::Cases {
    using Cases = detail::welcome_phone_view_state::Cases;
    using Initial = detail::welcome_phone_view_state::Initial;
    using Updating = submission::Updating;
    using Error = submission::Error;
    using Pushing = submission::Pushing;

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
