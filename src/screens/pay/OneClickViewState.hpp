#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace tessaline {

namespace detail::one_click_view_state {
/// The countdown runs.
struct Waiting {
    std::string message;
};
/// The buyer cancelled; the completion runs once the cancel has been shown.
struct Cancelling {
    std::string message;
    std::function<void()> completion;
};
/// The host authorized the payment.
struct Success {
    std::function<void()> completion;
};
/// The payment failed or the host refused it.
struct Error {
    std::optional<std::string> message;
    std::function<void()> completion;
};
/// The payment request is under way.
struct Requesting {};

using Cases = std::variant<Waiting, Cancelling, Success, Error, Requesting>;
} // namespace detail::one_click_view_state

/// What the one-click screen's view shows. Read it with std::visit or std::get_if.
struct OneClickViewState : detail::one_click_view_state::Cases {
    using Waiting = detail::one_click_view_state::Waiting;
    using Cancelling = detail::one_click_view_state::Cancelling;
    using Success = detail::one_click_view_state::Success;
    using Error = detail::one_click_view_state::Error;
    using Requesting = detail::one_click_view_state::Requesting;

    using Cases = detail::one_click_view_state::Cases;
    using Cases::Cases;

    static OneClickViewState waiting(std::string message) { return Waiting{std::move(message)}; }
    static OneClickViewState cancelling(std::string message,
                                        std::function<void()> completion = {}) {
        return Cancelling{std::move(message), std::move(completion)};
    }
    static OneClickViewState success(std::function<void()> completion = {}) {
        return Success{std::move(completion)};
    }
    static OneClickViewState error(std::optional<std::string> message = {},
                                   std::function<void()> completion = {}) {
        return Error{std::move(message), std::move(completion)};
    }
    static OneClickViewState requesting() { return Requesting{}; }
};

} // namespace tessaline
