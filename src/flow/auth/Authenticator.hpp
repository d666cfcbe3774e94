#pragma once

#include "flow/base/ViewModel.hpp"
#include "foundation/errors/InternalError.hpp"
#include "foundation/networking/APIClient.hpp"
#include "foundation/networking/HTTPRequest.hpp"
#include "foundation/persistence/Persistence.hpp"
#include "foundation/step/Step.hpp"

#include <tessaline/Error.hpp>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace tessaline {

/// An answer payload that carries the server token.
template <class T>
concept AuthenticationResponse = requires(const T& payload) {
    { payload.authToken } -> std::convertible_to<const std::optional<std::string>&>;
};

namespace detail {
/// Stores the token for the user and sends it from now on, recording when tokens arrived; no
/// token, or one that cannot travel as a header value or is longer than 4096 bytes (which logs a
/// warning without the token), forgets the stored one and stops sending any.
void updateAuthentication(APIClient& client, const Persistence& persistence,
                          const std::optional<std::string>& externalUserId,
                          const std::optional<std::string>& authToken);
/// Sends the stored token when it belongs to the user and can be sent (as a header value of at
/// most 4096 bytes); otherwise forgets it.
void manageAuthentication(APIClient& client, const Persistence& persistence,
                          const std::optional<std::string>& externalUserId);
/// The stored token when it belongs to the user and can be sent, as manageAuthentication()
/// would send it; none otherwise. Changes nothing and logs nothing.
std::optional<std::string> storedSession(const Persistence& persistence,
                                         const std::optional<std::string>& externalUserId);
} // namespace detail

/// The server-token handling, mixed into a view model class (`Base`): requests whose answers
/// carry the server token are submitted through it, so that the token is stored for the
/// purchase's user and sent as "Auth-Token" before the screen hears of the answer.
template <class Base>
requires std::derived_from<Base, ViewModel>
class Authenticator : public Base {
public:
    /// The token form's success handler: the payload, the next step and an action that goes
    /// there.
    template <class Payload>
    using AuthenticatedSuccessHandler =
        std::function<void(Payload payload, std::optional<Step> next, std::function<void()>)>;

    using Base::Base;
    using Base::submit;

    /// Sends a token-answering request. Before `successHandler` runs, the answer's token is
    /// stored (or the stored one cleared) and the header set (or removed), unless this view
    /// model is gone by then. An answer without a payload fails with
    /// InternalError::missingPayload and changes nothing; other failures arrive unchanged.
    template <HTTPRequestType R>
    requires AuthenticationResponse<typename R::Response>
    void submit(const R& request, AuthenticatedSuccessHandler<typename R::Response> successHandler,
                ViewModel::FailureHandler failureHandler = nullptr) {
        submitUsable(request, nullptr, std::move(successHandler), std::move(failureHandler));
    }

    /// With a token: stores it for the user (replacing any other), sends it as "Auth-Token" and
    /// records in the usage record when tokens arrived. Without, or with one that cannot travel
    /// as a header value or is longer than 4096 bytes: forgets the stored token and removes the
    /// header.
    static void updateAuthentication(APIClient& client, const Persistence& persistence,
                                     const std::optional<std::string>& externalUserId,
                                     const std::optional<std::string>& authToken) {
        detail::updateAuthentication(client, persistence, externalUserId, authToken);
    }

    /// Called right before a purchase's first request: sends the stored token when it belongs
    /// to `externalUserId` (both absent counts as the same user); otherwise, or when the stored
    /// token cannot be sent, forgets it and removes the header.
    void manageAuthentication(const std::optional<std::string>& externalUserId) {
        detail::manageAuthentication(*this->client(), this->persistence(), externalUserId);
    }

protected:
    /// As submit(), where a payload that `usable` refuses is handled exactly as no payload.
    template <HTTPRequestType R>
    requires AuthenticationResponse<typename R::Response>
    void submitUsable(const R& request, std::function<bool(const typename R::Response&)> usable,
                      AuthenticatedSuccessHandler<typename R::Response> successHandler,
                      ViewModel::FailureHandler failureHandler) {
        using Payload = typename R::Response;
        std::weak_ptr<ViewModel> weakSelf = this->weak_from_this();
        // Taken now: the answer goes to the store and client of the screen that asked.
        auto client = this->client();
        auto persistence = this->persistence();
        auto purchase = this->paymentContext().paymentRequest;
        // A copy of its own: the argument below is moved from in an unspecified order.
        auto onMissingPayload = failureHandler;
        Base::submit(request,
                     ViewModel::OnSuccess<Payload>(
                         [weakSelf, client, persistence, purchase, usable = std::move(usable),
                          successHandler = std::move(successHandler),
                          onMissingPayload = std::move(onMissingPayload)](
                             std::optional<Payload> payload, std::optional<Step> next,
                             ViewModel::Continuation continuation) {
                             if (!payload || (usable && !usable(*payload))) {
                                 if (onMissingPayload)
                                     onMissingPayload(InternalError::missingPayload());
                                 return;
                             }
                             if (weakSelf.lock())
                                 updateAuthentication(*client, persistence,
                                                      purchase ? purchase->externalUserIdentifier()
                                                               : std::nullopt,
                                                      payload->authToken);
                             if (successHandler)
                                 successHandler(std::move(*payload), next,
                                                [continuation = std::move(continuation), next] {
                                                    continuation(next);
                                                });
                         }),
                     std::move(failureHandler));
    }
};

} // namespace tessaline
