#pragma once

#include "flow/auth/AuthResponse.hpp"
#include "foundation/networking/HTTPRequest.hpp"

namespace tessaline {

/// POST "logout" with the body "{}".
struct LogoutRequest final : HTTPRequest {
    using Response = AuthResponse;

    HTTPMethod method() const override { return HTTPMethod::post; }
    std::string path() const override { return "logout"; }
};

} // namespace tessaline
