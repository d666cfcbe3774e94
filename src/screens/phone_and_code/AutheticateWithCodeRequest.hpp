/*
 * Describes the SMS code sign-in post: it owns the phone and the code, and its overrides supply
 * verb, path and body. The phone and code are sent as given, with no check or reformatting here.
 */
#pragma once

#include "foundation/networking/HTTPRequest.hpp"
#include "screens/phone_and_code/AuthenticateWithCodeResponse.hpp"

#include <string>

namespace tessaline {

/// POST "login/auth" {"phone", "phonePin", "deviceInfo"}: signs in with the SMS code.
struct AutheticateWithCodeRequest final : HTTPRequest {
    using Response = AuthenticateWithCodeResponse;

    AutheticateWithCodeRequest(std::string phone, std::string code)
        : phone(std::move(phone)), code(std::move(code)) {}

    std::string phone;
    std::string code;

    HTTPMethod method() const override { return HTTPMethod::post; }
    std::string path() const override { return "login/auth"; }
    Parameters parameters() const override;
};

} // namespace tessaline
