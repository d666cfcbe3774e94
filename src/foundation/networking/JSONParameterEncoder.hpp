#pragma once

#include "foundation/networking/Parameters.hpp"

#include <tessaline/ParameterEnconder.hpp>

namespace tessaline {

/// Puts the parameters into the body as one JSON object and marks the body as JSON.
class JSONParameterEncoder final : public ParameterEnconder {
public:
    explicit JSONParameterEncoder(Parameters parameters) : parameters_(std::move(parameters)) {}

    /// Sets "Content-Type" to "application/json" (other headers stay) and the body to the
    /// compact JSON object. When a value cannot be encoded the body is none; the header stays.
    platform::net::URLRequest encode(platform::net::URLRequest request) const override;

    const Parameters& parameters() const { return parameters_; }

private:
    Parameters parameters_;
};

} // namespace tessaline
