#pragma once

#include "foundation/networking/APIRequest.hpp"
#include "foundation/networking/APIResponse.hpp"
#include "foundation/networking/HTTPClient.hpp"

#include <tessaline/Error.hpp>

#include <tessaline/platform/URL.hpp>
#include <tessaline/platform/dispatch/MainLoop.hpp>
#include <tessaline/platform/net/URLSessionProtocol.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace tessaline {

/// The kit's client of the payment server (one for the kit, and one per payment flow over the
/// same transport). Sends request records with the kit's default headers and hands every outcome
/// to the main queue: always after the send has returned, in the order the transport completes
/// them, and also when the client has been released meanwhile. Main thread only.
class APIClient {
public:
    // Default headers that others set through add() and remove(), or on httpClient().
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

    /// The transport, whose default headers every client over it sends; a change made here
    /// bypasses what a flow's client keeps (add(), remove()).
    HTTPClient& httpClient() const { return *httpClient_; }

    /// A client for one payment flow: it sends over `client`'s transport, with its default
    /// headers, but a header changed through it (add(), remove(), keep()) is its own from then
    /// on: its requests carry that value, or go without the header, whatever the transport's
    /// default of that name becomes, so that what another client sets meanwhile never reaches
    /// them. It has nothing of its own yet. It keeps `client` alive, and through it the
    /// transport, whose own holders stay `client` and the requests under way.
    static std::shared_ptr<APIClient> sharingTransport(const std::shared_ptr<APIClient>& client);

    /// Sets the transport's default header, for every client over it (replacing an earlier
    /// value); a flow's client also keeps the value as its own.
    void add(const std::string& header, const std::string& value);
    /// Removes the transport's default header; a flow's client also goes without it from now
    /// on.
    void remove(const std::string& header);
    /// This client's requests carry `value` under `header` from now on, or go without the
    /// header when it is none, over the transport's default of that name; a request's own value
    /// still wins. The transport's defaults stay as they are.
    void keep(const std::string& header, std::optional<std::string> value) {
        kept_.insert_or_assign(header, std::move(value));
    }

    /// Sends the request as it is; its answer body is read as `R::Response`. A callback not given
    /// is skipped and its outcome dropped. The failure reaches `onFailure` as the transport gave
    /// it.
    template <HTTPRequestType R>
    void send(R request, std::function<void(typename R::Response)> onSuccess,
              std::function<void(ErrorPtr)> onFailure = nullptr) {
        using Response = typename R::Response;
        // Holds the callbacks and nothing else: the client need not outlive the request.
        auto completion = [onSuccess = std::move(onSuccess),
                           onFailure = std::move(onFailure)](HTTPResult<Response> result) mutable {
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
        };
        if (kept_.empty())
            httpClient_->send(std::move(request), std::move(completion));
        else
            httpClient_->send(WithKept<R>(std::move(request), kept_), std::move(completion));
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
    using Kept = std::map<std::string, std::optional<std::string>>;

    /// A request with the headers kept when it was sent, under its own.
    template <HTTPRequestType R> class WithKept final : public HTTPRequest {
    public:
        using Response = typename R::Response;

        WithKept(R request, Kept kept) : request_(std::move(request)), kept_(std::move(kept)) {}

        HTTPMethod method() const override { return request_.method(); }
        std::string path() const override { return request_.path(); }
        Parameters parameters() const override { return request_.parameters(); }
        std::map<std::string, std::string> headers() const override {
            std::map<std::string, std::string> headers;
            for (const auto& [name, value] : kept_)
                if (value)
                    headers.emplace(name, *value);
            for (auto& [name, value] : request_.headers())
                headers.insert_or_assign(name, std::move(value));
            return headers;
        }
        std::set<std::string> omittedHeaders() const override {
            auto omitted = request_.omittedHeaders();
            for (const auto& [name, value] : kept_)
                if (!value)
                    omitted.insert(name);
            return omitted;
        }
        std::shared_ptr<const ParameterEnconder> parameterEncoder() const override {
            return request_.parameterEncoder();
        }
        int retryCount() const override { return request_.retryCount(); }

    private:
        R request_;
        Kept kept_;
    };

    std::shared_ptr<HTTPClient> httpClient_;
    // A flow's client: what is changed through it is also kept.
    bool keepsChanges_ = false;
    // Main thread only, like every send.
    Kept kept_;
};

} // namespace tessaline
