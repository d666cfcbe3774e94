#pragma once

#include "foundation/networking/Parameters.hpp"

#include <tessaline/ParameterEnconder.hpp>

namespace tessaline {

/// Appends the parameters to the request's address as query items; headers and body stay as
/// they are.
class URLParameterEncoder final : public ParameterEnconder {
public:
    explicit URLParameterEncoder(Parameters parameters) : parameters_(std::move(parameters)) {}

    platform::net::URLRequest encode(platform::net::URLRequest request) const override;

    const Parameters& parameters() const { return parameters_; }

private:
    Parameters parameters_;
};

} // namespace tessaline
