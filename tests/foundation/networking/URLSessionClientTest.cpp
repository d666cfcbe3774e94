#include <gtest/gtest.h>

#include "FakeSession.hpp"

#include "foundation/networking/APIError.hpp"
#include "foundation/networking/APIResponse.hpp"
#include "foundation/networking/HTTPError.hpp"
#include "foundation/networking/URLSessionClient.hpp"

#include <tessaline/ParameterEnconder.hpp>
#include <tessaline/testing/TasklessSession.hpp>

#include <tessaline/platform/Json.hpp>
#include <tessaline/platform/net/URLError.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tessaline;
using namespace tessaline::testing_support;
using platform::net::URLError;
using Headers = std::map<std::string, std::string>;

// A request whose every part the test chooses.
struct ProbeRequest final : HTTPRequest {
    using Response = std::map<std::string, std::string>;

    // The defaults describe a POST to "probe" without headers or parameters and with no retry, so
    // a test sets only the parts it is about.
    HTTPMethod verb = HTTPMethod::post;
    std::string route = "probe";
    Parameters values;
    Headers ownHeaders;
    int retries = 0;
    bool encoded = true;

    HTTPMethod method() const override { return verb; }
    std::string path() const override { return route; }
    Parameters parameters() const override { return values; }
    Headers headers() const override { return ownHeaders; }
    int retryCount() const override { return retries; }
    // Null means the request has no encoder at all, which is different from having no parameters:
    // with the default encoder an empty parameter set still gives the body "{}" and a
    // Content-Type, without one neither is sent.
    std::shared_ptr<const ParameterEnconder> parameterEncoder() const override {
        return encoded ? HTTPRequest::parameterEncoder() : nullptr;
    }
};

// An error type unrelated to the URL, HTTP and API errors, used to show that a failure the client
// has no mapping for comes through as it is.
class OtherError final : public Error {
public:
    std::string description() const override { return "other"; }
};

// A failure as text, with the status of the answer it came with.
std::string describeFailure(const HTTPResult<HTTPRawResponse>& result) {
    // The prefix records the concrete type, so the text shows whether the client mapped the error:
    // a timeout reads "HTTPError timeout", while a cancellation, handed on unchanged, reads
    // "URLError -999".
    const ErrorPtr error = result.error();
    if (!error)
        return "failure without error";
    if (dynamic_cast<const HTTPError*>(error.get()))
        return "HTTPError " + error->description();
    if (const auto* url = dynamic_cast<const URLError*>(error.get()))
        return "URLError " + std::to_string(url->errorCode());
    if (const auto* api = dynamic_cast<const APIError*>(error.get()))
        return "APIError " + api->description() + " next " +
               (api->next() ? std::string(toString(api->next()->module)) : "none");
    return "unmapped " + error->description();
}

// One outcome as text, so a table can say what it expects.
std::string describe(const HTTPResult<HTTPRawResponse>& result) {
    // Having a response is what counts as success here, whatever its status: a 404 whose body is
    // no error envelope gives text starting with "sucess 404".
    if (const auto* response = result.response())
        return "sucess " + std::to_string(response->statusCode) + " " +
               std::string(response->data.begin(), response->data.end());
    std::string text = describeFailure(result);
    // The suffix appears only when the failure came with an HTTP answer. A timeout has none, while
    // an answer at 200 without data ends in "(status 200)".
    if (auto status = result.failureStatusCode())
        text += " (status " + std::to_string(*status) + ")";
    return text;
}

// Collects outcomes from the session's queue.
class Outcomes {
public:
    // The callback holds a bare pointer to this object, so the collector has to outlive any send
    // that still holds the callback.
    std::function<void(HTTPResult<HTTPRawResponse>)> completion() {
        return [this](HTTPResult<HTTPRawResponse> result) {
            std::lock_guard lock(mutex_);
            results_.push_back(describe(result));
            // Stored under the same lock as the text, so both lists keep the same length and
            // order.
            threads_.push_back(std::this_thread::get_id());
        };
    }
    // Returns a copy made under the lock, because a completion may be adding to the list on the
    // session's thread while the test reads.
    std::vector<std::string> all() const {
        std::lock_guard lock(mutex_);
        return results_;
    }
    std::vector<std::thread::id> threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> results_;
    std::vector<std::thread::id> threads_;
};

