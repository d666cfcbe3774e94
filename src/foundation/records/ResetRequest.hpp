#pragma once

#include "foundation/networking/HTTPRequest.hpp"

#include <map>
#include <string>

namespace tessaline {

/// POST "reset/sendPin" with the body "{}": starts a password reset by sending an SMS code.
struct ResetRequest final : HTTPRequest {
    using Response = std::map<std::string, std::string>;

    HTTPMethod method() const override { return HTTPMethod::post; }
    std::string path() const override { return "reset/sendPin"; }
};

} // namespace tessaline
