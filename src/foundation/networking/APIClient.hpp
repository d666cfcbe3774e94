#pragma once

#include "foundation/networking/APIRequest.hpp"
#include "foundation/networking/APIResponse.hpp"
#include "foundation/networking/HTTPClient.hpp"

#include <tessaline/Error.hpp>

#include <tessaline/platform/URL.hpp>
#include <tessaline/platform/dispatch/MainLoop.hpp>
#include <tessaline/platform/net/URLSessionProtocol.hpp>

#include <functional>
#include <memory>
#include <string_view>
#include <utility>

namespace tessaline {

/// The kit's one client of the payment server. Sends request records with the kit's default
/// headers and hands every outcome to the main queue: always after the send has returned, in the
/// order the transport completes them, and also when the client has been released meanwhile.
/// Main thread only.
class APIClient {
public:
    // Default headers that others set through httpClient().
    static constexpr std::string_view marketplaceIdentifier = "Marketplace-Id";
    static constexpr std::string_view deviceIdentifierHeader = "Device-Id";
    static constexpr std::string_view authorization = "Auth-Token";
    static constexpr std::string_view checkoutToken = "Checkout-Token";

    /// A transport over a new session of the default kind (30 s resource timeout), with the
    /// headers "Platform" and "SDK-Version".
    explicit APIClient(platform::URL baseURL);
    /// The same over the given session (tests shorten its timeouts or stand in for it).
    APIClient(platform::URL baseURL, std::shared_ptr<platform::net::URLSessionProtocol> session);
    /// Over a transport of the caller's, used as it is.
    explicit APIClient(std::shared_ptr<HTTPClient> httpClient);

    APIClient(const APIClient&) = delete;
    APIClient& operator=(const APIClient&) = delete;

    /// The transport, for changing the default headers.
    HTTPClient& httpClient() const { return *httpClient_; }

    /// Sends the request as it is; its answer body is read as `R::Response`. A callback not given
    /// is skipped and its outcome dropped. The failure reaches `onFailure` as the transport gave
    /// it.
    template <HTTPRequestType R>
    void send(R request, std::function<void(typename R::Response)> onSuccess,
              std::function<void(ErrorPtr)> onFailure = nullptr) {
        using Response = typename R::Response;
        // Holds the callbacks and nothing else: the client need not outlive the request.
        httpClient_->send(std::move(request), [onSuccess = std::move(onSuccess),
                                               onFailure = std::move(onFailure)](
                                                  HTTPResult<Response> result) mutable {
            if (!onSuccess && !onFailure)
                return;
            // Both callbacks travel to the main thread, so whatever they hold is released
            // there.
            platform::MainLoop::main().async([onSuccess = std::move(onSuccess),
                                              onFailure = std::move(onFailure),
                                              result = std::move(result)]() mutable {
                if (auto* response = result.response()) {
                    if (onSuccess)
                        onSuccess(std::move(*response));
                } else if (onFailure) {
                    onFailure(result.error());
                }
            });
        });
    }

    /// Sends a payment-server request wrapped, so that its answer is read as the envelope around
    /// the request's own answer type. The wrapper is built here, on the caller's thread.
    template <HTTPRequestType T>
    void sendEnveloped(const T& request,
                       std::function<void(APIResponse<typename T::Response>)> onSuccess,
                       std::function<void(ErrorPtr)> onFailure = nullptr) {
        send(APIRequest<T>(request), std::move(onSuccess), std::move(onFailure));
    }

private:
    std::shared_ptr<HTTPClient> httpClient_;
};

} // namespace tessaline
