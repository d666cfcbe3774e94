/*
 * Turns the form's JSON into a profile request, submits it through the authenticator and relays
 * the outcome to the caller's handlers.
 */
#include "screens/profile/ProfileViewModel.hpp"

#include "screens/profile/ProfileRequest.hpp"

#include <utility>

namespace tessaline {

void ProfileViewModel::submit(const platform::Json& components, SuccessHandler successHandler,
                              FailureHandler failureHandler) {
    // Components that fail to decode or have no entries become an empty dictionary; the request is
    // still submitted.
    const auto decoded = AnyCodable::decode(components);
    Authenticator::submit(
        ProfileRequest(decoded && decoded->entries() ? *decoded->entries() : Parameters{}),
        AuthenticatedSuccessHandler<AuthResponse>(
            [successHandler = std::move(successHandler)](AuthResponse, std::optional<Step> next,
                                                         std::function<void()> continuation) {
                // The response itself is not passed on. With an empty handler the continuation is
                // dropped too.
                if (successHandler)
                    successHandler(std::move(next), std::move(continuation));
            }),
        std::move(failureHandler));
}

} // namespace tessaline
