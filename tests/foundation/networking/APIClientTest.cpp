/*
 * Drives the API client over two transports: real HTTP to a local fake server, for mapping,
 * headers, timeouts and retries, and a fake session, for callback order and lifetime. A test hands
 * the callbacks of a Delivery to a send, calls sendReturned() straight after, then pumps the main
 * loop until a callback has run. The describe overloads flatten what arrived into one line of
 * text, so a table row can state its whole expected outcome. The order matters: a callback that
 * runs before sendReturned() marks the delivery as improper for good.
 */
#include <gtest/gtest.h>

#include "FakeSession.hpp"

#include "foundation/networking/APIClient.hpp"
#include "foundation/networking/APIError.hpp"
#include "foundation/networking/HTTPError.hpp"
#include "screens/phone_and_code/SendCodeRequest.hpp"
#include "screens/phone_and_code/SendPhoneRequest.hpp"
#include "sdk/offer/OfferRequest.hpp"

#include <tessaline/testing/FakePaymentServer.hpp>
#include <tessaline/testing/VirtualTime.hpp>

#include <tessaline/platform/Json.hpp>
#include <tessaline/platform/dispatch/MainLoop.hpp>
#include <tessaline/platform/net/URLError.hpp>
#include <tessaline/platform/net/URLSession.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace {

using namespace tessaline;
using tessaline::testing::FakePaymentServer;
using Answer = FakePaymentServer::Answer;
using platform::net::URLError;
using TextMap = std::map<std::string, std::string>;

constexpr double kPatience = 10; // real seconds to wait for an answer before failing

// A request with its own headers and retries, sent through the plain send.
struct ProbeRequest final : HTTPRequest {
    using Response = APIResponse<TextMap>;

    // Tests set these fields before sending and the overrides below read them, so one type serves
    // for differing routes, headers and retry counts.
    std::string route = "probe";
    TextMap ownHeaders;
    std::set<std::string> omitted;
    // Attempts after the first one, so 2 allows three in all.
    int retries = 0;

    HTTPMethod method() const override { return HTTPMethod::post; }
    std::string path() const override { return route; }
    TextMap headers() const override { return ownHeaders; }
    std::set<std::string> omittedHeaders() const override { return omitted; }
    int retryCount() const override { return retries; }
};

// Names the concrete error type first, so a test tells a mapped failure from one passed on as it
// came: "HTTPError timeout" against "URLError -999". The casts go through the raw pointer and take
// no ownership.
std::string describe(const ErrorPtr& error) {
    if (!error)
        return "no error";
    if (const auto* api = dynamic_cast<const APIError*>(error.get()))
        return "APIError " + api->description() + " next " +
               (api->next() ? std::string(toString(api->next()->module)) : "none");
    if (dynamic_cast<const HTTPError*>(error.get()))
        return "HTTPError " + error->description();
    if (const auto* url = dynamic_cast<const URLError*>(error.get()))
        return "URLError " + std::to_string(url->errorCode());
    if (const auto* decoding = dynamic_cast<const platform::json::DecodingError*>(error.get()))
        return "DecodingError " + std::string(platform::json::toString(decoding->kind()));
    return "other " + error->description();
}

// Gives, for example, "next validation payload a=b;". An absent payload reads "payload none",
// while an empty one leaves "payload " with its trailing space, and the expected texts rely on
// that difference.
std::string describe(const APIResponse<TextMap>& response) {
    std::string text = "next ";
    text += response.next ? toString(response.next->module) : "none";
    text += " payload ";
    if (!response.payload)
        return text + "none";
    // A std::map is walked in key order, so the text does not depend on the order in the JSON.
    for (const auto& [key, value] : *response.payload)
        text += key + "=" + value + ";";
    return text;
}

// Fallback that lets Delivery hold any response type. Overload resolution prefers the plain
// functions above when their types match exactly.
template <class T> std::string describe(const T&) {
    return "an answer";
}

