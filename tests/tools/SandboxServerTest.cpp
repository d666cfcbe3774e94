#include <gtest/gtest.h>

#include <tessaline/Offer.hpp>
#include <tessaline/sandbox/SandboxServer.hpp>

#include "flow/core/MainResponse.hpp"
#include "foundation/networking/APIError.hpp"
#include "foundation/networking/APIResponse.hpp"
#include "foundation/records/CardBrand.hpp"
#include "foundation/records/Installment.hpp"
#include "screens/pay/FinalizeFirstNameRequest.hpp"
#include "screens/pay/FinalizeInfoRequest.hpp"
#include "screens/pay/PayRequest.hpp"
#include "sdk/offer/OfferDecoding.hpp"
#include "sdk/payment_view/PaymentViewResponse.hpp"

#include <tessaline/ParameterEnconder.hpp>
#include <tessaline/testing/TemporaryStores.hpp>

#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/Json.hpp>
#include <tessaline/platform/URL.hpp>
#include <tessaline/platform/net/HTTPHeaderFields.hpp>
#include <tessaline/platform/net/URLRequest.hpp>

#include <httplib.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The server's answers are read with the kit's own decoders: what the kit cannot read is wrong,
// however plausible it looks.
namespace tessaline::sandbox {
namespace {

using Options = SandboxServer::Options;

const std::string purchase =
    R"({"amount":1990,"customData":{"order":"A-17"},"contact":{"name":"Ana"}})";
const std::string widgetsPath = "/api/v1/checkout/oneclick/widgets";
// The sandbox's stored cards, as the card list would name them.
const std::string firstCard = "sandbox-card-1";
const std::string secondCard = "sandbox-card-2";

class SandboxServerTest : public ::testing::Test {
protected:
    // The device identifier prints itself whenever a payment body reads it.
    SandboxServerTest() { platform::Console::beginCapture(); }
    ~SandboxServerTest() override { platform::Console::endCapture(); }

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
    template <class Payload>
    static APIResponse<Payload> decodedAnswer(const httplib::Result& result) {
        EXPECT_TRUE(result);
        if (!result)
            return {};
        EXPECT_EQ(result->status, 200);
        auto json = platform::json::parse(result->body);
        auto envelope = json ? APIResponse<Payload>::decode(*json) : std::unexpected(json.error());
        EXPECT_TRUE(envelope) << result->body;
        return envelope.value_or(APIResponse<Payload>{});
    }

    static APIResponse<MainResponse> checkoutAnswer(const httplib::Result& result) {
        return decodedAnswer<MainResponse>(result);
    }

    // Sends a request of the kit in the kit's own wire form (path, query and body as its
    // encoder builds them), so that the server is held to what the kit sends.
    httplib::Result send(const HTTPRequest& request, const httplib::Headers& headers = {}) {
        auto url =
            platform::URL::parse(server_->paymentURL())->appendingPathComponent(request.path());
        platform::net::URLRequest urlRequest(url);
        urlRequest.httpMethod = std::string(toString(request.method()));
        const auto encoded = request.parameterEncoder()->encode(urlRequest);
        std::string target(encoded.url.percentEncodedPath());
        if (auto query = encoded.url.percentEncodedQuery())
            target += "?" + std::string(*query);
        if (request.method() == HTTPMethod::get)
            return client_->Get(target, headers);
        EXPECT_TRUE(encoded.httpBody);
        const auto& body = encoded.httpBody.value_or(std::vector<std::uint8_t>{});
        return post(target, std::string(body.begin(), body.end()), headers);
    }

    // The token of a newly opened checkout, as the kit sends it back.
    httplib::Headers openCheckout() {
        auto answer = checkoutAnswer(post("/api/v1/checkout", purchase));
        EXPECT_TRUE(answer.payload);
        return {{"Checkout-Token", answer.payload ? answer.payload->checkoutToken : ""}};
    }

