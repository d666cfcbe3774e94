#pragma once

#include "foundation/networking/HTTPRequest.hpp"
#include "foundation/networking/HTTPResult.hpp"

#include <platform/Json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessaline {

/// An answer's body bytes with the HTTP status that came with them.
struct HTTPRawResponse {
    int statusCode = 0;
    std::vector<std::uint8_t> data;
};

/// The transport. Completions are optional and run on the transport's own queue; the default
/// headers are changed from the main thread only.
class HTTPClient {
public:
    virtual ~HTTPClient() = default;

    /// The decoding send: the completion receives the body decoded as `T::Response`, or a
    /// failure.
    template <HTTPRequestType T>
    void send(const T& request,
              std::function<void(HTTPResult<typename T::Response>)> completion = nullptr) {
        using Response = typename T::Response;
        sendDecoding(
            std::make_shared<const T>(request),
            [completion = std::move(completion)](HTTPResult<std::vector<std::uint8_t>> body) {
                if (!completion)
                    return;
                if (!body.response()) {
                    completion(HTTPResult<Response>::failure(body.error()));
                    return;
                }
                auto decoded = platform::json::decodeFrom<Response>(*body.response());
                completion(decoded ? HTTPResult<Response>::sucess(std::move(*decoded))
                                   : HTTPResult<Response>::failure(decoded.error()));
            });
    }

    /// The raw send: the completion receives the body bytes undecoded, with the status.
    virtual void sendRaw(std::shared_ptr<const HTTPRequest> request,
                         std::function<void(HTTPResult<HTTPRawResponse>)> completion) = 0;

    /// Sets one default header, replacing an earlier value under the same (case-sensitive) name.
    virtual void add(const std::string& header, const std::string& value) = 0;
    /// Removes one default header; an absent name is no error.
    virtual void remove(const std::string& header) = 0;

protected:
    /// The core of the decoding send: the completion receives the body that is to be decoded as
    /// the request's answer type, or the failure the transport decided on.
    virtual void
    sendDecoding(std::shared_ptr<const HTTPRequest> request,
                 std::function<void(HTTPResult<std::vector<std::uint8_t>>)> completion) = 0;
};

} // namespace tessaline
