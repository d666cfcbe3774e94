#include "foundation/networking/URLSessionClient.hpp"

#include "foundation/logger/Log.hpp"
#include "foundation/networking/APIError.hpp"
#include "foundation/networking/HTTPError.hpp"

#include <tessaline/ParameterEnconder.hpp>

#include <tessaline/platform/Json.hpp>
#include <tessaline/platform/net/URLError.hpp>
#include <tessaline/platform/net/URLSession.hpp>

#include <functional>
#include <span>
#include <string_view>
#include <utility>

namespace tessaline {

namespace {

using platform::net::URLError;

// The transport's reading of a platform error; none keeps the error as it is.
ErrorPtr httpError(const ErrorPtr& error) {
    const auto* urlError = dynamic_cast<const URLError*>(error.get());
    return urlError == nullptr ? nullptr : HTTPError::from(*urlError);
}

// The server's error envelope, when the body is one; any failure to read it leaves the body an
// ordinary answer.
ErrorPtr envelopeError(const platform::Json& json) {
    // An envelope needs the key "message": without it the answer is spared the error's making.
    if (!json.is_object() || !json.contains("message"))
        return nullptr;
    auto error = APIError::decode(json);
    if (!error)
        return nullptr;
    return std::make_shared<const APIError>(std::move(*error));
}

ErrorPtr envelopeError(const std::vector<std::uint8_t>& body) {
    // An envelope needs the key "message", spelt out or through \u escapes: a body with
    // neither is an ordinary answer, and is spared a parse here.
    const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
    if (text.find("message") == std::string_view::npos &&
        text.find("\\u") == std::string_view::npos)
        return nullptr;
    auto json = platform::json::parse(body);
    return json ? envelopeError(*json) : nullptr;
}

// Where a body that is no JSON text breaks, in the reader's own words ("it is cut off after
// byte 37"); none for a failure of another kind, such as JSON of another shape.
std::optional<std::string> whereJSONBreaks(const ErrorPtr& error) {
    static constexpr std::string_view notJSON = "The given data was not valid JSON: ";
    const auto* decoding = dynamic_cast<const platform::json::DecodingError*>(error.get());
    if (!decoding || decoding->kind() != platform::json::DecodingError::Kind::dataCorrupted ||
        !decoding->codingPath().empty() || !decoding->debugDescription().starts_with(notJSON))
        return std::nullopt;
    std::string where = decoding->debugDescription().substr(notJSON.size());
    if (where.ends_with('.'))
        where.pop_back();
    return where;
}

// Why a request got no answer, for the log; none for a cancel of ours.
std::optional<std::string> noAnswerReason(const ErrorPtr& error) {
    if (!error)
        return "the transport gave neither an answer nor an error";
    const auto* urlError = dynamic_cast<const URLError*>(error.get());
    if (!urlError)
        return error->description();
    if (urlError->code() == URLError::Code::cancelled)
        return std::nullopt;
    return urlError->description() + " (URLError " + std::to_string(urlError->errorCode()) + ")";
}

} // namespace

std::string URLSessionClient::requestName(const HTTPRequest& request) const {
    // The path only: the host may carry credentials, the query and the body values.
    const auto url = baseURL_.appendingPathComponent(request.path());
    return std::string(toString(request.method())) + " " + std::string(url.percentEncodedPath());
}

std::string URLSessionClient::failureLine(const HTTPRequest& request,
                                          const std::string& what) const {
    return "The request " + requestName(request) + " " + what;
}

std::shared_ptr<URLSessionClient> URLSessionClient::create(
    platform::URL baseURL, Headers headers, std::optional<StatusRange> acceptedStatuses,
    std::shared_ptr<platform::net::URLSessionProtocol> session, bool logFailures) {
    return std::shared_ptr<URLSessionClient>(new URLSessionClient(
        std::move(baseURL), std::move(headers), acceptedStatuses, std::move(session), logFailures));
}

std::shared_ptr<platform::net::URLSessionProtocol> URLSessionClient::makeDefaultSession() {
    auto configuration = platform::net::URLSessionConfiguration::defaultConfiguration();
    configuration.timeoutIntervalForResource = 30;
    return std::make_shared<platform::net::URLSession>(configuration);
}

URLSessionClient::URLSessionClient(platform::URL baseURL, Headers headers,
                                   std::optional<StatusRange> acceptedStatuses,
                                   std::shared_ptr<platform::net::URLSessionProtocol> session,
                                   bool logFailures)
    : baseURL_(std::move(baseURL)), headers_(std::move(headers)),
      acceptedStatuses_(acceptedStatuses), session_(std::move(session)), logFailures_(logFailures) {
    headersChanged();
}

URLSessionClient::~URLSessionClient() {
    if (session_)
        session_->invalidateAndCancel();
}

URLSessionClient::Headers URLSessionClient::headers() const {
    std::lock_guard lock(headersMutex_);
    return headers_;
}

void URLSessionClient::add(const std::string& header, const std::string& value) {
    std::lock_guard lock(headersMutex_);
    headers_.insert_or_assign(header, value);
    headersChanged();
}

void URLSessionClient::remove(const std::string& header) {
    std::lock_guard lock(headersMutex_);
    headers_.erase(header);
    headersChanged();
}

void URLSessionClient::headersChanged() {
    headerFields_.clear();
    // The map's order is the fields' but where case differs, so each name lands at the end
    // without a search.
    for (const auto& [name, value] : headers_)
        platform::net::setHeaderValue(headerFields_, value, name);
}

struct URLSessionClient::RawSend {
    std::shared_ptr<const HTTPRequest> request;
    std::function<void(HTTPResult<HTTPRawResponse>)> completion;
};

void URLSessionClient::sendRaw(std::shared_ptr<const HTTPRequest> request,
                               std::function<void(HTTPResult<HTTPRawResponse>)> completion) {
    sendAttempt(std::make_shared<RawSend>(RawSend{std::move(request), std::move(completion)}), 0);
}

void URLSessionClient::sendDecoding(std::shared_ptr<DecodingSend> send) {
    sendAttempt(std::move(send), 0);
}

platform::net::URLRequest URLSessionClient::createURLRequest(const HTTPRequest& request) const {
    platform::net::URLRequest urlRequest(baseURL_.appendingPathComponent(request.path()));
    urlRequest.httpMethod = std::string(toString(request.method()));
    const auto ownHeaders = request.headers();
    {
        std::lock_guard lock(headersMutex_);
        // One allocation holds the client's fields, the request's and the encoder's Content-Type.
        urlRequest.allHTTPHeaderFields.reserve(headerFields_.size() + ownHeaders.size() + 1);
        urlRequest.allHTTPHeaderFields = headerFields_;
    }
    for (const auto& name : request.omittedHeaders())
        urlRequest.allHTTPHeaderFields.erase(name);
    // Set after the client's own, so the request's value wins, whatever the case of the name.
    for (const auto& [name, value] : ownHeaders)
        urlRequest.setValue(value, name);
    if (auto encoder = request.parameterEncoder())
        urlRequest = encoder->encode(std::move(urlRequest));
    return urlRequest;
}

void URLSessionClient::sendAttempt(Target target, int tryCount) {
    const HTTPRequest& request = std::visit(
        [](const auto& send) -> const HTTPRequest& {
            if constexpr (std::is_same_v<std::decay_t<decltype(send)>, std::shared_ptr<RawSend>>)
                return *send->request;
            else
                return send->request();
        },
        target);
    auto urlRequest = createURLRequest(request);
    // The running task holds the client.
    auto task = session_->dataTask(std::move(urlRequest),
                                   [self = shared_from_this(), target,
                                    tryCount](std::optional<std::vector<std::uint8_t>> data,
                                              std::shared_ptr<platform::net::URLResponse> response,
                                              ErrorPtr error) mutable {
                                       self->handle(std::move(target), tryCount, std::move(data),
                                                    std::move(response), std::move(error));
                                   });
    // Without a task no answer will ever come: the caller hears of the failure now rather than
    // waiting for ever.
    if (!task)
        return handle(std::move(target), tryCount, std::nullopt, nullptr, HTTPError::generic());
    task->resume();
}

void URLSessionClient::handle(Target target, int tryCount,
                              std::optional<std::vector<std::uint8_t>> data,
                              std::shared_ptr<platform::net::URLResponse> response,
                              ErrorPtr error) {
    auto* decoding = std::get_if<std::shared_ptr<DecodingSend>>(&target);
    auto* raw = std::get_if<std::shared_ptr<RawSend>>(&target);
    const auto* http = dynamic_cast<const platform::net::HTTPURLResponse*>(response.get());
    // The status of an answer that arrived, kept for the caller even when the body is an error
    // envelope.
    const std::optional<int> statusCode =
        !error && http ? std::optional<int>(http->statusCode()) : std::nullopt;
    const HTTPRequest& request = decoding ? (*decoding)->request() : *(*raw)->request;
    // Where the line is logged, before the outcome goes on, so that it precedes what the outcome
    // causes.
    auto logFailure = [&](const std::string& what) {
        if (logFailures_)
            logFromAnyThread(LogLevel::warning, failureLine(request, what));
    };
    const bool foreignStatus = statusCode && acceptedStatuses_ &&
                               (*statusCode < acceptedStatuses_->lowerBound ||
                                *statusCode >= acceptedStatuses_->upperBound);
    const auto status = std::to_string(statusCode.value_or(0));
    // `body`: how the body fails the server's form, when it does.
    const auto foreignAnswer = [&](const std::string& body) {
        std::string what = "got an answer that is not the payment server's: HTTP status " + status;
        return body.empty() ? what : what + " with a body that " + body;
    };

    // Kept whole for the line: the transport's reading below drops its code and text.
    const ErrorPtr transportError = error;
    ErrorPtr failReason;
    if (error) {
        failReason = httpError(error);
        if (!failReason)
            failReason = std::move(error);
    } else if (!response || !data) {
        failReason = HTTPError::generic();
    } else if (auto apiError = envelopeError(*data)) {
        // The server's own error answer, whatever its status.
        failReason = std::move(apiError);
    } else if (decoding) {
        // A body that is no JSON is an answer that fails its decoding, never retried.
        const auto check = [&](BodyReading& reading) {
            if (reading.failure) {
                if (auto where = whereJSONBreaks(reading.failure))
                    logFailure(foreignStatus ? foreignAnswer("could not be read as JSON: " + *where)
                                             : "got an answer with HTTP status " + status +
                                                   " that could not be read as JSON: " + *where);
                else
                    logFailure(foreignAnswer("is no envelope: it is not a JSON object"));
                // Whoever shows the failure can tell which answer it was.
                reading.failure = platform::json::DecodingError::inContext(
                    reading.failure,
                    "The answer to " + requestName(request) + " could not be read");
            } else if (reading.lacks == Lack::envelope) {
                logFailure(
                    foreignAnswer("is no envelope: it has neither \"next\" nor \"payload\""));
            } else if (foreignStatus) {
                logFailure(foreignAnswer(""));
            } else if (reading.lacks == Lack::payload) {
                logFailure("got an answer without the \"payload\" it needs");
            } else if (reading.dropped) {
                logFailure("got an answer whose payload could not be read: " +
                           reading.dropped->description());
            }
        };
        // By reference, so that no answer pays for an allocation.
        (*decoding)->complete(HTTPResult<std::span<const std::uint8_t>>::sucess(*data),
                              std::cref(check));
        return;
    } else {
        if (foreignStatus)
            logFailure(foreignAnswer(""));
        if ((*raw)->completion)
            (*raw)->completion(HTTPResult<HTTPRawResponse>::sucess(
                {.statusCode = statusCode.value_or(0), .data = std::move(*data)}));
        return;
    }

    if (request.retryCount() >= tryCount + 1)
        return sendAttempt(std::move(target), tryCount + 1);
    if (dynamic_cast<const APIError*>(failReason.get())) {
        // A wrong path or a failing server; other refusals are the buyer's routine.
        if (statusCode && (*statusCode == 404 || *statusCode >= 500))
            logFailure("got an error answer: HTTP status " + std::to_string(*statusCode));
    } else if (auto reason = noAnswerReason(transportError)) {
        logFailure("got no answer: " + *reason);
    }
    if (decoding)
        (*decoding)->complete(
            HTTPResult<std::span<const std::uint8_t>>::failure(std::move(failReason), statusCode));
    else if ((*raw)->completion)
        (*raw)->completion(HTTPResult<HTTPRawResponse>::failure(std::move(failReason), statusCode));
}

} // namespace tessaline
