#pragma once

#include "foundation/networking/HTTPRequest.hpp"

#include <map>
#include <string>

namespace tessaline {

/// POST "signup/pin" {"phone"}: sends the SMS code again, signing in or up.
struct SendCodeRequest final : HTTPRequest {
    using Response = std::map<std::string, std::string>;

    explicit SendCodeRequest(std::string phone) : phone(std::move(phone)) {}

    std::string phone;

    HTTPMethod method() const override { return HTTPMethod::post; }
    std::string path() const override { return "signup/pin"; }
    Parameters parameters() const override { return {{"phone", phone}}; }
};

} // namespace tessaline
