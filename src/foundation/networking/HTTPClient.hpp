#pragma once

#include "foundation/networking/HTTPRequest.hpp"
#include "foundation/networking/HTTPResult.hpp"

#include <tessaline/platform/Json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace tessaline {

/// An answer's body bytes with the HTTP status that came with them.
struct HTTPRawResponse {
    int statusCode = 0;
    std::vector<std::uint8_t> data;
};

namespace detail {
template <class F> struct IsStdFunction : std::false_type {};
template <class R, class... A> struct IsStdFunction<std::function<R(A...)>> : std::true_type {};

/// A std::function may be empty; any other callable is a completion.
template <class F> bool hasCompletion(const F& completion) {
    if constexpr (IsStdFunction<F>::value)
        return static_cast<bool>(completion);
    else
        return true;
}
} // namespace detail

/// The transport. Completions are optional and run on the transport's own queue; the default
/// headers are changed from the main thread only.
class HTTPClient {
public:
    virtual ~HTTPClient() = default;

    /// The decoding send: the completion (any callable taking `HTTPResult<T::Response>`, a
    /// std::function, or `nullptr` for none) receives the body decoded as `T::Response`, or a
    /// failure.
    template <HTTPRequestType T, class F = std::nullptr_t>
    void send(T request, F completion = nullptr) {
        if constexpr (!std::is_null_pointer_v<F>) {
            if (detail::hasCompletion(completion)) {
                sendDecoding(
                    std::make_shared<Call<T, F>>(std::move(request), std::move(completion)));
                return;
            }
        }
        // Nothing to decode for: the answer is still told apart, then dropped.
        sendRaw(std::make_shared<const T>(std::move(request)), nullptr);
    }

    /// The raw send: the completion receives the body bytes undecoded, with the status.
    virtual void sendRaw(std::shared_ptr<const HTTPRequest> request,
                         std::function<void(HTTPResult<HTTPRawResponse>)> completion) = 0;

    /// Sets one default header, replacing an earlier value under the same (case-sensitive) name.
    virtual void add(const std::string& header, const std::string& value) = 0;
    /// Removes one default header; an absent name is no error.
    virtual void remove(const std::string& header) = 0;

protected:
    /// What a body that read as the answer type lacks for its receiver.
    enum class Lack {
        nothing,
        /// The envelope's payload, which the receiver reads.
        payload,
        /// Both of the envelope's keys, where the payload is read: an object of another kind.
        envelope,
    };

    /// How a body read as the answer type.
    struct BodyReading {
        /// Why the body did not read; null when it did. What it holds when the check returns is
        /// what the completion receives.
        ErrorPtr failure;
        /// Why a part the answer can do without (an envelope's payload) was dropped; null when
        /// nothing was.
        ErrorPtr dropped;
        Lack lacks = Lack::nothing;
    };

    /// One decoding send as the transport carries it: the request, and where its answer goes.
    class DecodingSend {
    public:
        virtual ~DecodingSend() = default;
        virtual const HTTPRequest& request() const = 0;
        /// The answer's body (for this call only), or the failure the transport decided on; a
        /// body that is not JSON fails with the parse error, and is not retried. For a body,
        /// `check` (when given) runs first, told how the body read.
        virtual void complete(HTTPResult<std::span<const std::uint8_t>> body,
                              const std::function<void(BodyReading&)>& check = nullptr) = 0;
    };

    /// The core of the decoding send.
    virtual void sendDecoding(std::shared_ptr<DecodingSend> send) = 0;

private:
    /// The part an answer dropped while it was read (an envelope's unreadable payload).
    template <class Response> static ErrorPtr droppedPart(const Response& response) {
        if constexpr (requires { response.unreadPayload; })
            return response.unreadPayload;
        else if constexpr (requires {
                               response.has_value();
                               *response;
                           })
            return response ? droppedPart(*response) : nullptr;
        else
            return nullptr;
    }

    /// What an envelope lacks where its receiver reads the payload; a null body the answer type
    /// takes for none lacks nothing.
    template <class Response> static Lack lackOf(const Response& response) {
        if constexpr (requires {
                          response.hadNext;
                          response.hadPayload;
                      }) {
            // A receiver that reads only the next step takes any object, as it always did.
            if (response.hadPayload || !Response::needsPayload)
                return Lack::nothing;
            return response.hadNext ? Lack::payload : Lack::envelope;
        } else if constexpr (requires {
                                 response.has_value();
                                 *response;
                             }) {
            return response ? lackOf(*response) : Lack::nothing;
        } else {
            return Lack::nothing;
        }
    }

    // The request and the completion in one allocation, kept until the answer.
    template <class T, class F> class Call final : public DecodingSend {
    public:
        Call(T request, F completion)
            : request_(std::move(request)), completion_(std::move(completion)) {}
        const HTTPRequest& request() const override { return request_; }
        void complete(HTTPResult<std::span<const std::uint8_t>> body,
                      const std::function<void(BodyReading&)>& check) override {
            using Response = typename T::Response;
            const auto* bytes = body.response();
            if (!bytes) {
                completion_(HTTPResult<Response>::failure(body.error()));
                return;
            }
            auto decoded = platform::json::decodeFrom<Response>(*bytes);
            if (check) {
                BodyReading reading{.failure = decoded ? nullptr : decoded.error(),
                                    .dropped = decoded ? droppedPart(*decoded) : nullptr,
                                    .lacks = decoded ? lackOf(*decoded) : Lack::nothing};
                check(reading);
                if (!decoded)
                    decoded = std::unexpected(std::move(reading.failure));
            }
            completion_(decoded ? HTTPResult<Response>::sucess(std::move(*decoded))
                                : HTTPResult<Response>::failure(std::move(decoded.error())));
        }

    private:
        T request_;
        F completion_;
    };
};

} // namespace tessaline