// What the callbacks of one send received, and how: on which thread, and whether the send had
// returned by then. Shared with the callbacks, so a late one finds it still there.
template <class T> class Delivery {
public:
    // The lambdas capture the shared state and not this, so a Delivery can be returned by value
    // while its callbacks are still pending.
    std::function<void(T)> onSuccess() {
        return [state = state_](T value) {
            state->record();
            // Described before the next line moves the value away.
            state->outcome = "success " + describe(value);
            state->value = std::move(value);
        };
    }
    std::function<void(ErrorPtr)> onFailure() {
        return [state = state_](ErrorPtr error) {
            state->record();
            state->outcome = "failure " + describe(error);
        };
    }
    /// Called right after the send.
    void sendReturned() { state_->sendReturned = true; }

    /// Pumps the main loop until a callback has run.
    bool wait() const {
        // Gives up after kPatience and then returns false. It stops at the first callback, so a
        // test that wants to rule out a second one has to drain the loop and look at calls().
        return platform::MainLoop::main().runUntil([state = state_] { return state->calls > 0; },
                                                   kPatience);
    }
    int calls() const { return state_->calls; }
    const std::string& outcome() const { return state_->outcome; }
    // Stays empty after a failure, so test it before dereferencing.
    const std::optional<T>& value() const { return state_->value; }
    /// Every callback so far ran on the main thread, after its send had returned.
    bool deliveredProperly() const { return state_->properly; }

private:
    struct State {
        int calls = 0;
        std::string outcome = "nothing";
        std::optional<T> value;
        bool sendReturned = false;
        // Starts true, so it proves something only once a callback has run; check it together with
        // the outcome or after wait().
        bool properly = true;

        void record() {
            ++calls;
            // Sticky: one callback on another thread, or inside the send, keeps this false
            // whatever the later ones do.
            properly = properly && platform::isMainThread() && sendReturned;
        }
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

class APIClientTest : public ::testing::Test {
protected:
    // Declared first, so it is destroyed last, after the client and the server that may still use
    // the main loop.
    tessaline::testing::VirtualTime time; // a fresh main loop, emptied again at the end
    FakePaymentServer server;
    // Read from the running server, so it has to be declared after it and before the client.
    platform::URL baseURL = *platform::URL::parse(server.baseURL());
    std::unique_ptr<APIClient> client = std::make_unique<APIClient>(baseURL);

    /// Answers later than shortTimeoutClient() waits; cut short when the server stops.
    static constexpr double kSlow = 5;
    std::unique_ptr<APIClient> shortTimeoutClient() const {
        // Half a second against the 5 of kSlow, so the timeout comes first by a wide margin.
        return std::make_unique<APIClient>(baseURL, std::make_shared<platform::net::URLSession>(
                                                        platform::net::URLSessionConfiguration{
                                                            .timeoutIntervalForResource = 0.5}));
    }

    // Sends through the fixture's current client and waits for the answer, so a test may replace
    // the client beforehand. The envelope is added around R's response type here; the send helper
    // below delivers that type as it is.
    template <HTTPRequestType R>
    Delivery<APIResponse<typename R::Response>> sendEnveloped(const R& request) {
        Delivery<APIResponse<typename R::Response>> delivery;
        client->sendEnveloped(request, delivery.onSuccess(), delivery.onFailure());
        delivery.sendReturned();
        // EXPECT and not ASSERT, because ASSERT macros need a function that returns void.
        EXPECT_TRUE(delivery.wait());
        return delivery;
    }
    template <HTTPRequestType R> Delivery<typename R::Response> send(const R& request) {
        Delivery<typename R::Response> delivery;
        client->send(request, delivery.onSuccess(), delivery.onFailure());
        delivery.sendReturned();
        EXPECT_TRUE(delivery.wait());
        return delivery;
    }
};

// The body decides the outcome, not the status: an answer envelope at 404 is a success, while a
// message with a description is a failure even at 200. A "next" that cannot be used, or a payload
// of the wrong shape, is dropped without failing the answer. A body that is not a JSON object
// fails with a decoding error.
TEST_F(APIClientTest, AnswersReachTheirCallbacksOnTheMainQueue) {
    struct Case {
        const char* name;
        Answer answer;
        std::string outcome;
    };
    const Case cases[] = {
        {"answer envelope",
         {.body = R"({"next":"zembriopague://validation/code","payload":{"a":"b"}})"},
         "success next validation payload a=b;"},
        {"answer envelope at 404",
         {.status = 404, .body = R"({"next":"zembriopague://login","payload":{}})"},
         "success next login payload "},
        {"error envelope at 200",
         {.body =
              R"({"message":{"description":"Código inválido"},"next":"zembriopague://validation/code"})"},
         "failure APIError Código inválido next validation"},
        {"error envelope at 500",
         {.status = 500, .body = R"({"message":{"description":"Tente mais tarde"}})"},
         "failure APIError Tente mais tarde next none"},
        {"error envelope without a description: an answer",
         {.body = R"({"message":{"description":""},"payload":{"a":"b"}})"},
         "success next none payload a=b;"},
        {"empty object", {.body = "{}"}, "success next none payload none"},
        {"next of another scheme",
         {.body = R"({"next":"https://pay.example","payload":{"a":"b"}})"},
         "success next none payload a=b;"},
        {"next not a URL", {.body = R"({"next":"not a url"})"}, "success next none payload none"},
        {"next empty", {.body = R"({"next":""})"}, "success next none payload none"},
        {"next of an unknown module",
         {.body = R"({"next":"zembriopague://elsewhere"})"},
         "success next unknown payload none"},
        {"payload of the wrong shape",
         {.body = R"({"next":"zembriopague://main","payload":"a"})"},
         "success next main payload none"},
        {"payload null", {.body = R"({"payload":null})"}, "success next none payload none"},
        {"empty body", {.body = ""}, "failure DecodingError dataCorrupted"},
        {"array", {.body = "[]"}, "failure DecodingError typeMismatch"},
        {"bare number", {.body = "7"}, "failure DecodingError typeMismatch"},
        {"not JSON", {.status = 502, .body = "<html>"}, "failure DecodingError dataCorrupted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same route gets a new answer in each round, replacing the one before.
        server.on("POST", "signup/pin", c.answer);
        auto delivery = sendEnveloped(SendCodeRequest("+5511999990000"));
        EXPECT_EQ(delivery.outcome(), c.outcome);
        EXPECT_TRUE(delivery.deliveredProperly());
        // The wait ended at the first callback; draining the loop gives a wrongly queued second
        // one the chance to show up in the count.
        platform::MainLoop::main().runUntilIdle();
        EXPECT_EQ(delivery.calls(), 1);
    }
    // Calling back() on an empty list would be undefined, so the test stops here if nothing was
    // recorded.
    ASSERT_FALSE(server.requests().empty());
    EXPECT_EQ(server.requests().back().body, R"({"phone":"+5511999990000"})");
}

TEST_F(APIClientTest, OfferArrivesInItsOptionalEnvelope) {
    // A body of "null" is a success with nothing in it. The outer optional says that the success
    // callback ran, the inner one whether there was an envelope.
    server.on("GET", "offer", Answer{.body = "null"});
    auto none = send(OfferRequest{});
    ASSERT_TRUE(none.value());
    EXPECT_FALSE(*none.value());

    server.on("GET", "offer", Answer{.body = R"({"payload":{"offer":"10% de volta"}})"});
    auto offer = send(OfferRequest{});
    // Three layers are checked from the outside in: callback run, envelope present, payload
    // present. The next line dereferences them all.
    ASSERT_TRUE(offer.value() && *offer.value() && (*offer.value())->payload);
    EXPECT_EQ((*offer.value())->payload->description, "10% de volta");
    EXPECT_TRUE(offer.deliveredProperly());
}

TEST_F(APIClientTest, SendsTheDefaultHeadersWithTheRequestsWinning) {
    server.on("POST", "probe", Answer{.body = "{}"});
    client->httpClient().add(std::string(APIClient::authorization), "client-token");
    client->httpClient().add(std::string(APIClient::deviceIdentifierHeader), "device-1");
    ProbeRequest probe;
    // Both names clash with what the client sends. The request's "Auth-Token" wins over
    // "client-token", but its "Content-Type" does not: "application/json" is what arrives.
    probe.ownHeaders = {{"Auth-Token", "request-token"}, {"Content-Type", "text/plain"}};
    send(probe);

    ASSERT_FALSE(server.requests().empty());
    // A copy, so it has to be read again after each send.
    auto sent = server.requests().back();
    const std::map<std::string, std::string> expected = {
        {"Platform", "iOS"},
        {"SDK-Version", "2.0.0"},
        {"Auth-Token", "request-token"},
        {"Device-Id", "device-1"},
        {"Content-Type", "application/json"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(platform::net::headerValue(sent.headers, name), value) << name;
    // A POST without parameters still carries an empty JSON object.
    EXPECT_EQ(sent.body, "{}");

    // A request may go without a default header, whatever the case of its name; its own
    // value of that name still goes.
    probe.omitted = {"device-id", "Auth-Token"};
    send(probe);
    sent = server.requests().back();
    EXPECT_EQ(platform::net::headerValue(sent.headers, "Device-Id"), std::nullopt);
    EXPECT_EQ(platform::net::headerValue(sent.headers, "Auth-Token"), "request-token");
    EXPECT_EQ(platform::net::headerValue(sent.headers, "Platform"), "iOS");

    // A GET carries its parameters as a query, without a body or a "Content-Type"; a removed
    // header is gone from the next request.
    client->httpClient().remove(std::string(APIClient::deviceIdentifierHeader));
    server.on("GET", "login/info", Answer{.body = "{}"});
    sendEnveloped(SendPhoneRequest("(11) 99999-0000"));
    ASSERT_FALSE(server.requests().empty());
    sent = server.requests().back();
    // The server sees the phone as it was given, with its brackets, space and dash.
    EXPECT_EQ(sent.query, (std::map<std::string, std::string>{{"phone", "(11) 99999-0000"}}));
    EXPECT_EQ(sent.body, "");
    EXPECT_EQ(platform::net::headerValue(sent.headers, "Content-Type"), std::nullopt);
    EXPECT_EQ(platform::net::headerValue(sent.headers, "Device-Id"), std::nullopt);
    // The request's token was used for that request alone; the client's default is back for this
    // one.
    EXPECT_EQ(platform::net::headerValue(sent.headers, "Auth-Token"), "client-token");
}

TEST_F(APIClientTest, AFlowsClientSendsWhatWasChangedThroughItWhateverTheDefaultBecomes) {
    server.on("POST", "probe", Answer{.body = "{}"});
    auto kit = std::make_shared<APIClient>(baseURL);
    // The second client shares the first one's transport but can hold header values of its own,
    // which is what the steps below tell apart.
    auto flow = APIClient::sharingTransport(kit);
    // The "Auth-Token" the kit's client sends, then the flow's; "none" when absent.
    const auto sentTokens = [&] {
        std::string sent;
        for (APIClient* sender : {kit.get(), flow.get()}) {
            Delivery<ProbeRequest::Response> delivery;
            sender->send(ProbeRequest{}, delivery.onSuccess(), delivery.onFailure());
            delivery.sendReturned();
            // Each answer is awaited before the last request is read, so the header belongs to
            // this sender and not to the other.
            EXPECT_TRUE(delivery.wait());
            sent += (sent.empty() ? "" : " / ") +
                    platform::net::headerValue(server.requests().back().headers, "Auth-Token")
                        .value_or("none");
        }
        return sent;
    };
    // The steps build on one another and cannot be reordered. Setting through the flow stores
    // "f-1" both as its own value and as the default, so a later "k-2" changes the kit's client
    // alone. Removing through the flow also makes it go without the header, so "k-3" does not
    // reach it until keep() gives it "f-2".
    const struct {
        const char* name;
        std::function<void()> change;
        const char* sent;
    } steps[] = {
        {"set through the kit's client: every client's default",
         [&] { kit->add("Auth-Token", "k-1"); }, "k-1 / k-1"},
        {"set through the flow's: the flow's own and the default",
         [&] { flow->add("Auth-Token", "f-1"); }, "f-1 / f-1"},
        {"set through the kit's again: the default only", [&] { kit->add("Auth-Token", "k-2"); },
         "k-2 / f-1"},
        {"removed through the flow's: none for either", [&] { flow->remove("Auth-Token"); },
         "none / none"},
        {"the flow goes without whatever the default becomes",
         [&] { kit->add("Auth-Token", "k-3"); }, "k-3 / none"},
        {"kept on the flow's: the default stays", [&] { flow->keep("Auth-Token", "f-2"); },
         "k-3 / f-2"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(sentTokens(), step.sent);
    }
}

TEST_F(APIClientTest, TransportFailuresMapAsSpecified) {
    server.on("POST", "slow", Answer{.body = "{}", .delaySeconds = kSlow});
    // The body breaks off in mid-JSON, yet the lost connection is reported and not a decoding
    // error.
    server.on("POST", "drop", Answer{.body = R"({"payload":)", .dropConnection = true});
    // Padding makes it one byte too long to be held.
    std::string huge = R"({"payload":{}})";
    // Trailing spaces are valid JSON, so the size alone can make this body fail.
    huge.resize(platform::net::URLSession::maximumResponseBodySize + 1, ' ');
    server.on("POST", "huge", Answer{.body = std::move(huge)});

    struct Case {
        const char* name;
        std::string route;
        std::string outcome;
    };
    const Case cases[] = {
        {"timed out", "slow", "failure HTTPError timeout"},
        {"connection dropped mid-answer", "drop", "failure HTTPError networkConnectionLost"},
        {"answer body above 8 MiB", "huge", "failure HTTPError generic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the slow route gets the short timeout; the other two fail for their own reasons and
        // must not be cut off by it.
        client = c.route == "slow" ? shortTimeoutClient() : std::make_unique<APIClient>(baseURL);
        ProbeRequest probe;
        probe.route = c.route;
        auto delivery = send(probe);
        EXPECT_EQ(delivery.outcome(), c.outcome);
        EXPECT_TRUE(delivery.deliveredProperly());
    }

    // Any other URL error is generic.
    APIClient unreachable(*platform::URL::parse(
        "http://127.0.0.1:" + std::to_string(tessaline::testing::closedLoopbackPort()) + "/"));
    // Sent by hand, because the fixture's helpers use its own client. Nothing listens on the port,
    // so the connection is refused.
    Delivery<APIResponse<TextMap>> refused;
    unreachable.send(ProbeRequest{}, refused.onSuccess(), refused.onFailure());
    refused.sendReturned();
    ASSERT_TRUE(refused.wait());
    EXPECT_EQ(refused.outcome(), "failure HTTPError generic");
}

TEST_F(APIClientTest, RetryCountTwoMakesThreeAttempts) {
    client = shortTimeoutClient();
    server.on("POST", "slow", Answer{.body = "{}", .delaySeconds = kSlow});
    ProbeRequest probe;
    probe.route = "slow";
    // One attempt plus two retries, each timing out after 0.5 seconds: about 1.5 seconds in all,
    // well within kPatience.
    probe.retries = 2;

    auto delivery = send(probe);

    EXPECT_EQ(delivery.outcome(), "failure HTTPError timeout");
    // The first two timeouts stay inside the client; the caller hears of the failure once.
    EXPECT_EQ(delivery.calls(), 1);
    // Each attempt has reached the server before it timed out, though the server may not have
    // noted the last one yet.
    EXPECT_TRUE(server.waitForRequests(3, kPatience));
    // The wait is for the third request; the exact count also rules out a fourth so far.
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST_F(APIClientTest, ACancelledLoadIsPassedOnUnmapped) {
    // The test keeps its own hold on the session so that it can cancel it under the client.
    auto session = std::make_shared<platform::net::URLSession>();
    client = std::make_unique<APIClient>(baseURL, session);
    // The delay is longer than kPatience, so an answer cannot be what ends the wait.
    server.on("POST", "signup/pin", Answer{.body = "{}", .delaySeconds = 30});

    Delivery<APIResponse<TextMap>> delivery;
    client->sendEnveloped(SendCodeRequest("+5511999990000"), delivery.onSuccess(),
                          delivery.onFailure());
    delivery.sendReturned();
    // Cancelling only after the server has the request makes sure that a load is in flight.
    ASSERT_TRUE(server.waitForRequests(1, kPatience));
    session->invalidateAndCancel();

    ASSERT_TRUE(delivery.wait());
    // -999 is the URL error code for a cancelled load. It arrives as a URLError, whereas a timeout
    // or lost connection arrives as an HTTPError.
    EXPECT_EQ(delivery.outcome(), "failure URLError -999");
    EXPECT_TRUE(delivery.deliveredProperly());
}

TEST_F(APIClientTest, AnAnswerStillArrivesAfterTheClientIsReleased) {
    server.on("POST", "signup/pin",
              Answer{.body = R"({"payload":{"a":"b"}})", .delaySeconds = 0.2});
    Delivery<APIResponse<TextMap>> delivery;
    client->sendEnveloped(SendCodeRequest("+5511999990000"), delivery.onSuccess(),
                          delivery.onFailure());
    delivery.sendReturned();
    // The answer is delayed by 0.2 seconds, so the client is gone before it comes. The fixture's
    // helper would not do here: it waits for the answer first.
    client.reset();

    ASSERT_TRUE(delivery.wait());
    EXPECT_EQ(delivery.outcome(), "success next none payload a=b;");
    EXPECT_TRUE(delivery.deliveredProperly());
}

// The same client over a stand-in session.
class APIClientComponentTest : public ::testing::Test {
protected:
    tessaline::testing::VirtualTime time;
    // Held by the test as well as the client, so it can be scripted before a send and inspected
    // after the client is gone.
    std::shared_ptr<testing_support::FakeSession> session =
        std::make_shared<testing_support::FakeSession>();
    std::unique_ptr<APIClient> client =
        std::make_unique<APIClient>(*platform::URL::parse("https://pay.example/api/v1/"), session);
};

TEST_F(APIClientComponentTest, NeverCallsBackBeforeSendReturns) {
    // A transport that answers inside the send: the callback still waits for the main queue.
    session->setAnswersInline(true);
    session->setResponder(
        [](const auto&) { return testing_support::Reply::body(200, R"({"payload":{"a":"b"}})"); });
    Delivery<APIResponse<TextMap>> delivery;
    client->sendEnveloped(SendCodeRequest("+5511999990000"), delivery.onSuccess(),
                          delivery.onFailure());
    // The session has already answered by now, so a count of zero shows that the callback was
    // queued and not run inside the send.
    EXPECT_EQ(delivery.calls(), 0);
    delivery.sendReturned();
    platform::MainLoop::main().runUntilIdle();
    EXPECT_EQ(delivery.outcome(), "success next none payload a=b;");
    EXPECT_TRUE(delivery.deliveredProperly());
}

TEST_F(APIClientComponentTest, AFailureWithoutItsCallbackIsDropped) {
    session->setResponder([](const auto&) {
        return testing_support::Reply::urlError(URLError::Code::cannotConnectToHost);
    });
    Delivery<OfferRequest::Response> delivery;
    // No failure callback is passed, so the error has nowhere to go. The success callback must not
    // be called in its place.
    client->send(OfferRequest{}, delivery.onSuccess());
    // The session's work is finished first, then the main loop is drained, so a callback queued by
    // the answer would be counted below.
    session->flush();
    platform::MainLoop::main().runUntilIdle();
    EXPECT_EQ(delivery.calls(), 0);
}

TEST_F(APIClientComponentTest, StartsWithTheKitsHeadersAndKeepsItsSessionUntilTheLastAnswer) {
    // Both callbacks may be null; the request is still sent.
    client->sendEnveloped(SendCodeRequest("+5511999990000"), nullptr, nullptr);
    const auto sent = session->requests().at(0);
    EXPECT_EQ(sent.valueForHTTPHeaderField("Platform"), "iOS");
    EXPECT_EQ(sent.valueForHTTPHeaderField("SDK-Version"), "2.0.0");
    EXPECT_EQ(sent.url.absoluteString(), "https://pay.example/api/v1/signup/pin");

    client.reset();
    EXPECT_EQ(session->invalidations(), 0); // the request in flight holds the transport
    ASSERT_TRUE(session->answerNext(testing_support::Reply::body(200, "{}")));
    session->flush();
    // With the answer handled, nothing holds the transport any longer, and its session is
    // invalidated exactly once.
    EXPECT_EQ(session->invalidations(), 1);
}

} // namespace
