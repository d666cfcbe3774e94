#pragma once

#include "flow/auth/Authenticator.hpp"
#include "flow/base/ViewModel.hpp"
#include "foundation/networking/HTTPRequest.hpp"

#include <tessaline/platform/net/HTTPHeaderFields.hpp>

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace tessaline {

/// An answer payload that opens a checkout: the server token and the checkout facts the kit
/// keeps.
template <class T>
concept CheckoutResponse = AuthenticationResponse<T> && requires(const T& payload) {
    { payload.checkoutToken } -> std::convertible_to<const std::string&>;
    { payload.deviceTrusted } -> std::convertible_to<const std::optional<bool>&>;
    { payload.userId } -> std::convertible_to<const std::optional<std::string>&>;
};

/// Opens a checkout with the payment server (the purchase when a flow starts, the widgets
/// request of the payment view) and keeps what the answer carries: the server token (through
/// the token handling), the checkout token (stored and sent as "Checkout-Token" from then on),
/// the user identifier and the device-trusted flag. Main thread only.
class MainService : public Authenticator<ViewModel> {
public:
    using Authenticator::Authenticator;

    /// Sends the request through the token handling. Before `successHandler` runs, the checkout
    /// token, the header and the device-trusted flag are kept while this service lives, and the
    /// user identifier in any case. Failures (an answer without a decodable payload included)
    /// reach `failureHandler` unchanged, and nothing is kept. A checkout token that cannot
    /// travel as a header value counts as missing: the payload is then no payload at all.
    template <HTTPRequestType R>
    requires CheckoutResponse<typename R::Response>
    void setup(const R& request, AuthenticatedSuccessHandler<typename R::Response> successHandler,
               FailureHandler failureHandler = nullptr) {
        using Payload = typename R::Response;
        std::weak_ptr<MainService> weakSelf =
            std::static_pointer_cast<MainService>(shared_from_this());
        submitUsable(
            request,
            [](const Payload& payload) {
                return platform::net::isValidHeaderValue(payload.checkoutToken);
            },
            AuthenticatedSuccessHandler<Payload>(
                [weakSelf, successHandler = std::move(successHandler)](
                    Payload payload, std::optional<Step> next, std::function<void()> go) {
                    keepCheckout(weakSelf, payload.checkoutToken, payload.userId,
                                 payload.deviceTrusted);
                    if (successHandler)
                        successHandler(std::move(payload), std::move(next), std::move(go));
                }),
            std::move(failureHandler));
    }

private:
    static void keepCheckout(const std::weak_ptr<MainService>& weakSelf,
                             const std::string& checkoutToken,
                             const std::optional<std::string>& userId,
                             const std::optional<bool>& deviceTrusted);
};

} // namespace tessaline