class URLSessionClientTest : public ::testing::Test {
protected:
    // Declared before the client, whose initialiser uses it; members are initialised in order of
    // declaration.
    std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>();
    // The base URL has a path of its own, so the tests can see that a route is appended to it:
    // "probe" becomes /api/v1/probe. The two headers give requests something to override. Answers
    // at 404 and 502, outside the status range given here, are still expected as raw successes.
    std::shared_ptr<URLSessionClient> client =
        URLSessionClient::create(*platform::URL::parse("https://pay.example/api/v1/"),
                                 {{"Platform", "iOS"}, {"Auth-Token", "client"}},
                                 URLSessionClient::StatusRange{200, 400}, session);
    Outcomes outcomes;

    // Sends one request, waits for it and returns the newest outcome. Outcomes add up over the
    // calls within a test, so the last one is taken; "nothing" means that none has been recorded
    // so far.
    std::string sendOnce(const Reply& reply, const ProbeRequest& request = {}) {
        session->setResponder([reply](const auto&) { return reply; });
        client->sendRaw(std::make_shared<ProbeRequest>(request), outcomes.completion());
        // Has to come before the read: the completion runs on another thread, and the list could
        // still lack this outcome.
        session->flush();
        auto all = outcomes.all();
        return all.empty() ? "nothing" : all.back();
    }
};

// The rows fix the order of the checks: an error from the session comes first, then a missing body
// or response, then the error envelope at whatever status, and what remains is a raw success. The
// body is not required to be JSON, so "<html>" at 502 succeeds too.
TEST_F(URLSessionClientTest, ClassifiesEveryAnswerInOrder) {
    const std::string envelope = R"({"message":{"description":"Saldo insuficiente"}})";
    const std::string envelopeWithNext =
        R"({"message":{"description":"Sessão expirada"},"next":"zembriopague://login"})";
    // Data that is absent differs from data that is empty: this reply fails as generic, while the
    // "empty body" row, built with the same call but keeping its data, succeeds with empty text.
    auto withoutData = Reply::body(200, "");
    withoutData.data.reset();
    // With no response there is no status to report, so this row expects the same generic failure
    // as "no data" but without the suffix.
    auto withoutResponse = Reply::body(200, "{}");
    withoutResponse.response.reset();
    // Carries a usable 200 answer and an error together, to show that the error decides and that
    // the status is then left out of the failure.
    auto errorWithBody = Reply::body(200, "{}");
    errorWithBody.error = std::make_shared<URLError>(URLError::Code::timedOut);
    // A plain URLResponse has no status code. The client is expected to accept the body anyway and
    // to report the status as 0.
    auto notHTTP = Reply::body(200, "{}");
    notHTTP.response =
        std::make_shared<platform::net::URLResponse>(*platform::URL::parse("file:///x"));

    struct Case {
        const char* name;
        Reply reply;
        std::string expected;
    };
    const Case cases[] = {
        {"timed out", Reply::urlError(URLError::Code::timedOut), "HTTPError timeout"},
        {"offline", Reply::urlError(URLError::Code::notConnectedToInternet),
         "HTTPError noInternetConnection"},
        {"connection lost", Reply::urlError(URLError::Code::networkConnectionLost),
         "HTTPError networkConnectionLost"},
        {"refused", Reply::urlError(URLError::Code::cannotConnectToHost), "HTTPError generic"},
        {"TLS failure", Reply::urlError(URLError::Code::secureConnectionFailed),
         "HTTPError generic"},
        {"cancelled: passed on unmapped", Reply::urlError(URLError::Code::cancelled),
         "URLError -999"},
        {"not a URL error: passed on unmapped", Reply::failure(std::make_shared<OtherError>()),
         "unmapped other"},
        {"an error wins over a body", errorWithBody, "HTTPError timeout"},
        {"no data", withoutData, "HTTPError generic (status 200)"},
        {"no response", withoutResponse, "HTTPError generic"},
        {"error envelope at 200", Reply::body(200, envelope),
         "APIError Saldo insuficiente next none (status 200)"},
        {"error envelope at 500", Reply::body(500, envelopeWithNext),
         "APIError Sessão expirada next login (status 500)"},
        {"error envelope at 422", Reply::body(422, envelope),
         "APIError Saldo insuficiente next none (status 422)"},
        {"key spelt with escapes",
         Reply::body(200, R"({"\u006dessage":{"description":"Saldo insuficiente"}})"),
         "APIError Saldo insuficiente next none (status 200)"},
        {"empty description: an ordinary body",
         Reply::body(200, R"({"message":{"description":""}})"),
         R"(sucess 200 {"message":{"description":""}})"},
        {"answer envelope at 404", Reply::body(404, R"({"payload":{}})"),
         R"(sucess 404 {"payload":{}})"},
        {"empty body", Reply::body(200, ""), "sucess 200 "},
        {"not JSON", Reply::body(502, "<html>"), "sucess 502 <html>"},
        {"response that is not HTTP", notHTTP, "sucess 0 {}"},
    };
    for (const auto& c : cases) {
        // Adds the row's name to a failure message, since every row fails at the same line
        // otherwise.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sendOnce(c.reply), c.expected);
    }
    // The outcome is reported on the session's queue, whatever it is.
    for (auto thread : outcomes.threads())
        EXPECT_NE(thread, std::this_thread::get_id());
}