    static PayRequest payRequest(const std::string& card, std::optional<std::int64_t> installment,
                                 std::optional<std::string> password = std::nullopt) {
        return PayRequest({PaymentMethod::create(card, 1990)}, installment, std::move(password));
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

    // The payment body's device description reads the device identifier.
    tessaline::testing::TemporaryStores stores_;
    std::unique_ptr<SandboxServer> server_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(SandboxServerTest, CheckoutOpensTheCheckoutSummaryWithANewCheckoutTokenEachTime) {
    ASSERT_NO_FATAL_FAILURE(start());
    const httplib::Headers headers{{"Marketplace-Id", "marketplace-1"}, {"Device-Id", "D-1"}};

    auto first = checkoutAnswer(post("/api/v1/checkout", purchase, headers));
    auto second = checkoutAnswer(post("/api/v1/checkout", purchase, headers));

    const auto checkouts = server_->checkouts();
    ASSERT_EQ(checkouts.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& answer = i == 0 ? first : second;
        ASSERT_TRUE(answer.next);
        EXPECT_EQ(answer.next->module, Module::finalize);
        EXPECT_EQ(answer.next->endpoint, "");
        EXPECT_TRUE(answer.next->context.empty());
        ASSERT_TRUE(answer.payload);
        EXPECT_EQ(answer.payload->checkoutToken, checkouts[i].checkoutToken);
        EXPECT_EQ(answer.payload->deviceTrusted, false);
        EXPECT_TRUE(answer.payload->userId);
    }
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

// One list of the widgets answer, and what its widget holds beyond what every widget holds.
struct WidgetList {
    std::string key;
    std::function<void(const platform::Json&)> expectOwnFields;
};

const std::vector<WidgetList> widgetLists{
    {"buttons",
     [](const platform::Json& widget) {
         EXPECT_EQ(widget.value("type", ""), "ZEMBRIO");
         auto step = Step::decode(widget);
         ASSERT_TRUE(step);
         EXPECT_EQ(step->module, Module::main);
     }},
    {"generics",
     [](const platform::Json& widget) {
         ASSERT_TRUE(widget.contains("actionText"));
         EXPECT_FALSE(widget.value("actionText", "").empty());
     }},
    {"cards",
     [](const platform::Json& widget) {
         const auto& brands = widget.value("brands", platform::Json());
         ASSERT_TRUE(brands.is_array());
         EXPECT_FALSE(brands.empty());
         for (const auto& brand : brands)
             EXPECT_TRUE(brand.is_string() && cardBrandFromString(brand.get<std::string>()))
                 << brand.dump();
     }},
    {"installments",
     [](const platform::Json& widget) {
         const auto& options = widget.value("options", platform::Json());
         ASSERT_TRUE(options.is_array());
         EXPECT_FALSE(options.empty());
         for (const auto& option : options)
             EXPECT_TRUE(Installment::decode(option)) << option.dump();
     }},
};

TEST_F(SandboxServerTest, WidgetsAnswerCarriesTheCheckoutFactsAndOneReadableWidgetOfEachKind) {
    ASSERT_NO_FATAL_FAILURE(start());
    const httplib::Headers headers{{"Marketplace-Id", "marketplace-1"}, {"Device-Id", "D-1"}};

    auto result = post(widgetsPath, purchase, headers);

    auto answer = decodedAnswer<PaymentViewResponse>(result);
    const auto sent = server_->widgetsAnswers();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(answer.payload);
    EXPECT_EQ(answer.payload->checkoutToken, sent[0].checkoutToken);
    EXPECT_TRUE(platform::net::isValidHeaderValue(sent[0].checkoutToken))
        << "the kit refuses a checkout token it cannot send back";
    EXPECT_EQ(answer.payload->deviceTrusted, false);
    EXPECT_TRUE(answer.payload->userId);
    EXPECT_EQ(sent[0].purchase, nlohmann::json::parse(purchase));
    EXPECT_EQ(sent[0].headers.at("Marketplace-Id"), "marketplace-1");
    EXPECT_EQ(sent[0].headers.at("Device-Id"), "D-1");
    EXPECT_EQ(answer.payload->widgets.size(), widgetLists.size())
        << "a widget the kit cannot read is dropped with its whole list";

    const auto payload = platform::json::parse(result->body)->at("payload");
    std::set<std::int64_t> orders;
    for (const auto& list : widgetLists) {
        SCOPED_TRACE(list.key);
        const auto& widgets = payload.value(list.key, platform::Json());
        ASSERT_TRUE(widgets.is_array());
        ASSERT_EQ(widgets.size(), 1u);
        const auto& widget = widgets[0];
        EXPECT_TRUE(widget.value("title", platform::Json()).is_string());
        ASSERT_TRUE(widget.value("order", platform::Json()).is_number_integer());
        orders.insert(widget.at("order").get<std::int64_t>());
        // Read leniently by the kit: a value of another kind would vanish without a word.
        for (const char* key : {"description", "actionText"}) {
            if (widget.contains(key)) {
                EXPECT_TRUE(widget.at(key).is_string()) << key;
            }
        }
        EXPECT_TRUE(Step::decode(widget)) << "every widget starts a flow";
        list.expectOwnFields(widget);
    }
    EXPECT_EQ(orders.size(), widgetLists.size()) << "equal orders leave the display order open";
}

TEST_F(SandboxServerTest, EachWidgetsAnswerHasAFreshCheckoutTokenThatTheFollowingCheckoutCarries) {
    ASSERT_NO_FATAL_FAILURE(start());
    auto first = decodedAnswer<PaymentViewResponse>(post(widgetsPath, purchase));
    auto second = decodedAnswer<PaymentViewResponse>(post(widgetsPath, purchase));
    ASSERT_TRUE(first.payload);
    ASSERT_TRUE(second.payload);
    EXPECT_NE(first.payload->checkoutToken, second.payload->checkoutToken);

    auto checkout = checkoutAnswer(
        post("/api/v1/checkout", purchase, {{"Checkout-Token", second.payload->checkoutToken}}));

    ASSERT_TRUE(checkout.next);
    EXPECT_EQ(checkout.next->module, Module::finalize);
    EXPECT_TRUE(checkout.payload);
    const auto checkouts = server_->checkouts();
    ASSERT_EQ(checkouts.size(), 1u);
    EXPECT_EQ(checkouts[0].headers.at("Checkout-Token"), second.payload->checkoutToken);
}

TEST_F(SandboxServerTest, UserInfoAnswersAFirstNameAndAnUntrustedDevice) {
    ASSERT_NO_FATAL_FAILURE(start());

    auto answer = decodedAnswer<FinalizeFirstNameResponse>(send(FinalizeFirstNameRequest()));

    ASSERT_TRUE(answer.payload);
    EXPECT_FALSE(answer.payload->firstName.empty());
    EXPECT_FALSE(answer.payload->deviceTrusted);
}

TEST_F(SandboxServerTest, CheckoutSummaryPricesTheQueriedCardAndOptionOrTheFirstOfEach) {
    struct Case {
        std::string name;
        std::optional<std::string> card;
        std::optional<std::int64_t> option;
        std::string pricedCard;
        std::int64_t pricedOption;
    };
    ASSERT_NO_FATAL_FAILURE(start());
    const auto token = openCheckout();

    for (const auto& c : {
             Case{"neither", std::nullopt, std::nullopt, firstCard, 1},
             Case{"the second card", secondCard, std::nullopt, secondCard, 1},
             Case{"the last option", std::nullopt, 3, firstCard, 3},
             Case{"both", secondCard, 2, secondCard, 2},
         }) {
        SCOPED_TRACE(c.name);
        const auto asked = c.option.transform([](std::int64_t id) {
            return Installment{id, "?", id, /*selected=*/false};
        });

        auto answer = decodedAnswer<FinalizeInfo>(send(FinalizeInfoRequest(c.card, asked), token));

        ASSERT_TRUE(answer.payload);
        const auto& info = *answer.payload;
        ASSERT_TRUE(info.selectedCard) << "a card the kit cannot read is dropped silently";
        EXPECT_EQ(info.selectedCard->identifier, c.pricedCard);
        ASSERT_TRUE(info.currentInstallment());
        EXPECT_EQ(info.currentInstallment()->identifier, c.pricedOption);
        EXPECT_EQ(std::ranges::count_if(info.installments, &Installment::selected), 1);
        EXPECT_EQ(info.installments.size(), 3u);
        EXPECT_FALSE(info.items.empty());
        EXPECT_EQ(info.totalAmount, "R$ 19,90") << "the purchase's own amount";
        EXPECT_EQ(info.revenue, 1990) << "a revenue the kit cannot read is dropped silently";
        EXPECT_FALSE(info.installmentOffer.empty());
    }
}

TEST_F(SandboxServerTest, CheckoutSummaryRefusesAnUnknownCardOrOption) {
    ASSERT_NO_FATAL_FAILURE(start());
    const auto token = openCheckout();
    for (const std::string query : {
             "payment_method=sandbox-card-9",
             "payment_method=",
             "installment_id=4",
             "installment_id=abc",
             "installment_id=2.5",
             "payment_method=sandbox-card-1&installment_id=0",
         }) {
        SCOPED_TRACE(query);
        expectErrorEnvelope(client_->Get("/api/v1/checkout?" + query, token), 400);
    }
}

TEST_F(SandboxServerTest, CheckoutSummaryAndPaymentRequireTheTokenOfAnOpenedCheckout) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(openCheckout());
    auto widgets = decodedAnswer<PaymentViewResponse>(post(widgetsPath, purchase));
    ASSERT_TRUE(widgets.payload);

    for (const auto& headers : std::vector<httplib::Headers>{
             {},
             {{"Checkout-Token", "sandbox-checkout-99"}},
             {{"Checkout-Token", ""}},
             {{"Checkout-Token", widgets.payload->checkoutToken}},
         }) {
        SCOPED_TRACE(headers.empty() ? "no token" : headers.begin()->second);
        expectErrorEnvelope(send(FinalizeInfoRequest(std::nullopt, std::nullopt), headers), 401);
        expectErrorEnvelope(send(payRequest(firstCard, 1), headers), 401);
    }
    EXPECT_TRUE(server_->payments().empty());
}

TEST_F(SandboxServerTest, PaymentAnswersTheFinishStepWithAFreshTokenAndIsRecordedWithoutPassword) {
    ASSERT_NO_FATAL_FAILURE(start());
    const auto token = openCheckout();

    auto plain = decodedAnswer<PayResponse>(send(payRequest(secondCard, 2), token));
    auto withPassword = decodedAnswer<PayResponse>(send(payRequest(firstCard, 3, "1357"), token));

    const auto payments = server_->payments();
    ASSERT_EQ(payments.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& answer = i == 0 ? plain : withPassword;
        ASSERT_TRUE(answer.next);
        EXPECT_EQ(answer.next->module, Module::finish);
        ASSERT_TRUE(answer.payload);
        EXPECT_EQ(answer.payload->payment, payments[i].paymentToken);
        EXPECT_EQ(answer.next->context, (StepContext{{"paymentData", payments[i].paymentToken}}));
        EXPECT_EQ(payments[i].checkoutToken, token.begin()->second);
        EXPECT_TRUE(payments[i].body.contains("deviceFingerprint"));
        EXPECT_FALSE(payments[i].body.contains("password"));
    }
    EXPECT_NE(payments[0].paymentToken, payments[1].paymentToken);
    EXPECT_EQ(payments[0].body["paymentList"],
              nlohmann::json::parse(R"([{"userPaymentMethodId":"sandbox-card-2","amount":1990}])"));
    EXPECT_EQ(payments[0].body["installmentId"], 2);
    EXPECT_FALSE(payments[0].withPassword);
    EXPECT_EQ(payments[1].body["installmentId"], 3);
    EXPECT_TRUE(payments[1].withPassword);
}

TEST_F(SandboxServerTest, UnreadablePaymentBodiesAnswerA400ErrorEnvelopeAndRecordNothing) {
    ASSERT_NO_FATAL_FAILURE(start());
    const auto token = openCheckout();
    const auto list = [](const std::string& method) {
        return R"({"paymentList":[)" + method + "]}";
    };
    for (const std::string& body : {
             std::string(""),
             std::string("{not json"),
             std::string(R"([{"userPaymentMethodId":"sandbox-card-1","amount":1990}])"),
             std::string(R"({"installmentId":1})"),
             std::string(R"({"paymentList":{}})"),
             list(""),
             list(R"("sandbox-card-1")"),
             list(R"({"amount":1990})"),
             list(R"({"userPaymentMethodId":"sandbox-card-9","amount":1990})"),
             list(R"({"userPaymentMethodId":"sandbox-card-1","amount":"1990"})"),
             list(R"({"userPaymentMethodId":"sandbox-card-1","amount":0})"),
             std::string(
                 R"({"paymentList":[{"userPaymentMethodId":"sandbox-card-1","amount":1990}],)"
                 R"("installmentId":9})"),
             std::string(
                 R"({"paymentList":[{"userPaymentMethodId":"sandbox-card-1","amount":1990}],)"
                 R"("installmentId":"1"})"),
             std::string(
                 R"({"paymentList":[{"userPaymentMethodId":"sandbox-card-1","amount":1990}],)"
                 R"("password":1357})"),
         }) {
        SCOPED_TRACE(body);
        expectErrorEnvelope(post("/api/v1/payment", body, token), 400);
    }
    EXPECT_TRUE(server_->payments().empty());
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

TEST_F(SandboxServerTest, MalformedPurchaseBodiesAnswerA400ErrorEnvelopeAndRecordNothing) {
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
        for (const std::string path : {"/api/v1/checkout", widgetsPath.c_str()}) {
            SCOPED_TRACE(path + " " + body);
            expectErrorEnvelope(post(path, body), 400);
        }
    }
    EXPECT_TRUE(server_->checkouts().empty());
    EXPECT_TRUE(server_->widgetsAnswers().empty());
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
