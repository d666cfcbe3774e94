#pragma once

#include "flow/auth/AuthResponse.hpp"
#include "foundation/networking/HTTPRequest.hpp"

namespace tessaline {

/// POST "signup" {"basicDataStep": the form's entries unchanged, "deviceInfo"}.
struct ProfileRequest final : HTTPRequest {
    using Response = AuthResponse;

    explicit ProfileRequest(Parameters basicComponents)
        : basicComponents(std::move(basicComponents)) {}

    /// The profile form's entries keyed by component identifier ("name", "email", "cpf").
    Parameters basicComponents;

    HTTPMethod method() const override { return HTTPMethod::post; }
    std::string path() const override { return "signup"; }
    Parameters parameters() const override;
};

} // namespace tessaline
