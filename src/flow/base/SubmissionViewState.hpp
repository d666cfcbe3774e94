#pragma once

#include <tessaline/Error.hpp>

#include <functional>
#include <utility>
#include <variant>

namespace tessaline {

/// The cases a screen that sends one thing and waits for the answer draws; screens with more
/// cases of their own put these in their own variants.
namespace submission {
/// The answer arrived: the success shows, then the completion runs.
struct Updating {
    std::function<void()> completion;
};
/// Back to input, with the error when there is one; the controller shows the error itself.
struct Error {
    ErrorPtr error;
};
/// Sent; the answer is awaited.
struct Pushing {};
} // namespace submission

/// What such a screen's view shows, in this order: updating, error, pushing. Read it with
/// std::visit or std::get_if.
struct SubmissionViewState
    : std::variant<submission::Updating, submission::Error, submission::Pushing> {
    using Cases = std::variant<submission::Updating, submission::Error, submission::Pushing>;
    using Updating = submission::Updating;
    using Error = submission::Error;
    using Pushing = submission::Pushing;

    using Cases::Cases;

    static SubmissionViewState updating(std::function<void()> completion) {
        return Updating{std::move(completion)};
    }
    static SubmissionViewState error(ErrorPtr error = nullptr) { return Error{std::move(error)}; }
    static SubmissionViewState pushing() { return Pushing{}; }
};

} // namespace tessaline
