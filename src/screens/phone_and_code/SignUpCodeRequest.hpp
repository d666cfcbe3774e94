#pragma once

#include "flow/auth/AuthResponse.hpp"
#include "foundation/networking/HTTPRequest.hpp"

#include <string>

namespace tessaline {

/// POST "signup" {"phoneStep": {"phone", "phonePin"}, "deviceInfo"}: signs up with the SMS
/// code.
struct SignUpCodeRequest final : HTTPRequest {
    using Response = AuthResponse;

    SignUpCodeRequest(std::string phone, std::string code)
        : phone(std::move(phone)), code(std::move(code)) {}

    std::string phone;
    std::string code;

    HTTPMethod method() const override { return HTTPMethod::post; }
    std::string path() const override { return "signup"; }
    Parameters parameters() const override;
};

} // namespace tessaline