TEST_F(URLSessionClientTest, DecodingSendReadsTheBodyAsTheAnswerType) {
    // Held by a shared pointer that each callback copies, so the mutex and the list exist for as
    // long as a callback might use them.
    struct Received {
        std::mutex mutex;
        std::vector<HTTPResult<ProbeRequest::Response>> results;
    };
    auto received = std::make_shared<Received>();
    const auto send = [&](const Reply& reply) {
        session->setResponder([reply](const auto&) { return reply; });
        client->send(ProbeRequest{}, [received](HTTPResult<ProbeRequest::Response> result) {
            std::lock_guard lock(received->mutex);
            received->results.push_back(std::move(result));
        });
        // Must run before the lock below is taken. The callback locks the same mutex on the
        // session's thread, so flushing while holding it could wait for ever.
        session->flush();
        std::lock_guard lock(received->mutex);
        return received->results.back();
    };

    auto decoded = send(Reply::body(201, R"({"a":"b"})"));
    // Stops the test here when decoding failed, because the next line dereferences the response.
    ASSERT_TRUE(decoded.response());
    EXPECT_EQ(decoded.response()->at("a"), "b");

    // A present but empty body is a raw success that the answer type cannot be read from.
    auto empty = send(Reply::body(200, ""));
    const auto* decodingError =
        dynamic_cast<const platform::json::DecodingError*>(empty.error().get());
    ASSERT_NE(decodingError, nullptr);
    // The empty text fails as JSON before its shape is compared with the map, hence dataCorrupted
    // and not a type mismatch.
    EXPECT_EQ(decodingError->kind(), platform::json::DecodingError::Kind::dataCorrupted);

    // A raw failure is passed on as it is.
    auto offline = send(Reply::urlError(URLError::Code::notConnectedToInternet));
    const auto* httpError = dynamic_cast<const HTTPError*>(offline.error().get());
    ASSERT_NE(httpError, nullptr);
    EXPECT_EQ(httpError->kind(), HTTPError::Kind::noInternetConnection);
}

