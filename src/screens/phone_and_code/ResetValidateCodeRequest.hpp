#pragma once

#include "flow/auth/AuthResponse.hpp"
#include "foundation/networking/HTTPRequest.hpp"

#include <string>

namespace tessaline {

/// POST "reset/pin" {"phonePin"}: checks the SMS code of a password reset.
struct ResetValidateCodeRequest final : HTTPRequest {
    using Response = AuthResponse;

    explicit ResetValidateCodeRequest(std::string code) : code(std::move(code)) {}

    std::string code;

    HTTPMethod method() const override { return HTTPMethod::post; }
    std::string path() const override { return "reset/pin"; }
    Parameters parameters() const override { return {{"phonePin", code}}; }
};

} // namespace tessaline
