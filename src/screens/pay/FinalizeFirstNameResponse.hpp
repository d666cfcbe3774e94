#pragma once

#include <tessaline/Error.hpp>

#include <tessaline/platform/Json.hpp>

#include <expected>
#include <string>

namespace tessaline {

/// The buyer's first name and whether the device is trusted.
struct FinalizeFirstNameResponse {
    std::string firstName;
    bool deviceTrusted = false;

    /// Both keys are required.
    static std::expected<FinalizeFirstNameResponse, ErrorPtr> decode(const platform::Json& json);
};

} // namespace tessaline
