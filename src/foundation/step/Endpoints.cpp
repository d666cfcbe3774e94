/*
 * Translates between endpoint texts and the enums that name a module's screens. The reading
 * functions turn absent or unlisted text into a case of their own enum, except
 * finalizeEndpointFromString, which returns none and leaves the fallback to its caller. Each
 * toString overload gives a text that the matching reader maps back to the same case, so the two
 * sides must be changed together.
 */
#include "foundation/step/Endpoints.hpp"

namespace tessaline {

DeviceEndpoint deviceEndpoint(const std::optional<std::string>& endpoint) {
    if (!endpoint || *endpoint == "" || *endpoint == "trust")
        return DeviceEndpoint::trust;
    return DeviceEndpoint::unknown;
}

CardEndpoint cardEndpoint(const std::optional<std::string>& endpoint) {
    if (!endpoint || *endpoint == "" || *endpoint == "add")
        return CardEndpoint::add;
    if (*endpoint == "list")
        return CardEndpoint::list;
    return CardEndpoint::unknown;
}

ValidationEndpoint validationEndpoint(const std::optional<std::string>& endpoint) {
    // A step without an endpoint is written without a path and reads back with "", which is
    // unknown here; name "phone" explicitly if the step has to survive that trip.
    if (!endpoint || *endpoint == "phone")
        return ValidationEndpoint::phone;
    if (*endpoint == "code")
        return ValidationEndpoint::code;
    return ValidationEndpoint::unknown;
}

LoginEndpoint loginEndpoint(const std::optional<std::string>& endpoint) {
    if (!endpoint || *endpoint == "")
        return LoginEndpoint::onboarding;
    if (*endpoint == "return")
        return LoginEndpoint::welcome;
    return LoginEndpoint::unknown;
}

// Searches toString's own texts, so no second table is kept: "" gives finalize, "unknown" gives
// the case unknown, and "other" gives none.
std::optional<FinalizeEndpoint> finalizeEndpointFromString(std::string_view text) {
    for (auto endpoint : {FinalizeEndpoint::confirmation, FinalizeEndpoint::oneclick,
                          FinalizeEndpoint::finalize, FinalizeEndpoint::unknown})
        if (toString(endpoint) == text)
            return endpoint;
    return std::nullopt;
}

std::string_view toString(DeviceEndpoint endpoint) {
    return endpoint == DeviceEndpoint::trust ? "trust" : "unknown";
}

std::string_view toString(CardEndpoint endpoint) {
    switch (endpoint) {
    case CardEndpoint::add:
        return "add";
    case CardEndpoint::list:
        return "list";
    // Breaking out lets the last return serve a value outside the enum as well.
    case CardEndpoint::unknown:
        break;
    }
    return "unknown";
}

std::string_view toString(ValidationEndpoint endpoint) {
    switch (endpoint) {
    case ValidationEndpoint::phone:
        return "phone";
    case ValidationEndpoint::code:
        return "code";
    case ValidationEndpoint::unknown:
        break;
    }
    return "unknown";
}

std::string_view toString(LoginEndpoint endpoint) {
    switch (endpoint) {
    case LoginEndpoint::onboarding:
        return "";
    case LoginEndpoint::welcome:
        return "return";
    case LoginEndpoint::unknown:
        break;
    }
    return "unknown";
}

std::string_view toString(FinalizeEndpoint endpoint) {
    switch (endpoint) {
    case FinalizeEndpoint::confirmation:
        return "confirmation";
    case FinalizeEndpoint::oneclick:
        return "oneclick";
    case FinalizeEndpoint::finalize:
        return "";
    case FinalizeEndpoint::unknown:
        break;
    }
    return "unknown";
}

} // namespace tessaline
