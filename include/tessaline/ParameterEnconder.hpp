#pragma once

#include <tessaline/Export.hpp>

#include <tessaline/platform/net/URLRequest.hpp>

namespace tessaline {

/// Places a request's parameters on the wire. An encoder is built over the parameters it places
/// and holds no other state.
class TESSALINE_EXPORT ParameterEnconder {
public:
    virtual ~ParameterEnconder() = default;

    /// `request` with the parameters applied (taken by value: the caller keeps its own).
    virtual platform::net::URLRequest encode(platform::net::URLRequest request) const = 0;
};

} // namespace tessaline
