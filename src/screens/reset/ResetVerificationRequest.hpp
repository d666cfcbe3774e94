#pragma once

#include "flow/auth/AuthResponse.hpp"
#include "foundation/networking/HTTPRequest.hpp"

#include <string>

namespace tessaline {

/// POST "reset/verification" {"cpf"}: the identity check before a password reset.
struct ResetVerificationRequest final : HTTPRequest {
    using Response = AuthResponse;

    explicit ResetVerificationRequest(std::string cpf) : cpf(std::move(cpf)) {}

    std::string cpf;

    HTTPMethod method() const override { return HTTPMethod::post; }
    std::string path() const override { return "reset/verification"; }
    Parameters parameters() const override { return {{"cpf", cpf}}; }
};

} // namespace tessaline
