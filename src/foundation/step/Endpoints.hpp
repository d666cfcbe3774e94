#pragma once

// The screens a module chooses between, by the step's endpoint. Matching is exact and
// case-sensitive; any text not listed is `unknown`.

#include <optional>
#include <string>
#include <string_view>

namespace tessaline {

/// Module device: absent and "" are `trust`.
enum class DeviceEndpoint { trust, unknown };
/// Module card: absent and "" are `add`.
enum class CardEndpoint { add, list, unknown };
/// Module validation: only an absent endpoint is `phone`; "" is `unknown`.
enum class ValidationEndpoint { phone, code, unknown };
/// Modules welcome and login: absent and "" are `onboarding`; the welcome-back screen is
/// "return".
enum class LoginEndpoint { onboarding, welcome, unknown };
/// Module finalize, made from its raw text: `finalize` is "".
enum class FinalizeEndpoint { confirmation, oneclick, finalize, unknown };

DeviceEndpoint deviceEndpoint(const std::optional<std::string>& endpoint);
CardEndpoint cardEndpoint(const std::optional<std::string>& endpoint);
ValidationEndpoint validationEndpoint(const std::optional<std::string>& endpoint);
LoginEndpoint loginEndpoint(const std::optional<std::string>& endpoint);
/// None for a text that is not one of the four raw texts.
std::optional<FinalizeEndpoint> finalizeEndpointFromString(std::string_view text);

std::string_view toString(DeviceEndpoint endpoint);
std::string_view toString(CardEndpoint endpoint);
std::string_view toString(ValidationEndpoint endpoint);
std::string_view toString(LoginEndpoint endpoint);
std::string_view toString(FinalizeEndpoint endpoint);

} // namespace tessaline
