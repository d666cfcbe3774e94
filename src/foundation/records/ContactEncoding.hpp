#pragma once

#include <tessaline/Contact.hpp>

#include <tessaline/platform/Json.hpp>

#include <optional>

namespace tessaline {

/// The present fields under "name", "email", "cpf" and "phoneNumber" (an empty text counts as
/// present); none when all are absent.
std::optional<platform::Json> encode(const Contact& contact);

} // namespace tessaline
