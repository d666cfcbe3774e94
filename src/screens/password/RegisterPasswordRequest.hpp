/*
 * Describes the sign-up call that sends a chosen password with its confirmation.
 */
#pragma once

#include "flow/auth/AuthResponse.hpp"
#include "foundation/networking/HTTPRequest.hpp"

#include <string>

namespace tessaline {

/// POST "signup" {"passwordStep": {"password", "passwordConfirmation"}, "deviceInfo"}.
struct RegisterPasswordRequest final : HTTPRequest {
    using Response = AuthResponse;

    // Inside the parentheses the names mean the parameters, which hide the members of the same
    // name. The two texts are not compared here.
    RegisterPasswordRequest(std::string password, std::string passwordConfirmation)
        : password(std::move(password)), passwordConfirmation(std::move(passwordConfirmation)) {}

    std::string password;
    std::string passwordConfirmation;

    HTTPMethod method() const override { return HTTPMethod::post; }
    std::string path() const override { return "signup"; }
    Parameters parameters() const override;
};

} // namespace tessaline
