#pragma once

#include "flow/auth/AuthResponse.hpp"
#include "foundation/networking/HTTPRequest.hpp"

#include <string>

namespace tessaline {

/// POST "login/validate" {"phonePin", "deviceInfo"}: checks a returning user's SMS code.
struct ValidateCodeRequest final : HTTPRequest {
    using Response = AuthResponse;

    explicit ValidateCodeRequest(std::string code) : code(std::move(code)) {}

    std::string code;

    HTTPMethod method() const override { return HTTPMethod::post; }
    std::string path() const override { return "login/validate"; }
    Parameters parameters() const override;
};

} // namespace tessaline
