#pragma once

#include <optional>
#include <string>

#include <platform/Json.hpp>

namespace tessaline {

/// The buyer's details; each one optional.
struct Contact {
    std::optional<std::string> name = std::nullopt;
    std::optional<std::string> email = std::nullopt;
    std::optional<std::string> cpf = std::nullopt;
    std::optional<std::string> phoneNumber = std::nullopt;

    /// The present fields under "name", "email", "cpf" and "phoneNumber"; none when all are absent.
    std::optional<platform::Json> encode() const;
};

} // namespace tessaline
