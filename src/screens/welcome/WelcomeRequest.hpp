#pragma once

#include "foundation/networking/HTTPRequest.hpp"

#include <map>
#include <string>

namespace tessaline {

/// POST "login/pin" with the body "{}": asks for the SMS code of a returning user.
struct WelcomeRequest final : HTTPRequest {
    using Response = std::map<std::string, std::string>;

    HTTPMethod method() const override { return HTTPMethod::post; }
    std::string path() const override { return "login/pin"; }
};

} // namespace tessaline
