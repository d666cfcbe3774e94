#include <gtest/gtest.h>

#include <tessaline/Offer.hpp>
#include <tessaline/sandbox/SandboxServer.hpp>

#include "application/offer/OfferDecoding.hpp"
#include "core/MainResponse.hpp"
#include "core/networking/APIError.hpp"
#include "core/networking/APIResponse.hpp"

#include <platform/Json.hpp>

#include <httplib.h>

#include <memory>
#include <string>
#include <vector>

// The server's answers are read with the kit's own decoders: what the kit cannot read is wrong,
// however plausible it looks.
namespace tessaline::sandbox {
namespace {

using Options = SandboxServer::Options;

const std::string purchase =
    R"({"amount":1990,"customData":{"order":"A-17"},"contact":{"name":"Ana"}})";

class SandboxServerTest : public ::testing::Test {
protected:
    void start(Options options = {}) {
        auto started = SandboxServer::start(std::move(options));
        ASSERT_TRUE(started) << started.error();
        server_ = std::move(*started);
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    }

    httplib::Result post(const std::string& path, const std::string& body,
                         const httplib::Headers& headers = {}) {
        return client_->Post(path.c_str(), headers, body, "application/json");
    }

    // An empty envelope (and a failure) when the answer is not one the kit reads.
    static APIResponse<MainResponse> checkoutAnswer(const httplib::Result& result) {
        EXPECT_TRUE(result);
        if (!result)
            return {};
        EXPECT_EQ(result->status, 200);
        auto json = platform::json::parse(result->body);
        auto envelope =
            json ? APIResponse<MainResponse>::decode(*json) : std::unexpected(json.error());
        EXPECT_TRUE(envelope) << result->body;
        return envelope.value_or(APIResponse<MainResponse>{});
    }

    static void expectErrorEnvelope(const httplib::Result& result, int status) {
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, status);
        auto json = platform::json::parse(result->body);
        ASSERT_TRUE(json) << result->body;
        auto error = APIError::decode(*json);
        ASSERT_TRUE(error) << result->body;
        EXPECT_FALSE(error->description().empty());
    }

