#pragma once

#include <platform/net/URLRequest.hpp>

namespace tessaline {

/// Places a request's parameters on the wire. An encoder is built over the parameters it places
/// and holds no other state.
class ParameterEnconder {
public:
    virtual ~ParameterEnconder() = default;

    /// A copy of `request` with the parameters applied; `request` itself is not changed.
    virtual platform::net::URLRequest encode(const platform::net::URLRequest& request) const = 0;
};

} // namespace tessaline
