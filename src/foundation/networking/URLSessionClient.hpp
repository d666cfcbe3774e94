#pragma once

#include "foundation/networking/HTTPClient.hpp"

#include <tessaline/platform/URL.hpp>
#include <tessaline/platform/net/URLRequest.hpp>
#include <tessaline/platform/net/URLSessionProtocol.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace tessaline {

/// The transport over a platform URL session: builds the platform request from a request record,
/// sends it, and tells the answer apart: a transport error, no answer at all, the server's error
/// envelope, or a body. Completions run on the session's queue; when the session makes no task,
/// the failure is reported at once, on the caller's thread.
///
/// A running task's completion holds the client, so a client lives until its last answer has
/// been handled; when it is finally released it invalidates its session.
class URLSessionClient final : public HTTPClient,
                               public std::enable_shared_from_this<URLSessionClient> {
public:
    using Headers = std::map<std::string, std::string>;
    /// Status codes from `lowerBound` up to, not including, `upperBound`.
    struct StatusRange {
        int lowerBound;
        int upperBound;
    };

    /// No status code changes an outcome. With `logFailures`, a request that gets no answer, an
    /// answer that is not the server's (a status outside `acceptedStatuses` without an error
    /// envelope, or, for the decoding send, JSON that is no envelope), a body the decoding send
    /// cannot read as JSON, an error envelope with status 404 or 5xx, or an envelope whose
    /// payload the decoding send drops or lacks where its receiver reads one, logs one warning
    /// naming the request's path and the status, the transport's reason, where the JSON breaks
    /// or what the answer lacks; never any part of the answer. A body the decoding send cannot
    /// read fails with an error whose description names the request.
    static std::shared_ptr<URLSessionClient>
    create(platform::URL baseURL, Headers headers, std::optional<StatusRange> acceptedStatuses,
           std::shared_ptr<platform::net::URLSessionProtocol> session, bool logFailures = false);

    /// The session the kit's transports run on: the default configuration with a 30 s resource
    /// timeout.
    static std::shared_ptr<platform::net::URLSessionProtocol> makeDefaultSession();

    ~URLSessionClient() override;

    URLSessionClient(const URLSessionClient&) = delete;
    URLSessionClient& operator=(const URLSessionClient&) = delete;

    const platform::URL& baseURL() const { return baseURL_; }
    /// A copy of the default headers as they are now.
    Headers headers() const;

    /// Success carries the body and the status, whatever the status; a failure that came with an
    /// answer (an error envelope) carries the answer's status.
    void sendRaw(std::shared_ptr<const HTTPRequest> request,
                 std::function<void(HTTPResult<HTTPRawResponse>)> completion) override;
    void add(const std::string& header, const std::string& value) override;
    void remove(const std::string& header) override;

protected:
    void sendDecoding(std::shared_ptr<DecodingSend> send) override;

private:
    struct RawSend;
    /// Where one send's answer goes: decoded for the decoding send, as bytes for the raw one.
    using Target = std::variant<std::shared_ptr<DecodingSend>, std::shared_ptr<RawSend>>;

    URLSessionClient(platform::URL baseURL, Headers headers,
                     std::optional<StatusRange> acceptedStatuses,
                     std::shared_ptr<platform::net::URLSessionProtocol> session, bool logFailures);

    /// Built anew for every attempt, so header changes made in between are taken up.
    platform::net::URLRequest createURLRequest(const HTTPRequest& request) const;
    /// Makes `headerFields_` again; called under `headersMutex_`, or before any other thread
    /// can see the client.
    void headersChanged();
    void sendAttempt(Target target, int tryCount);
    /// "<method> <path>": the path alone, without the address's credentials or the query.
    std::string requestName(const HTTPRequest& request) const;
    /// "The request <method> <path> <what>".
    std::string failureLine(const HTTPRequest& request, const std::string& what) const;
    void handle(Target target, int tryCount, std::optional<std::vector<std::uint8_t>> data,
                std::shared_ptr<platform::net::URLResponse> response, ErrorPtr error);

    const platform::URL baseURL_;
    // Written from the main thread, read wherever an attempt is built (retries run on the
    // session's queue).
    mutable std::mutex headersMutex_;
    Headers headers_;
    // `headers_` as every request carries them, made again at each change: copied whole into a
    // request, rather than set field by field.
    platform::net::HTTPHeaderFields headerFields_;
    const std::optional<StatusRange> acceptedStatuses_;
    const std::shared_ptr<platform::net::URLSessionProtocol> session_;
    const bool logFailures_;
};

} // namespace tessaline
