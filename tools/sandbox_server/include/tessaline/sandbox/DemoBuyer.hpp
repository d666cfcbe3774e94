#pragma once

// A fixed test identity for demos and tests: what a person types on the kit's screens, and the
// sandbox's SMS code. Header only, so a host can include it without linking the server.

#include "tessaline/sandbox/SandboxCode.hpp"

#include <string_view>

namespace tessaline::sandbox::demo {

/// The national number as a person types it, and as the kit sends it.
inline constexpr std::string_view phone = "11987654321";
inline constexpr std::string_view phoneTransport = "5511987654321";
inline constexpr std::string_view name = "Maria Silva Souza";
inline constexpr std::string_view firstName = "Maria";
inline constexpr std::string_view email = "maria.souza@example.com";
/// Digits only; the profile shows it masked.
inline constexpr std::string_view cpf = "12345678909";
inline constexpr std::string_view cpfMasked = "123.456.789-09";
inline constexpr std::string_view password = "2468";
/// A password to change to in the forgotten-password road.
inline constexpr std::string_view newPassword = "1357";

/// A test card to type: the number passes Luhn and no real card has it.
inline constexpr std::string_view cardNumber = "4111111111111111";
inline constexpr std::string_view cardHolder = "MARIA S SOUZA";
inline constexpr int cardExpMonth = 12;
inline constexpr int cardExpYear = 2034;
/// The expiry as the add-card field takes it.
inline constexpr std::string_view cardExpiry = "12/34";
inline constexpr std::string_view cardSecurityCode = "123";
inline constexpr std::string_view cardLastFour = "1111";
inline constexpr std::string_view cardBrand = "VISA";

/// A second test card, for adding one more.
inline constexpr std::string_view secondCardNumber = "5555555555554444";
inline constexpr std::string_view secondCardExpiry = "03/33";
inline constexpr std::string_view secondCardLastFour = "4444";
inline constexpr std::string_view secondCardBrand = "MASTERCARD";

/// The SMS code the sandbox takes, a setting of the build: never print it.
inline constexpr std::string_view smsCode = sandboxSmsCode;

} // namespace tessaline::sandbox::demo
