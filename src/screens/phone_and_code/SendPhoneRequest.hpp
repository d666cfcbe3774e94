/*
 * Describes a GET lookup by phone number whose response type is a flat map of strings; the phone
 * is kept as given and put into the parameters unchanged on each call.
 */
#pragma once

#include "foundation/networking/HTTPRequest.hpp"

#include <map>
#include <string>

namespace tessaline {

/// GET "login/info" with the query item "phone".
struct SendPhoneRequest final : HTTPRequest {
    using Response = std::map<std::string, std::string>;

    explicit SendPhoneRequest(std::string phone) : phone(std::move(phone)) {}

    std::string phone;

    HTTPMethod method() const override { return HTTPMethod::get; }
    std::string path() const override { return "login/info"; }
    Parameters parameters() const override { return {{"phone", phone}}; }
};

} // namespace tessaline
