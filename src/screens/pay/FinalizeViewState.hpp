#pragma once

#include "flow/navigation/Presentable.hpp"
#include "foundation/step/Step.hpp"

#include <tessaline/Error.hpp>

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace tessaline {

namespace detail::finalize_view_state {

using Completion = std::function<void()>;

/// The summary is drawn; with content, a screen opened from it is shown inside it.
struct Updating {
    std::optional<Presentable> content;
};
/// The load failed.
struct Error {
    ErrorPtr error;
};
/// The purchase button shows success; the completion, when given, runs once it has.
struct SubmitSucceeded {
    Completion completion;
};
/// The purchase button shows the message (its own error text without one); the completion, when
/// given, runs once it has.
struct SubmitError {
    std::optional<std::string> message;
    Completion completion;
};
/// The flow moves on to `next` from the summary.
struct Routing {
    Step next;
};
struct Fetching {};
struct Submitting {};
struct LogingOut {};
struct LogoutSucceeded {};
struct LogoutError {};

using Cases = std::variant<Updating, Error, SubmitSucceeded, SubmitError, Routing, Fetching,
                           Submitting, LogingOut, LogoutSucceeded, LogoutError>;

} // namespace detail::finalize_view_state

/// What the checkout summary's view shows. A variant over its cases, in this order: updating,
/// error, submitSucceeded, submitError, routing, fetching, submitting, logingOut,
/// logoutSucceeded, logoutError. Read it with std::visit or std::get_if.
struct FinalizeViewState : detail::finalize_view_state::Cases {
    using Cases = detail::finalize_view_state::Cases;
    using Completion = detail::finalize_view_state::Completion;
    using Updating = detail::finalize_view_state::Updating;
    using Error = detail::finalize_view_state::Error;
    using SubmitSucceeded = detail::finalize_view_state::SubmitSucceeded;
    using SubmitError = detail::finalize_view_state::SubmitError;
    using Routing = detail::finalize_view_state::Routing;
    using Fetching = detail::finalize_view_state::Fetching;
    using Submitting = detail::finalize_view_state::Submitting;
    using LogingOut = detail::finalize_view_state::LogingOut;
    using LogoutSucceeded = detail::finalize_view_state::LogoutSucceeded;
    using LogoutError = detail::finalize_view_state::LogoutError;

    using Cases::Cases;

    static FinalizeViewState updating(std::optional<Presentable> content = std::nullopt) {
        return Updating{std::move(content)};
    }
    static FinalizeViewState error(ErrorPtr error) { return Error{std::move(error)}; }
    static FinalizeViewState submitSucceeded(Completion completion = nullptr) {
        return SubmitSucceeded{std::move(completion)};
    }
    static FinalizeViewState submitError(std::optional<std::string> message = std::nullopt,
                                         Completion completion = nullptr) {
        return SubmitError{std::move(message), std::move(completion)};
    }
    static FinalizeViewState routing(Step next) { return Routing{std::move(next)}; }
    static FinalizeViewState fetching() { return Fetching{}; }
    static FinalizeViewState submitting() { return Submitting{}; }
    static FinalizeViewState logingOut() { return LogingOut{}; }
    static FinalizeViewState logoutSucceeded() { return LogoutSucceeded{}; }
    static FinalizeViewState logoutError() { return LogoutError{}; }
};

} // namespace tessaline
