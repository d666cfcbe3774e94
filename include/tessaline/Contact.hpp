#pragma once

#include <tessaline/Export.hpp>

#include <optional>
#include <string>

namespace tessaline {

/// The buyer's details; each one optional.
struct TESSALINE_EXPORT Contact {
    std::optional<std::string> name = std::nullopt;
    std::optional<std::string> email = std::nullopt;
    std::optional<std::string> cpf = std::nullopt;
    std::optional<std::string> phoneNumber = std::nullopt;
};

} // namespace tessaline