TEST_F(URLSessionClientTest, DecodingSendTellsTheEnvelopeFromTheAnswerAsTheRawSendDoes) {
    // Overrides only the method and the path; parameters, headers, encoder and retry count come
    // from the base class.
    struct Enveloped final : HTTPRequest {
        using Response = APIResponse<std::map<std::string, std::string>>;
        HTTPMethod method() const override { return HTTPMethod::post; }
        std::string path() const override { return "probe"; }
    };
    // Each call has its own list, so the result also proves that the completion ran exactly once;
    // otherwise the text becomes "calls 0", "calls 2" and so on, which matches no row.
    const auto send = [&](const std::string& body) {
        session->setResponder([body](const auto&) { return Reply::body(200, body); });
        auto received = std::make_shared<std::vector<std::string>>();
        client->send(Enveloped{}, [received](HTTPResult<Enveloped::Response> result) {
            std::string text;
            if (const auto* response = result.response()) {
                text = "next ";
                text += response->next ? toString(response->next->module) : "none";
                text += " payload ";
                if (response->payload)
                    for (const auto& [key, value] : *response->payload)
                        text += key + "=" + value + ";";
                else
                    text += "none";
            } else {
                const ErrorPtr error = result.error();
                text = dynamic_cast<const APIError*>(error.get()) ? "APIError " : "";
                text += error ? error->description() : "no error";
                // The decoding send is expected to give no status with its failures: the rows say
                // "APIError Saldo" alone, where the raw send adds "(status 200)". The suffix
                // exists so that a status turning up here would break the comparison.
                if (result.failureStatusCode())
                    text += " (status)";
            }
            received->push_back(text);
        });
        session->flush();
        return received->size() == 1 ? received->front()
                                     : "calls " + std::to_string(received->size());
    };

    struct Case {
        std::string body;
        std::string expected;
    };
    // The failure names the answer, and says where the text stopped without quoting it.
    constexpr const char* kUnread = "The answer to POST /api/v1/probe could not be read: ";
    // Serves two rows because their texts are equally long: the brace is 1 byte, the quoted
    // seven-letter key 9 and the colon 1, which makes 11 for both "message" and "payload".
    const std::string cutShort = std::string(kUnread) +
                                 "dataCorrupted: The given data was not valid JSON: it is cut off "
                                 "after byte 11.";
    const Case cases[] = {
        {R"({"message":{"description":"Saldo"},"code":"c"})", "APIError Saldo"},
        {R"({"mess\u0061ge":{"description":"Saldo"}})", "APIError Saldo"},
        {R"({"message":{"description":"Saldo"},"next":"zembriopague://login"})", "APIError Saldo"},
        {R"({"payload":{"message":"hi"}})", "next none payload message=hi;"},
        {R"({"message":"m","payload":{"a":"b"}})", "next none payload a=b;"},
        {R"({"message":{"description":""}})", "next none payload none"},
        {R"({"next":"zembriopague://login","payload":{"a":"\u00e9"}})",
         "next login payload a=\u00e9;"},
        {R"([{"message":{"description":"Saldo"}}])",
         std::string(kUnread) +
             "typeMismatch: Expected to decode Dictionary<String, Any> but found an array "
             "instead."},
        {R"("message")", std::string(kUnread) + "typeMismatch: Expected to decode "
                                                "Dictionary<String, Any> but found a string "
                                                "instead."},
        {R"({"message":)", cutShort},
        {R"({"payload":)", cutShort},
        {"", std::string(kUnread) + "dataCorrupted: The given data was not valid JSON: it is "
                                    "empty."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(send(c.body), c.expected);
    }
}

TEST_F(URLSessionClientTest, BuildsThePlatformRequest) {
    // An empty optional among the headers means that the field must be absent, and an empty body
    // means that none may be set. Header names not listed in a row are not checked.
    struct Case {
        const char* name;
        ProbeRequest request;
        std::string url;
        std::string method;
        std::map<std::string, std::optional<std::string>> headers;
        std::optional<std::string> body;
    };
    ProbeRequest clash;
    // Meets a rival on both sides: Auth-Token is also set by the client, and there the request
    // wins; Content-Type is also set by the JSON encoder, which has the last word, so "text/plain"
    // is replaced.
    clash.ownHeaders = {{"Auth-Token", "request"}, {"Content-Type", "text/plain"}};
    ProbeRequest get;
    get.verb = HTTPMethod::get;
    get.route = "login/info";
    // Holds both kinds of character: the space must be escaped as %20, while the parentheses stay
    // as they are, giving phone=(11)%209.
    get.values = {{"phone", "(11) 9"}};
    ProbeRequest nested;
    nested.route = "checkout/oneclick/widgets";
    ProbeRequest unencoded;
    unencoded.verb = HTTPMethod::put;
    unencoded.encoded = false;
    // A value is present so that the row can show it being dropped: neither the URL nor the body
    // may carry it when there is no encoder.
    unencoded.values = {{"ignored", true}};
    ProbeRequest lowerCase;
    // Differs from the client's "Auth-Token" only in case. HTTP field names are case-insensitive,
    // so the two must count as one field, and looking it up under the client's spelling must give
    // "lower".
    lowerCase.ownHeaders = {{"auth-token", "lower"}};

    const Case cases[] = {
        {"request headers win; the JSON encoder sets Content-Type last",
         clash,
         "https://pay.example/api/v1/probe",
         "POST",
         {{"Auth-Token", "request"}, {"Platform", "iOS"}, {"Content-Type", "application/json"}},
         "{}"},
        {"GET carries its parameters as a query",
         get,
         "https://pay.example/api/v1/login/info?phone=(11)%209",
         "GET",
         {{"Auth-Token", "client"}, {"Content-Type", std::nullopt}},
         std::nullopt},
        {"a path of several segments",
         nested,
         "https://pay.example/api/v1/checkout/oneclick/widgets",
         "POST",
         {},
         "{}"},
        {"no encoder: no parameters, no Content-Type",
         unencoded,
         "https://pay.example/api/v1/probe",
         "PUT",
         {{"Content-Type", std::nullopt}},
         std::nullopt},
        {"a request header differing only in case still wins",
         lowerCase,
         "https://pay.example/api/v1/probe",
         "POST",
         {{"Auth-Token", "lower"}},
         "{}"},
    };
    session->setResponder([](const auto&) { return Reply::body(200, "{}"); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client->sendRaw(std::make_shared<ProbeRequest>(c.request), nullptr);
        // Read without a flush: the request is expected to be recorded by the time sendRaw
        // returns, whether or not it has been answered.
        ASSERT_FALSE(session->requests().empty());
        const auto sent = session->requests().back();
        EXPECT_EQ(sent.url.absoluteString(), c.url);
        EXPECT_EQ(sent.httpMethod, c.method);
        for (const auto& [name, value] : c.headers)
            EXPECT_EQ(sent.valueForHTTPHeaderField(name), value) << name;
        std::optional<std::string> body;
        if (sent.httpBody)
            body = std::string(sent.httpBody->begin(), sent.httpBody->end());
        EXPECT_EQ(body, c.body);
    }
    // Lets the answers to all the rows' requests run before the fixture is torn down.
    session->flush();
}

// Looking fields up by name cannot show their order, so this test walks through them. Where two
// names differ only in case, the winner brings its own spelling along: the request's "auth-token"
// replaces the client's "Auth-Token" and leaves a single field.
TEST_F(URLSessionClientTest, SendsTheFieldsInCaseInsensitiveOrderWhateverTheOrderOfTheNames) {
    using Fields = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* name;
        Headers clientHeaders;
        Headers ownHeaders;
        Fields expected;
    };
    const Case cases[] = {
        {"the client's names alone",
         {{"Platform", "iOS"}, {"SDK-Version", "2.0.0"}},
         {},
         {{"Content-Type", "application/json"}, {"Platform", "iOS"}, {"SDK-Version", "2.0.0"}}},
        // The map sorts "X-B" before "a-token"; of "X-B" and "x-b" the map's later one wins.
        {"the client's names out of the fields' order, two differing only in case",
         {{"a-token", "1"}, {"X-B", "2"}, {"x-b", "3"}},
         {},
         {{"a-token", "1"}, {"Content-Type", "application/json"}, {"x-b", "3"}}},
        {"with the request's own",
         {{"Platform", "iOS"}, {"Auth-Token", "client"}},
         {{"auth-token", "own"}, {"Device-Id", "D-1"}},
         {{"auth-token", "own"},
          {"Content-Type", "application/json"},
          {"Device-Id", "D-1"},
          {"Platform", "iOS"}}},
    };
    session->setResponder([](const auto&) { return Reply::body(200, "{}"); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh client for each row, because the client's own headers are what varies; the
        // shared session keeps recording, so the newest request belongs to this row.
        auto other = URLSessionClient::create(*platform::URL::parse("https://pay.example/"),
                                              c.clientHeaders, std::nullopt, session);
        ProbeRequest request;
        request.ownHeaders = c.ownHeaders;
        other->sendRaw(std::make_shared<ProbeRequest>(request), nullptr);
        session->flush();
        ASSERT_FALSE(session->requests().empty());
        const auto sent = session->requests().back();
        // Compares the whole list in order, so a surplus field, a missing one or a swapped pair
        // fails, including the Content-Type that no row sets itself.
        EXPECT_EQ(Fields(sent.allHTTPHeaderFields.begin(), sent.allHTTPHeaderFields.end()),
                  c.expected);
    }
}

// No responder is installed at first, so each attempt waits until the test answers it. That leaves
// room to change the client's headers between attempts and to give each attempt a different reason
// to fail.
TEST_F(URLSessionClientTest, RetriesUpToRetryCountAndRebuildsEachAttempt) {
    ProbeRequest request;
    // Counts the attempts after the first, so 2 allows three in all.
    request.retries = 2;
    client->sendRaw(std::make_shared<ProbeRequest>(request), outcomes.completion());
    client->add("Auth-Token", "renewed"); // while the first attempt is in flight
    client->remove("Platform");

    ASSERT_TRUE(session->answerNext(Reply::urlError(URLError::Code::timedOut)));
    // Handling the failure is what starts the next attempt. Without this flush the following
    // answerNext might find no request waiting.
    session->flush();
    // An error envelope is retried just like a timeout, although the server did answer.
    ASSERT_TRUE(session->answerNext(Reply::body(500, R"({"message":{"description":"x"}})")));
    session->flush();
    ASSERT_TRUE(session->answerNext(Reply::urlError(URLError::Code::timedOut)));
    session->flush();

    EXPECT_EQ(session->waiting(), 0u); // three attempts, no fourth
    const auto sent = session->requests();
    ASSERT_EQ(sent.size(), 3u);
    // The first request was built before the headers changed and keeps the old token; the second
    // is built anew and shows both the new token and the removal of "Platform".
    EXPECT_EQ(sent[0].valueForHTTPHeaderField("Auth-Token"), "client");
    EXPECT_EQ(sent[1].valueForHTTPHeaderField("Auth-Token"), "renewed");
    EXPECT_EQ(sent[1].valueForHTTPHeaderField("Platform"), std::nullopt);
    EXPECT_EQ(outcomes.all(), std::vector<std::string>{"HTTPError timeout"}); // the last reason

    // A success ends the attempts at once.
    client->sendRaw(std::make_shared<ProbeRequest>(request), outcomes.completion());
    // A cancellation counts as a failure like the others and uses up an attempt; it does not end
    // the retries.
    ASSERT_TRUE(session->answerNext(Reply::urlError(URLError::Code::cancelled)));
    session->flush();
    ASSERT_TRUE(session->answerNext(Reply::body(200, "{}")));
    session->flush();
    EXPECT_EQ(session->waiting(), 0u);
    // Three requests from the first send and two from this one: the third attempt it was allowed
    // is not made after the success.
    EXPECT_EQ(session->requests().size(), 5u);
    EXPECT_EQ(outcomes.all().back(), "sucess 200 {}");

    // Without retries a failure is reported after one attempt.
    EXPECT_EQ(sendOnce(Reply::urlError(URLError::Code::timedOut)), "HTTPError timeout");
    EXPECT_EQ(session->requests().size(), 6u);
}

TEST_F(URLSessionClientTest, ARunningTaskKeepsTheClientAndReleaseInvalidatesTheSession) {
    client->sendRaw(std::make_shared<ProbeRequest>(), outcomes.completion());
    // Watches the client without owning it, so that the test can tell when the last owner lets go.
    std::weak_ptr<URLSessionClient> weak = client;
    // Gives up the fixture's own reference while the request is unanswered; from here on only the
    // running work can keep the client alive.
    client.reset();

    EXPECT_FALSE(weak.expired());
    EXPECT_EQ(session->invalidations(), 0);
    ASSERT_TRUE(session->answerNext(Reply::body(200, "{}")));
    // The client may be released only after the completion has finished on the session's thread,
    // so the checks below have to wait for it.
    session->flush();

    EXPECT_EQ(outcomes.all(), std::vector<std::string>{"sucess 200 {}"});
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(session->invalidations(), 1);
}

TEST_F(URLSessionClientTest, ASessionThatMakesNoTaskFailsTheSendAtOnce) {
    auto taskless = std::make_shared<tessaline::testing::TasklessSession>();
    auto refused = URLSessionClient::create(*platform::URL::parse("https://pay.example/"), {},
                                            std::nullopt, taskless);

    refused->sendRaw(std::make_shared<ProbeRequest>(), outcomes.completion());
    // Read without a flush, since with no task there is no queue to wait for: the completion has
    // run before sendRaw returns.
    EXPECT_EQ(outcomes.all(), std::vector<std::string>{"HTTPError generic"});
    EXPECT_EQ(taskless->tasksAsked(), 1);

    // On the same terms as any other failure: retried as the request says, then reported.
    ProbeRequest retried;
    retried.retries = 2;
    refused->sendRaw(std::make_shared<ProbeRequest>(retried), outcomes.completion());
    EXPECT_EQ(outcomes.all().size(), 2u);
    // One task asked for by the first send plus three by the second, its first attempt and two
    // retries. The check before it shows that those three attempts gave a single outcome.
    EXPECT_EQ(taskless->tasksAsked(), 4);

    ErrorPtr decodingFailure;
    // Capturing the local by reference works because this completion, too, runs before send
    // returns.
    refused->send(ProbeRequest{}, [&](HTTPResult<ProbeRequest::Response> result) {
        decodingFailure = result.error();
    });
    const auto* httpError = dynamic_cast<const HTTPError*>(decodingFailure.get());
    ASSERT_NE(httpError, nullptr);
    EXPECT_EQ(httpError->kind(), HTTPError::Kind::generic);
}

// The first attempt is answered by a task and the next ones fail for want of one, so both routes
// to a failure meet within one send. That must neither lose the completion nor call it twice.
TEST_F(URLSessionClientTest, ARetryThatGetsNoTaskStillCompletesOnce) {
    // Makes one task, which times out at once, and none after it.
    class OneTaskSession final : public platform::net::URLSessionProtocol {
    public:
        void invalidateAndCancel() override {}

    private:
        struct Task final : platform::net::URLSessionDataTaskProtocol {
            platform::net::DataTaskCompletionHandler handler;
            // Answers inside resume, so the retry begins while the first attempt's call is still
            // on the stack.
            void resume() override {
                handler(std::nullopt, nullptr,
                        std::make_shared<URLError>(URLError::Code::timedOut));
            }
        };
        std::shared_ptr<platform::net::URLSessionDataTaskProtocol>
        makeDataTask(platform::net::URLRequest,
                     platform::net::DataTaskCompletionHandler handler) override {
            // The counter is 0 on the first call, which gets a task; each later call gets null.
            if (made_++ > 0)
                return nullptr;
            auto task = std::make_shared<Task>();
            task->handler = std::move(handler);
            return task;
        }
        int made_ = 0;
    };
    ProbeRequest request;
    // Leaves retries to spare, so the send has to go through several refusals before it reports.
    request.retries = 3;
    for (const bool decoding : {false, true}) {
        SCOPED_TRACE(decoding ? "decoding send" : "raw send");
        auto oneTask = URLSessionClient::create(*platform::URL::parse("https://pay.example/"), {},
                                                std::nullopt, std::make_shared<OneTaskSession>());
        std::vector<std::string> received;
        if (decoding)
            oneTask->send(request, [&](HTTPResult<ProbeRequest::Response> result) {
                received.push_back(result.error() ? "HTTPError " + result.error()->description()
                                                  : "answer");
            });
        else
            oneTask->sendRaw(
                std::make_shared<ProbeRequest>(request),
                [&](HTTPResult<HTTPRawResponse> result) { received.push_back(describe(result)); });
        // Comparing with a one-element list checks the count and the reason together: the timeout
        // of the first attempt gives way to the generic failure of the last.
        EXPECT_EQ(received, std::vector<std::string>{"HTTPError generic"});
    }
}

TEST_F(URLSessionClientTest, WithoutACompletionTheRequestStillGoes) {
    session->setResponder([](const auto&) { return Reply::urlError(URLError::Code::timedOut); });
    ProbeRequest request;
    request.retries = 1;
    client->sendRaw(std::make_shared<ProbeRequest>(request), nullptr);
    client->send(request); // the decoding send, without a completion
    session->flush();
    // A second round for the retries, which start only while the failures of the first attempts
    // are being handled.
    session->flush();
    // Two sends with one retry each make four requests, so leaving out the completion does not
    // switch off retrying.
    EXPECT_EQ(session->requests().size(), 4u);
}

} // namespace