    std::unique_ptr<SandboxServer> server_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(SandboxServerTest, CheckoutAnswersTheFinishStepWithANewPaymentTokenEachTime) {
    ASSERT_NO_FATAL_FAILURE(start());
    const httplib::Headers headers{{"Marketplace-Id", "marketplace-1"}, {"Device-Id", "D-1"}};

    auto first = checkoutAnswer(post("/api/v1/checkout", purchase, headers));
    auto second = checkoutAnswer(post("/api/v1/checkout", purchase, headers));

    const auto checkouts = server_->checkouts();
    ASSERT_EQ(checkouts.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& answer = i == 0 ? first : second;
        ASSERT_TRUE(answer.next);
        EXPECT_EQ(answer.next->module, Module::finish);
        EXPECT_EQ(answer.next->context, (StepContext{{"paymentData", checkouts[i].paymentToken}}));
        ASSERT_TRUE(answer.payload);
        EXPECT_EQ(answer.payload->checkoutToken, checkouts[i].checkoutToken);
        EXPECT_EQ(answer.payload->deviceTrusted, false);
        EXPECT_TRUE(answer.payload->userId);
    }
    EXPECT_NE(checkouts[0].paymentToken, checkouts[1].paymentToken);
    EXPECT_NE(checkouts[0].checkoutToken, checkouts[1].checkoutToken);
    EXPECT_EQ(checkouts[0].purchase, nlohmann::json::parse(purchase));
    EXPECT_EQ(checkouts[0].headers.at("Marketplace-Id"), "marketplace-1");
    EXPECT_EQ(checkouts[0].headers.at("Device-Id"), "D-1");
}

TEST_F(SandboxServerTest, AbortOptionNamesTheAbortStepWithOrWithoutAMessage) {
    struct Case {
        std::optional<std::string> message;
        StepContext context;
    };
    // Reserved characters and accents must come back as they went.
    const std::string message = "Pagamento recusado: tente outro cartão & volte?a=1 100%";
    for (const auto& c : {Case{std::nullopt, {}}, Case{message, {{"message", message}}}}) {
        SCOPED_TRACE(c.message.value_or("no message"));
        ASSERT_NO_FATAL_FAILURE(
            start(Options{.abort = SandboxServer::Abort{.message = c.message}}));

        auto answer = checkoutAnswer(post("/api/v1/checkout", purchase));

        ASSERT_TRUE(answer.next);
        EXPECT_EQ(answer.next->module, Module::abort);
        EXPECT_EQ(answer.next->context, c.context);
        EXPECT_TRUE(answer.payload) << "the checkout facts are still stored by the kit";
    }
}

TEST_F(SandboxServerTest, OfferAnswersTheConfiguredText) {
    ASSERT_NO_FATAL_FAILURE(start(Options{.offerText = "Frete grátis"}));

    auto result = client_->Get("/api/v1/offer");

    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    auto json = platform::json::parse(result->body);
    ASSERT_TRUE(json);
    auto envelope = APIResponse<Offer>::decode(*json);
    ASSERT_TRUE(envelope);
    ASSERT_TRUE(envelope->payload);
    EXPECT_EQ(envelope->payload->description, "Frete grátis");
}

TEST_F(SandboxServerTest, CollectorKeepsTheEventsOfEveryValidUpload) {
    ASSERT_NO_FATAL_FAILURE(start());
    const std::string upload =
        R"({"client_date":"2024-05-01T12:00:00Z","events":[{"event_type":"A"},{"event_type":"B"}]})";

    auto accepted = post("/v1/track", upload);
    auto refused = post("/v1/track", R"({"client_date":"2024-05-01T12:00:00Z","events":{}})");

    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->status, 200);
    EXPECT_FALSE(APIError::decode(*platform::json::parse(accepted->body)))
        << "the kit would keep the batch for another try";
    expectErrorEnvelope(refused, 400);
    const auto events = server_->events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event_type"], "A");
    EXPECT_EQ(events[1]["event_type"], "B");
}

TEST_F(SandboxServerTest, MalformedCheckoutBodiesAnswerA400ErrorEnvelopeAndOpenNothing) {
    ASSERT_NO_FATAL_FAILURE(start());
    for (const std::string body : {
             "",
             "{not json",
             "[1990]",
             R"({"amount":"1990","customData":{}})",
             R"({"amount":19.9,"customData":{}})",
             R"({"amount":0,"customData":{}})",
             R"({"amount":-5,"customData":{}})",
             R"({"amount":1990})",
             R"({"amount":1990,"customData":{"order":17}})",
             R"({"amount":1990,"customData":{},"contact":"Ana"})",
         }) {
        SCOPED_TRACE(body);
        expectErrorEnvelope(post("/api/v1/checkout", body), 400);
    }
    EXPECT_TRUE(server_->checkouts().empty());
}

TEST_F(SandboxServerTest, UnknownRoutesAndOversizedBodiesAnswerAnErrorEnvelope) {
    ASSERT_NO_FATAL_FAILURE(start());
    expectErrorEnvelope(client_->Get("/api/v1/nothing"), 404);
    expectErrorEnvelope(client_->Get("/"), 404);
    expectErrorEnvelope(post("/api/v1/offer", "{}"), 404);
    expectErrorEnvelope(client_->Delete("/v1/track"), 404);
    expectErrorEnvelope(post("/api/v1/checkout", std::string(2 << 20, ' ')), 413);
}

TEST_F(SandboxServerTest, StopEndsServingAndIsIdempotent) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(client_->Get("/api/v1/offer"));

    server_->stop();
    server_->stop();

    EXPECT_FALSE(client_->Get("/api/v1/offer"));
}

TEST(SandboxServerStart, RefusesAPortThatIsTaken) {
    auto first = SandboxServer::start({});
    ASSERT_TRUE(first) << first.error();

    auto second = SandboxServer::start(Options{.port = (*first)->port()});

    EXPECT_FALSE(second);
}

} // namespace
} // namespace tessaline::sandbox
