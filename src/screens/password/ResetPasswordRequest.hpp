/*
 * Describes the call that sets a new password during a reset, with both texts at the top level of
 * the body.
 */
#pragma once

#include "flow/auth/AuthResponse.hpp"
#include "foundation/networking/HTTPRequest.hpp"

#include <string>

namespace tessaline {

/// POST "reset/password" {"password", "passwordConfirmation"}.
struct ResetPasswordRequest final : HTTPRequest {
    using Response = AuthResponse;

    // The texts are taken by value and moved in, so the request owns them; whether they match is
    // for the caller to check.
    ResetPasswordRequest(std::string password, std::string passwordConfirmation)
        : password(std::move(password)), passwordConfirmation(std::move(passwordConfirmation)) {}

    std::string password;
    std::string passwordConfirmation;

    HTTPMethod method() const override { return HTTPMethod::post; }
    std::string path() const override { return "reset/password"; }
    Parameters parameters() const override {
        return {{"password", password}, {"passwordConfirmation", passwordConfirmation}};
    }
};

} // namespace tessaline
