#pragma once

#include <tessaline/Error.hpp>

#include <functional>
#include <utility>
#include <variant>

namespace tessaline {

namespace detail::trust_device_view_state {
/// The request for the choice is on its way.
struct Pushing {
    bool activate = false;
};
/// The request succeeded; the completion runs once the chosen button has shown its success.
struct Updating {
    bool activate = false;
    std::function<void()> completion;
};
/// The request failed, with its error when there is one.
struct Error {
    ErrorPtr error;
};

using Cases = std::variant<Pushing, Updating, Error>;
} // namespace detail::trust_device_view_state

/// What the trust-device view shows. `activate` names the chosen button: activate when true,
/// not now when false. A variant over its cases, in this order: pushing, updating, error.
struct TrustDeviceViewState : detail::trust_device_view_state::Cases {
    using Cases = detail::trust_device_view_state::Cases;
    using Pushing = detail::trust_device_view_state::Pushing;
    using Updating = detail::trust_device_view_state::Updating;
    using Error = detail::trust_device_view_state::Error;

    using Cases::Cases;

    static TrustDeviceViewState pushing(bool activate) { return Pushing{activate}; }
    static TrustDeviceViewState updating(bool activate, std::function<void()> completion) {
        return Updating{activate, std::move(completion)};
    }
    static TrustDeviceViewState error(ErrorPtr error) { return Error{std::move(error)}; }
};

} // namespace tessaline
