/*
 * Drives a running sandbox server over loopback HTTP and checks it from two sides: its answers,
 * read with the kit's own decoders, and the records it keeps of checkouts, payments, events and
 * exchanges. A fixture test calls start with the buyers, limits and failures it needs, before it
 * touches client_ or server_. Summary and payment tests then open a checkout, whose token
 * KitHeaders carries into the later requests. Raw sockets stand in for clients too careless for an
 * HTTP library to imitate. The last two tests use no fixture, because they look at how starting a
 * server fails.
 */
#include "tools/SandboxFixture.hpp"

#include "support/JsonFields.hpp"

#include <tessaline/Offer.hpp>

#include "flow/core/MainResponse.hpp"
#include "flow/handlers/LogoutRequest.hpp"
#include "foundation/records/CardBrand.hpp"
#include "foundation/records/Installment.hpp"
#include "screens/pay/FinalizeFirstNameRequest.hpp"
#include "screens/pay/FinalizeInfoRequest.hpp"
#include "screens/pay/OneClickArguments.hpp"
#include "screens/pay/PayRequest.hpp"
#include "sdk/offer/OfferDecoding.hpp"
#include "sdk/payment_view/PaymentViewResponse.hpp"

#include <tessaline/platform/net/HTTPHeaderFields.hpp>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tessaline::sandbox {
namespace {

using testsupport::field;

// The amount is in hundredths: the checkout summary shows 1990 as R$ 19,90. Payments in these
// tests have to add up to the same 1990, so a change here must be made in payRequest and the
// expected values too.
const std::string purchase =
    R"({"amount":1990,"customData":{"order":"A-17"},"contact":{"name":"Ana"}})";
const std::string checkoutPath = "/api/v1/checkout";
const std::string widgetsPath = "/api/v1/checkout/oneclick/widgets";
// This has to be the id of the demo buyer's one card, because many tests pay with it without ever
// adding it.
const std::string firstCard = "sandbox-card-1";
// The demo buyer does not own this card. Tests that need it add it themselves, and the test of
// refused queries relies on it being absent.
const std::string secondCard = "sandbox-card-2";

// Holder and brand are fixed, so tests differ only in id, last digits and expiry. The year has
// four digits; the tests take 1/2020 as expired and 3/2033 as still usable.
SandboxServer::StoredCard card(std::string id, std::string lastFour, int month, int year) {
    return {.id = std::move(id),
            .holderName = "MARIA S SOUZA",
            .lastFourDigits = std::move(lastFour),
            .brand = "MASTERCARD",
            .expMonth = month,
            .expYear = year};
}

/// A client that connects and sends what it likes, byte by byte if it likes, as a careless one
/// would.
class RawConnection {
public:
    // A failure does not throw here. If no socket could be made, socket_ is -1, connect fails on
    // it as well and connected() says false, which is why callers assert connected() before they
    // send.
    explicit RawConnection(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // Port and address go into sockaddr_in in network byte order, hence htons here and htonl
        // below.
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ =
            ::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    // The trickling thread must be joined before the descriptor is closed. Otherwise it could go
    // on sending to a number the system has meanwhile given to another socket of this process.
    ~RawConnection() {
        stopTrickling();
        ::close(socket_);
    }
    // A copy would close the same descriptor a second time, and the running thread holds a pointer
    // to this very object. Moving is ruled out as well, so a vector of connections has to hold
    // them through unique_ptr.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }

    // True only if the whole text was taken; a partial send counts as failure. Empty text sends
    // zero bytes and gives true, which lets the case of a silent connection use the same path.
    bool send(std::string_view text) {
        // Without MSG_NOSIGNAL, writing to a connection the server has closed would raise SIGPIPE
        // and end the whole test process. With it the call just returns -1.
        return ::send(socket_, text.data(), text.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(text.size());
    }

    /// Sends `byte` every 20 ms, until the server closes or the connection is done with.
    void trickle(char byte) {
        // The byte is captured by value because the thread outlives this call; the string_view
        // below points at the copy inside the lambda.
        trickler_ = std::jthread([this, byte](std::stop_token stop) {
            // Two things end the loop: a stop request from this side, or a send that fails once
            // the server has closed.
            while (!stop.stop_requested() && send(std::string_view(&byte, 1)))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        });
    }

    /// Whether the server closed the connection, whatever it answered first, within `limit`.
    bool closedWithin(std::chrono::milliseconds limit) {
        // The deadline is fixed once and each round waits only for what is left of it, so a server
        // that keeps sending small pieces cannot stretch the limit.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        char buffer[512];
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd readable{.fd = socket_, .events = POLLIN, .revents = 0};
            // The remaining time is tested before poll because a negative timeout would make poll
            // wait without end. A timeout and a poll error both count as not closed.
            if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0)
                return false;
            // Zero means the peer closed in order, a negative value that the connection was reset;
            // both count as closed. Bytes that do arrive are thrown away and the loop waits again.
            if (::recv(socket_, buffer, sizeof buffer, 0) <= 0) {
                // Nobody is left to send to, so the thread is ended here. When the limit runs out
                // instead, it keeps trickling until the destructor.
                stopTrickling();
                return true;
            }
        }
    }

private:
    // Can be called repeatedly: closedWithin may already have joined the thread when the
    // destructor comes here. The joinable test covers that and the connection that never trickled,
    // since join on such a thread throws.
    void stopTrickling() {
        if (trickler_.joinable()) {
            trickler_.request_stop();
            trickler_.join();
        }
    }

    // Owned by this object and closed in the destructor; -1 if no socket could be made.
    int socket_;
    bool connected_ = false;
    // Not joinable until trickle is called. The thread uses socket_ through this object, so it
    // must never outlive it.
    std::jthread trickler_;
};

// Adds what the tests share on top of the fixture. The static helpers only build or read values,
// while openCheckout talks to the server and therefore needs an earlier start.
class SandboxServerTest : public SandboxFixture {
protected:
    static APIResponse<MainResponse> checkoutAnswer(const httplib::Result& result) {
        return decodedAnswer<MainResponse>(result);
    }

    /// The demo buyer, signed in, with a second card.
    static Buyer buyerWithTwoCards(bool trustsDevice = false) {
        auto buyer = signedInBuyer(trustsDevice);
        // Appended, so the demo card stays first and remains the one chosen when a request names
        // no card.
        buyer.cards.push_back(card(secondCard, "4444", 3, 2033));
        return buyer;
    }

    /// Opens a checkout with the kit's headers and keeps its token in them.
    void openCheckout(KitHeaders& kit) {
        // The purchase goes out with whatever kit already holds, so its authToken decides whose
        // checkout this becomes.
        auto answer = checkoutAnswer(post(checkoutPath, purchase, kit.headers()));
        // A failed assertion leaves only this helper, not the test. Callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE, or they would go on with a kit that has no checkout token.
        ASSERT_TRUE(answer.payload);
        kit.checkoutToken = answer.payload->checkoutToken;
    }

    // Builds a payment by one card for the whole 1990 of the purchase; the server answers 400 to a
    // smaller sum such as 990. Without a password the payment is recorded with withPassword false.
    static PayRequest payRequest(const std::string& card, std::optional<std::int64_t> installment,
                                 std::optional<std::string> password = std::nullopt) {
        return PayRequest({PaymentMethod::create(card, 1990)}, installment, std::move(password));
    }

    /// The lines that said records were dropped since the last take; logged before the answer
    /// leaves, unlike the request's own line.
    static std::vector<std::string> droppedLines(Logged& logged) {
        // Other lines taken along the way are discarded, so a test cannot look for them
        // afterwards.
        auto lines = logged.take();
        // A request's own line may or may not have arrived by now. Leaving it in would make the
        // exact comparisons of the callers depend on timing.
        std::erase_if(lines,
                      [](const auto& line) { return !line.starts_with("kept the latest "); });
        return lines;
    }
};

// The cases follow the order in which the server decides: first the session, then the device, then
// the cards. The untrusted device shows it, getting the welcome screen although its buyer has a
// usable card.
TEST_F(SandboxServerTest, PurchaseOpensTheScreenTheBuyersSessionDeviceAndCardsCallFor) {
    struct Case {
        std::string name;
        std::vector<SandboxServer::StoredCard> cards;
        KitHeaders kit;
        std::string next;
        bool signedIn;
    };
    const std::string welcome =
        "zembriopague://welcome?name=Maria%20Silva%20Souza&phone=(11)%20*****-4321"
        "&otherLink=zembriopague%3A%2F%2Fvalidation%2Fphone%3Fmode%3DsignIn";
    const auto demoCard = SandboxServer::demoBuyer().cards;
    const auto expired = card("old", "0001", 1, 2020);
    for (const auto& c : {
             // A case that leaves deviceId out keeps the default of KitHeaders, which is the
             // device the buyer trusts; std::nullopt stands for naming none. The last two cases
             // depend on that default.
             Case{"no token", demoCard, {.authToken = std::nullopt}, "zembriopague://login", false},
             Case{"an unknown token",
                  demoCard,
                  {.authToken = "nobody"},
                  "zembriopague://login",
                  false},
             Case{"an untrusted device",
                  demoCard,
                  {.authToken = "session-1", .deviceId = "device-2"},
                  welcome,
                  true},
             Case{"no device named",
                  demoCard,
                  {.authToken = "session-1", .deviceId = std::nullopt},
                  welcome,
                  true},
             Case{"a trusted device without a card",
                  {},
                  {.authToken = "session-1"},
                  "zembriopague://finalize",
                  true},
             Case{"a trusted device with an expired card only",
                  {expired},
                  {.authToken = "session-1"},
                  "zembriopague://finalize",
                  true},
         }) {
        SCOPED_TRACE(c.name);
        // The buyer trusts the default device in each case, so the outcome varies only with the
        // headers sent and the cards put in below.
        auto buyer = signedInBuyer(/*trustsDevice=*/true);
        buyer.cards = c.cards;
        ASSERT_NO_FATAL_FAILURE(start(Options{.buyers = {buyer}}));

        auto answer = checkoutAnswer(post(checkoutPath, purchase, c.kit.headers()));

        expectStep(answer.next, c.next);
        ASSERT_TRUE(answer.payload);
        ASSERT_FALSE(server_->checkouts().empty());
        // The record just added is the last one, so this ties the token in the answer to the
        // checkout this very request opened.
        EXPECT_EQ(answer.payload->checkoutToken, server_->checkouts().back().checkoutToken);
        EXPECT_EQ(answer.payload->authToken, c.signedIn ? c.kit.authToken : std::nullopt)
            << "an answer without the token clears the kit's";
        EXPECT_EQ(answer.payload->userId.has_value(), c.signedIn);
        // Among these cases only the two that reach the finalize screen come from a trusted
        // device. For the login and welcome cases the flag must be false.
        EXPECT_EQ(answer.payload->deviceTrusted, c.signedIn && c.next == "zembriopague://finalize");
    }
}

TEST_F(SandboxServerTest, PurchaseOnATrustedDeviceWithAUsableCardOffersOneClickWithTheWholeAmount) {
    auto buyer = buyerWithTwoCards(/*trustsDevice=*/true);
    // The expired card goes in front on purpose: a server that simply took the first card would
    // name 0001 in the loading text, where 1111 is expected.
    buyer.cards.insert(buyer.cards.begin(), card("old", "0001", 1, 2020));
    ASSERT_NO_FATAL_FAILURE(start(Options{.buyers = {buyer}}));

    auto answer = checkoutAnswer(
        post(checkoutPath, purchase, KitHeaders{.authToken = "session-1"}.headers()));

    ASSERT_TRUE(answer.next);
    EXPECT_EQ(answer.next->module, Module::finalize);
    EXPECT_EQ(answer.next->endpoint, "oneclick");
    // The one-click details travel inside the context of the step. Reading them back with the
    // kit's own decoder shows that the screen could really open with them.
    const auto arguments = OneClickArguments::fromContext(answer.next->context);
    ASSERT_TRUE(arguments) << StepParser::deParse(*answer.next);
    EXPECT_DOUBLE_EQ(arguments->cancelDuration, 5.0);
    ASSERT_TRUE(arguments->errorNext);
    // If the one-click payment fails, the kit falls back to finalize with no endpoint, the plain
    // payment screen that a trusted device without a usable card gets at once.
    EXPECT_EQ(arguments->errorNext->module, Module::finalize);
    EXPECT_EQ(arguments->errorNext->endpoint, "");
    EXPECT_NE(arguments->viewConfiguration.loadingText.find("1111"), std::string::npos)
        << "the first usable card, not the expired one";
    EXPECT_FALSE(arguments->viewConfiguration.cancelText.empty());
    const auto& payment = arguments->paymentInfo;
    // One entry for the full 1990 in a single installment: the second usable card must not take a
    // share of the amount.
    ASSERT_EQ(payment.paymentList.size(), 1u);
    EXPECT_EQ(payment.paymentList[0]->identifier(), firstCard);
    EXPECT_EQ(payment.paymentList[0]->amount(), 1990);
    EXPECT_EQ(payment.installment.number, 1);
    EXPECT_TRUE(payment.installment.selected);
    EXPECT_EQ(payment.revenue, 1990);
    ASSERT_TRUE(answer.payload);
    EXPECT_EQ(answer.payload->deviceTrusted, true);
}

TEST_F(SandboxServerTest, TokenCarryingPurchaseAnswersEchoOnlyAValidToken) {
    auto buyer = signedInBuyer();
    // The buyer gets a second session only to end it below. That leaves one token that was valid
    // once and another, session-1, that still is.
    buyer.serverTokens.push_back("session-2");
    ASSERT_NO_FATAL_FAILURE(start(Options{.buyers = {buyer}}));
    // Logging out of session-2 must not touch session-1, which the loop expects to be echoed after
    // this.
    decodedAnswer<AuthResponse>(
        send(LogoutRequest(), KitHeaders{.authToken = "session-2"}.headers()));

    for (const auto& path : {checkoutPath, widgetsPath}) {
        // The four cases are no token, one never given, one ended by logout and one alive. Only
        // the last may come back.
        for (const auto& token :
             {std::optional<std::string>(), std::optional<std::string>("nobody"),
              std::optional<std::string>("session-2"), std::optional<std::string>("session-1")}) {
            SCOPED_TRACE(path + " " + token.value_or("no token"));
            // Answers of both paths are read with the widgets type here, as the test looks only at
            // the token, which the two have in common.
            auto answer = decodedAnswer<PaymentViewResponse>(
                post(path, purchase, KitHeaders{.authToken = token}.headers()));
            ASSERT_TRUE(answer.payload);
            EXPECT_EQ(answer.payload->authToken,
                      token == "session-1" ? token : std::optional<std::string>());
        }
    }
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
        // The abort is set when a server starts, so each case starts its own. The buyer is trusted
        // and has a usable card, and without the abort would be offered one click.
        ASSERT_NO_FATAL_FAILURE(start(Options{.abort = SandboxServer::Abort{.message = c.message},
                                              .buyers = {signedInBuyer(true)}}));

        auto answer = checkoutAnswer(
            post(checkoutPath, purchase, KitHeaders{.authToken = "session-1"}.headers()));

        ASSERT_TRUE(answer.next);
        EXPECT_EQ(answer.next->module, Module::abort) << "the abort wins over any buyer's screen";
        // Compares the decoded context. The & and the % in the message would cut or garble it if
        // the link were not escaped and unescaped exactly once.
        EXPECT_EQ(answer.next->context, c.context);
        ASSERT_TRUE(answer.payload) << "the checkout facts are still stored by the kit";
        EXPECT_EQ(answer.payload->authToken, "session-1");
    }
}

// One list of the widgets answer, and what its widget holds beyond what every widget holds.
struct WidgetList {
    // Name of the list inside the answer's payload.
    std::string key;
    // Runs after the checks common to all widgets. An ASSERT inside leaves only this function, so
    // the call should stay the last step for its widget.
    std::function<void(const platform::Json&)> expectOwnFields;
};

// The size of this table is also the number of widgets and of distinct orders the test expects, so
// a new kind of widget in the answer needs an entry here.
const std::vector<WidgetList> widgetLists{
    {"buttons",
     [](const platform::Json& widget) {
         // The default stands in for a missing key, so a widget without a type fails this
         // comparison.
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
         // With brands missing, the default is a null value, which fails the array check and stops
         // before the loop.
         const auto& brands = widget.value("brands", platform::Json());
         ASSERT_TRUE(brands.is_array());
         EXPECT_FALSE(brands.empty());
         // The kind is tested before get, which throws on a value that is not a string. A brand
         // name the kit does not know fails as well.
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
    ASSERT_NO_FATAL_FAILURE(start(Options{.buyers = {signedInBuyer(/*trustsDevice=*/true)}}));
    // The headers are spelled out rather than built by KitHeaders, so the test pins the names
    // under which the server records them.
    const httplib::Headers headers{{"Marketplace-Id", "marketplace-1"},
                                   {"Device-Id", "device-1"},
                                   {"Auth-Token", "session-1"}};

    auto result = post(widgetsPath, purchase, headers);

    auto answer = decodedAnswer<PaymentViewResponse>(result);
    const auto sent = server_->widgetsAnswers();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(answer.payload);
    EXPECT_EQ(answer.payload->checkoutToken, sent[0].checkoutToken);
    EXPECT_TRUE(platform::net::isValidHeaderValue(sent[0].checkoutToken))
        << "the kit refuses a checkout token it cannot send back";
    EXPECT_EQ(answer.payload->deviceTrusted, true);
    EXPECT_TRUE(answer.payload->userId);
    // Compared as parsed JSON, so key order and spacing do not matter.
    EXPECT_EQ(sent[0].purchase, nlohmann::json::parse(purchase));
    EXPECT_EQ(sent[0].headers.at("Marketplace-Id"), "marketplace-1");
    EXPECT_EQ(sent[0].headers.at("Device-Id"), "device-1");
    EXPECT_EQ(answer.payload->widgets.size(), widgetLists.size())
        << "a widget the kit cannot read is dropped with its whole list";

    // The raw body is read again because the decoded answer no longer shows what the kit dropped,
    // nor which list a widget came from.
    const auto payload = platform::json::parse(result->body)->at("payload");
    // A set keeps equal numbers once: orders 1, 2, 2, 3 would leave three entries for four widgets
    // and fail the size check after the loop.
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

TEST_F(SandboxServerTest, AWidgetsRequestWithoutASessionOpensOneOnlyForABuyerRecognisedByContact) {
    auto recognised = SandboxServer::demoBuyer();
    // Both buyers come from the same demo data, so the second needs a phone and an email of its
    // own; the contact must point to one of them only.
    recognised.recognisedByContact = true;
    auto other = SandboxServer::demoBuyer();
    other.phone = "5511911112222";
    other.email = "outra@example.com";
    ASSERT_NO_FATAL_FAILURE(start(Options{.buyers = {recognised, other}}));
    const struct {
        const char* name;
        std::string contact;
        bool opens;
    } cases[] = {
        {"the recognised buyer's email", R"({"email":")" + recognised.email + R"("})", true},
        {"a buyer who is not recognised by contact", R"({"email":"outra@example.com"})", false},
        {"a contact without email", R"({"name":"Ana"})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No headers are passed, so the request brings no session and the contact is all the
        // server can go by.
        auto answer = decodedAnswer<PaymentViewResponse>(
            post(widgetsPath, R"({"amount":1990,"customData":{},"contact":)" + c.contact + "}"));
        ASSERT_TRUE(answer.payload);
        // The record and the answer must agree in both directions: the same token when a session
        // was opened, and none in either when it was not.
        EXPECT_EQ(answer.payload->authToken, server_->widgetsAnswers().back().authToken);
        EXPECT_EQ(answer.payload->authToken.has_value(), c.opens);
        if (answer.payload->authToken) {
            // The list must hold exactly this one token, which shows that the session belongs to
            // the recognised buyer and that no second one was opened beside it.
            EXPECT_EQ(server_->buyer(recognised.phone)->serverTokens,
                      std::vector{*answer.payload->authToken})
                << "a session of the recognised buyer";
        }
    }
}

TEST_F(SandboxServerTest, EachWidgetsAnswerHasAFreshCheckoutTokenThatTheFollowingCheckoutCarries) {
    ASSERT_NO_FATAL_FAILURE(start());
    auto first = decodedAnswer<PaymentViewResponse>(post(widgetsPath, purchase));
    auto second = decodedAnswer<PaymentViewResponse>(post(widgetsPath, purchase));
    ASSERT_TRUE(first.payload);
    ASSERT_TRUE(second.payload);
    // Both requests are identical, so the difference can only come from the server making a new
    // token for each answer.
    EXPECT_NE(first.payload->checkoutToken, second.payload->checkoutToken);

    // Sends the later of the two tokens, as a kit would after showing the widgets. What is checked
    // is that the checkout record keeps the header, so the two can be matched.
    auto checkout = checkoutAnswer(
        post(checkoutPath, purchase, {{"Checkout-Token", second.payload->checkoutToken}}));

    EXPECT_TRUE(checkout.payload);
    const auto checkouts = server_->checkouts();
    ASSERT_EQ(checkouts.size(), 1u);
    EXPECT_EQ(checkouts[0].headers.at("Checkout-Token"), second.payload->checkoutToken);
}

TEST_F(SandboxServerTest, UserInfoAnswersTheBuyersFirstNameAndWhetherThisDeviceIsTrusted) {
    ASSERT_NO_FATAL_FAILURE(start(Options{.buyers = {signedInBuyer(/*trustsDevice=*/true)}}));
    // The session is the same for both devices and only the device header changes, so trust has to
    // follow the device and not the token.
    for (const std::string device : {"device-1", "device-2"}) {
        SCOPED_TRACE(device);
        auto answer = decodedAnswer<FinalizeFirstNameResponse>(
            send(FinalizeFirstNameRequest(),
                 KitHeaders{.authToken = "session-1", .deviceId = device}.headers()));

        ASSERT_TRUE(answer.payload);
        // The buyer's full name is Maria Silva Souza, as the welcome link shows; only its first
        // word may come back.
        EXPECT_EQ(answer.payload->firstName, "Maria");
        EXPECT_EQ(answer.payload->deviceTrusted, device == "device-1");
    }
}

TEST_F(SandboxServerTest, CheckoutSummaryPricesTheQueriedCardAndOptionOrTheFirstOfEach) {
    struct Case {
        std::string name;
        std::optional<std::string> card;
        std::optional<std::int64_t> option;
        std::string pricedCard;
        std::int64_t pricedOption;
    };
    // This buyer does not trust the device, so the test also shows that the summary needs a
    // session and an opened checkout but no trusted device.
    ASSERT_NO_FATAL_FAILURE(start(Options{.buyers = {buyerWithTwoCards()}}));
    KitHeaders kit{.authToken = "session-1"};
    ASSERT_NO_FATAL_FAILURE(openCheckout(kit));

    for (const auto& c : {
             Case{"neither", std::nullopt, std::nullopt, firstCard, 1},
             Case{"the second card", secondCard, std::nullopt, secondCard, 1},
             Case{"the last option", std::nullopt, 3, firstCard, 3},
             Case{"both", secondCard, 2, secondCard, 2},
         }) {
        SCOPED_TRACE(c.name);
        // Only the id matters for the query; the label and the other values are filler that makes
        // a complete Installment. Without an option the result stays empty and none is asked for.
        const auto asked = c.option.transform([](std::int64_t id) {
            return Installment{id, "?", id, /*selected=*/false};
        });

        auto answer =
            decodedAnswer<FinalizeInfo>(send(FinalizeInfoRequest(c.card, asked), kit.headers()));

        ASSERT_TRUE(answer.payload);
        const auto& info = *answer.payload;
        ASSERT_TRUE(info.selectedCard) << "a card the kit cannot read is dropped silently";
        EXPECT_EQ(info.selectedCard->identifier, c.pricedCard);
        ASSERT_TRUE(info.currentInstallment());
        EXPECT_EQ(info.currentInstallment()->identifier, c.pricedOption);
        // Exactly one option may be marked. Asking for option 3 must therefore take the mark away
        // from option 1, the default.
        EXPECT_EQ(std::ranges::count_if(info.installments, &Installment::selected), 1);
        // The options are numbered 1 to 3, which is why the test of refused queries uses 0 and 4.
        EXPECT_EQ(info.installments.size(), 3u);
        EXPECT_FALSE(info.items.empty());
        EXPECT_EQ(info.totalAmount, "R$ 19,90") << "the purchase's own amount";
        EXPECT_EQ(info.revenue, 1990) << "a revenue the kit cannot read is dropped silently";
        EXPECT_FALSE(info.installmentOffer.empty());
    }
}

TEST_F(SandboxServerTest, CheckoutSummarySelectsTheFirstUsableCardOrNone) {
    struct Case {
        std::string name;
        std::vector<SandboxServer::StoredCard> cards;
        std::optional<std::string> selected;
    };
    const auto expired = card("old", "0001", 1, 2020);
    const auto usable = card(secondCard, "4444", 3, 2033);
    for (const auto& c : {
             Case{"no card", {}, std::nullopt},
             Case{"an expired card first", {expired, usable}, secondCard},
             Case{"only an expired card", {expired}, std::nullopt},
         }) {
        SCOPED_TRACE(c.name);
        auto buyer = signedInBuyer();
        buyer.cards = c.cards;
        ASSERT_NO_FATAL_FAILURE(start(Options{.buyers = {buyer}}));
        KitHeaders kit{.authToken = "session-1"};
        // The checkout is opened anew in each case, since its token belongs to the server that was
        // just started.
        ASSERT_NO_FATAL_FAILURE(openCheckout(kit));

        auto answer = decodedAnswer<FinalizeInfo>(
            send(FinalizeInfoRequest(std::nullopt, std::nullopt), kit.headers()));

        ASSERT_TRUE(answer.payload);
        // Reduces the card to its id, so that a missing card compares as an empty optional and
        // needs no branch.
        EXPECT_EQ(answer.payload->selectedCard.transform(
                      [](const Card& card) { return card.identifier; }),
                  c.selected);
    }
}

TEST_F(SandboxServerTest, CheckoutSummaryRefusesACardOrOptionTheBuyerDoesNotHave) {
    // This buyer owns only sandbox-card-1, so sandbox-card-2 is refused here although other tests
    // use it.
    ASSERT_NO_FATAL_FAILURE(start(Options{.buyers = {signedInBuyer()}}));
    KitHeaders kit{.authToken = "session-1"};
    ASSERT_NO_FATAL_FAILURE(openCheckout(kit));
    for (const std::string query : {
             "payment_method=sandbox-card-9",
             "payment_method=",
             "payment_method=sandbox-card-2",
             "installment_id=4",
             "installment_id=abc",
             "installment_id=2.5",
             "payment_method=sandbox-card-1&installment_id=0",
         }) {
        SCOPED_TRACE(query);
        // The query is written by hand because FinalizeInfoRequest takes an Installment and could
        // not express values such as abc or 2.5. In the last query the card is right and the
        // option alone must cause the refusal.
        expectErrorEnvelope(client_->Get("/api/v1/checkout?" + query, kit.headers()), 400);
    }
}

TEST_F(SandboxServerTest, CheckoutSummaryAndPaymentRequireTheTokenOfAnOpenedCheckout) {
    ASSERT_NO_FATAL_FAILURE(start(Options{.buyers = {signedInBuyer(/*trustsDevice=*/true)}}));
    KitHeaders opened{.authToken = "session-1"};
    // A real checkout is open for this same buyer during the whole test, so a server that fell
    // back on the latest one instead of reading the token would be caught.
    ASSERT_NO_FATAL_FAILURE(openCheckout(opened));
    // The token of a widgets answer is genuine but belongs to no opened checkout. It must be
    // refused like one the server never gave out.
    auto widgets = decodedAnswer<PaymentViewResponse>(post(widgetsPath, purchase));
    ASSERT_TRUE(widgets.payload);

    for (const auto& token :
         {std::optional<std::string>(), std::optional<std::string>("sandbox-checkout-99"),
          std::optional<std::string>(""),
          std::optional<std::string>(widgets.payload->checkoutToken)}) {
        SCOPED_TRACE(token.value_or("no token"));
        // The session is valid in each case, so the 401 can only be about the checkout token.
        const KitHeaders kit{.authToken = "session-1", .checkoutToken = token};
        expectErrorEnvelope(send(FinalizeInfoRequest(std::nullopt, std::nullopt), kit.headers()),
                            401);
        expectErrorEnvelope(send(payRequest(firstCard, 1), kit.headers()), 401);
    }
    EXPECT_TRUE(server_->payments().empty());
}

TEST_F(SandboxServerTest, PaymentAnswersTheFinishStepWithAFreshTokenAndIsRecordedWithoutPassword) {
    ASSERT_NO_FATAL_FAILURE(start(Options{.buyers = {buyerWithTwoCards(/*trustsDevice=*/true)}}));
    // Two checkouts are needed because one takes a single payment; a second on the same token
    // answers 409.
    KitHeaders first{.authToken = "session-1"};
    KitHeaders second{.authToken = "session-1"};
    ASSERT_NO_FATAL_FAILURE(openCheckout(first));
    ASSERT_NO_FATAL_FAILURE(openCheckout(second));

    auto plain = decodedAnswer<PayResponse>(send(payRequest(secondCard, 2), first.headers()));
    auto withPassword = decodedAnswer<PayResponse>(
        send(payRequest(firstCard, 3, std::string(demo::password)), second.headers()));

    const auto payments = server_->payments();
    ASSERT_EQ(payments.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // Payments are recorded in the order they were made, so index 0 is the one without a
        // password and index 1 the one with it.
        const auto& answer = i == 0 ? plain : withPassword;
        ASSERT_TRUE(answer.next);
        EXPECT_EQ(answer.next->module, Module::finish);
        ASSERT_TRUE(answer.payload);
        EXPECT_EQ(answer.payload->payment, payments[i].paymentToken);
        // The finish step carries the same payment token as the payload, so the screen that opens
        // next gets it from its context.
        EXPECT_EQ(answer.next->context, (StepContext{{"paymentData", payments[i].paymentToken}}));
        EXPECT_EQ(payments[i].checkoutToken, (i == 0 ? first : second).checkoutToken);
        EXPECT_TRUE(payments[i].body.contains("deviceFingerprint"));
        // The password is taken out before the body is stored. That one was sent is kept only as
        // the withPassword flag checked below.
        EXPECT_FALSE(payments[i].body.contains("password"));
    }
    EXPECT_NE(payments[0].paymentToken, payments[1].paymentToken);
    EXPECT_EQ(field(payments[0].body, {"paymentList"}),
              nlohmann::json::parse(R"([{"userPaymentMethodId":"sandbox-card-2","amount":1990}])"));
    EXPECT_EQ(field(payments[0].body, {"installmentId"}), 2);
    EXPECT_FALSE(payments[0].withPassword);
    EXPECT_EQ(field(payments[1].body, {"installmentId"}), 3);
    EXPECT_TRUE(payments[1].withPassword);
}

TEST_F(SandboxServerTest, APaidCheckoutTakesNoSecondPayment) {
    ASSERT_NO_FATAL_FAILURE(start(Options{.buyers = {signedInBuyer(/*trustsDevice=*/true)}}));
    KitHeaders kit{.authToken = "session-1"};
    ASSERT_NO_FATAL_FAILURE(openCheckout(kit));
    decodedAnswer<PayResponse>(send(payRequest(firstCard, 1), kit.headers()));

    // The answer is 409 and not 401: the server still knows the token, but the checkout behind it
    // is paid.
    expectErrorEnvelope(send(payRequest(firstCard, 1), kit.headers()), 409);

    EXPECT_EQ(server_->payments().size(), 1u);
}

TEST_F(SandboxServerTest, UnreadablePaymentBodiesAnswerA400ErrorEnvelopeAndRecordNothing) {
    // The second buyer is there so that other-card really exists on the server. Paying with it
    // must fail because it is not the payer's. The lambda is called on the spot to build that
    // buyer inside the initializer.
    ASSERT_NO_FATAL_FAILURE(start(Options{.buyers = {signedInBuyer(/*trustsDevice=*/true), [] {
                                                         auto other = SandboxServer::demoBuyer();
                                                         other.phone = "5511912345678";
                                                         other.cards[0].id = "other-card";
                                                         return other;
                                                     }()}}));
    KitHeaders kit{.authToken = "session-1"};
    ASSERT_NO_FATAL_FAILURE(openCheckout(kit));
    // Wraps the given entries in a body that is otherwise complete, and puts further keys after
    // the list. list(card1) alone would be a valid payment, so each case built on it has just the
    // one fault it adds.
    const auto list = [](const std::string& methods, const std::string& more = "") {
        return R"({"deviceFingerprint":{},"paymentList":[)" + methods + "]" + more + "}";
    };
    const std::string card1 = R"({"userPaymentMethodId":"sandbox-card-1","amount":1990})";
    // One checkout serves all the cases, because a refused body leaves it unpaid.
    for (const std::string& body : {
             std::string(""),
             std::string("{not json"),
             std::string("[" + card1 + "]"),
             std::string(R"({"deviceFingerprint":{},"installmentId":1})"),
             std::string(R"({"paymentList":[)" + card1 + "]}"),
             std::string(R"({"deviceFingerprint":{},"paymentList":{}})"),
             list(""),
             list(R"("sandbox-card-1")"),
             list(R"({"amount":1990})"),
             list(R"({"userPaymentMethodId":"sandbox-card-9","amount":1990})"),
             list(R"({"userPaymentMethodId":"other-card","amount":1990})"),
             list(R"({"userPaymentMethodId":"sandbox-card-1","amount":"1990"})"),
             list(R"({"userPaymentMethodId":"sandbox-card-1","amount":0})"),
             list(R"({"userPaymentMethodId":"sandbox-card-1","amount":990})"),
             list(card1, R"(,"installmentId":9)"),
             list(card1, R"(,"installmentId":"1")"),
             list(card1, R"(,"password":2468)"),
             list(card1, R"(,"coupon":"X")"),
         }) {
        SCOPED_TRACE(body);
        expectErrorEnvelope(post("/api/v1/payment", body, kit.headers()), 400);
    }
    EXPECT_TRUE(server_->payments().empty());
}

TEST_F(SandboxServerTest, OfferAnswersTheConfiguredText) {
    // The accented letter checks that text outside ASCII passes through the answer unchanged.
    ASSERT_NO_FATAL_FAILURE(start(Options{.offerText = "Frete grátis"}));

    auto answer = decodedAnswer<Offer>(client_->Get("/api/v1/offer"));

    ASSERT_TRUE(answer.payload);
    EXPECT_EQ(answer.payload->description, "Frete grátis");
}

TEST_F(SandboxServerTest, CollectorKeepsTheEventsOfEveryValidUpload) {
    ASSERT_NO_FATAL_FAILURE(start());
    const std::string upload =
        R"({"client_date":"2024-05-01T12:00:00Z","events":[{"event_type":"A"},{"event_type":"B"}]})";

    auto accepted = post("/v1/track", upload);
    // Here events is an object where a list is required. The date is the same as in the good
    // upload, so nothing else can cause the refusal.
    auto refused = post("/v1/track", R"({"client_date":"2024-05-01T12:00:00Z","events":{}})");

    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->status, 200);
    EXPECT_FALSE(APIError::decode(*platform::json::parse(accepted->body)))
        << "the kit would keep the batch for another try";
    expectErrorEnvelope(refused, 400);
    // Two events in upload order: the refused upload must leave nothing behind.
    const auto events = server_->events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(field(events[0], {"event_type"}), "A");
    EXPECT_EQ(field(events[1], {"event_type"}), "B");
}

TEST_F(SandboxServerTest, MalformedPurchaseBodiesAnswerA400ErrorEnvelopeAndRecordNothing) {
    ASSERT_NO_FATAL_FAILURE(start());
    // The amount has to be a positive whole number, so a text, 19.9, 0 and -5 all fail. The later
    // bodies keep a good amount and break the other fields instead.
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
             R"({"amount":1990,"customData":{},"contact":{}})",
             R"({"amount":1990,"customData":{},"contact":{"nickname":"Ana"}})",
             R"({"amount":1990,"customData":{},"externalUserId":"U-1"})",
         }) {
        // Both paths take the same purchase body and must refuse the same faults.
        for (const auto& path : {checkoutPath, widgetsPath}) {
            SCOPED_TRACE(path + " " + body);
            expectErrorEnvelope(post(path, body), 400);
        }
    }
    EXPECT_TRUE(server_->checkouts().empty());
    EXPECT_TRUE(server_->widgetsAnswers().empty());
}

TEST_F(SandboxServerTest, MalformedRequestsAnswerAnErrorEnvelopeSayingWhatIsWrongAndChangeNothing) {
    struct Case {
        std::string name;
        std::string method;
        std::string target;
        std::string body;
        // Most cases expect 400; the two with a wrong method set 405.
        int status = 400;
    };
    // Spliced into bodies that need device details, so the fault a case names is not joined by
    // missing ones. The first login body, for example, lacks only the phonePin that the later one
    // has.
    const std::string device = R"("deviceInfo":{"deviceId":"device-1"})";
    for (
        const auto& c : std::vector<Case>{
            {"a missing key", "POST", "/api/v1/login/auth",
             R"({"phone":"5511987654321",)" + device + "}"},
            {"an extra key", "POST", "/api/v1/device/trust", R"({"trusted":true,"always":true})"},
            {"a value of the wrong kind", "POST", "/api/v1/device/trust", R"({"trusted":"true"})"},
            {"a number typed as a text", "POST", "/api/v1/cards",
             R"({"number":"4111111111111111","holderName":"MARIA","expMonth":"12",)"
             R"("expYear":34,"cvv":"123"})"},
            {"a body that is no object", "POST", "/api/v1/logout", "[]"},
            {"a body where none is sent", "POST", "/api/v1/logout", ""},
            {"an unmasked CPF in the reset check", "POST", "/api/v1/reset/verification",
             R"({"cpf":"12345678909"})"},
            {"a masked CPF in the profile", "POST", "/api/v1/signup",
             R"({"basicDataStep":{"name":"Maria","email":"maria@example.com",)"
             R"("cpf":"123.456.789-09"},)" +
                 device + "}"},
            {"two sign-up steps at once", "POST", "/api/v1/signup",
             R"({"passwordStep":{"password":"1357","passwordConfirmation":"1357"},)"
             R"("basicDataStep":{"name":"Maria","email":"maria@example.com","cpf":"12345678909"},)" +
                 device + "}"},
            {"a password of five digits", "POST", "/api/v1/reset/password",
             R"({"password":"13579","passwordConfirmation":"13579"})"},
            {"a confirmation that differs", "POST", "/api/v1/reset/password",
             R"({"password":"1357","passwordConfirmation":"1358"})"},
            {"a phone without the country code", "GET", "/api/v1/login/info?phone=11987654321", ""},
            {"a phone as it is shown", "POST", "/api/v1/login/auth",
             R"({"phone":"(11) 98765-4321","phonePin":"135790",)" + device + "}"},
            {"an unknown query parameter", "GET", "/api/v1/cards?page=2", ""},
            {"a query on a POST", "POST", "/api/v1/logout?now=1", "{}"},
            {"the wrong method", "GET", "/api/v1/payment", "", 405},
            {"the wrong method on a shared path", "PUT", "/api/v1/checkout", purchase, 405},
        }) {
        SCOPED_TRACE(c.name);
        // Each case gets a new server and buyer, so a change made by one request cannot show up
        // in, or be hidden by, another. The buyer trusts no device at first, which makes a wrongly
        // accepted trust request visible.
        ASSERT_NO_FATAL_FAILURE(start(Options{.buyers = {signedInBuyer()}}));
        const auto headers = KitHeaders{.authToken = "session-1"}.headers();
        // Anything other than GET and PUT is sent as POST. A GET has no place for c.body, which is
        // empty in those cases.
        httplib::Result result = c.method == "GET" ? client_->Get(c.target, headers)
                                 : c.method == "PUT"
                                     ? client_->Put(c.target, headers, c.body, "application/json")
                                     : post(c.target, c.body, headers);

        const auto error = errorAnswer(result, c.status);
        ASSERT_TRUE(error);
        EXPECT_FALSE(error->next()) << "a malformed request is the kit's fault, not the buyer's";
        const auto buyer = server_->buyer(std::string(demo::phoneTransport));
        ASSERT_TRUE(buyer);
        // The next four checks cover what these requests would have changed if accepted: a logout
        // removes the session, a trust request adds a device, a reset changes the password and a
        // new card raises the count.
        EXPECT_EQ(buyer->serverTokens, std::vector<std::string>{"session-1"});
        EXPECT_TRUE(buyer->trustedDevices.empty());
        EXPECT_EQ(buyer->password, demo::password);
        EXPECT_EQ(buyer->cards.size(), 1u);
    }
}

TEST_F(SandboxServerTest, FailuresAnswerTheirErrorForAsManyRequestsAsAskedThenTheRealAnswer) {
    // The failure applies to one method and path. Opening the checkout below is a POST to another
    // path, so it uses up neither of the two failures.
    ASSERT_NO_FATAL_FAILURE(start(Options{
        .buyers = {signedInBuyer(/*trustsDevice=*/true)},
        .failures = {{.method = "POST",
                      .path = "/api/v1/payment",
                      .status = 503,
                      .description = "Serviço indisponível",
                      .times = 2}},
    }));
    KitHeaders kit{.authToken = "session-1"};
    ASSERT_NO_FATAL_FAILURE(openCheckout(kit));

    for (int attempt = 0; attempt < 2; ++attempt) {
        auto error = errorAnswer(send(payRequest(firstCard, 1), kit.headers()), 503);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->description(), "Serviço indisponível");
    }
    // A made-up failure must not carry out the payment behind it. Otherwise the checkout would
    // already be paid and the third attempt would get 409.
    EXPECT_TRUE(server_->payments().empty());
    auto paid = decodedAnswer<PayResponse>(send(payRequest(firstCard, 1), kit.headers()));

    ASSERT_TRUE(paid.payload);
    EXPECT_TRUE(paid.payload->payment);
    EXPECT_EQ(server_->payments().size(), 1u);
}

TEST_F(SandboxServerTest, UnknownRoutesWrongMethodsAndOversizedBodiesAnswerAnErrorEnvelope) {
    ASSERT_NO_FATAL_FAILURE(start());
    expectErrorEnvelope(client_->Get("/api/v1/nothing"), 404);
    expectErrorEnvelope(client_->Get("/"), 404);
    // This path exists, so the answer is 405 for the method, unlike the 404 of the two paths above
    // that lead nowhere.
    expectErrorEnvelope(post("/api/v1/offer", "{}"), 405);
    expectErrorEnvelope(client_->Delete("/v1/track"), 405);
    // 2 << 20 is 2097152 bytes of spaces. The size must be what refuses it: a body merely
    // malformed would answer 400.
    expectErrorEnvelope(post(checkoutPath, std::string(2 << 20, ' ')), 413);

    const auto exchanges = server_->exchanges();
    // Two 404s, two 405s and one 413 make the five, in the order they were sent.
    ASSERT_EQ(exchanges.size(), 5u) << "refusals are exchanges too";
    EXPECT_EQ(exchanges.back().status, 413);
}

TEST_F(SandboxServerTest, CarelessConnectionsAreCutOffSoThatOthersAreStillServed) {
    using std::chrono::milliseconds;
    struct Case {
        std::string name;
        // Sent at once after connecting. The third case announces 40 bytes of body and sends 10,
        // so the server is left waiting for 30 more.
        std::string sent;
        /// Sent a byte at a time after `sent`, for as long as the connection is open.
        std::optional<char> trickled{};
    };
    for (const auto& c : std::vector<Case>{
             {"a connection that sends nothing", ""},
             {"a request whose headers never end", "GET /api/v1/offer HTTP/1.1\r\nX-Slow: ", 'a'},
             {"a body announced and never sent",
              "POST /v1/track HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
              "Content-Length: 40\r\n\r\n{\"events\":"},
         }) {
        SCOPED_TRACE(c.name);
        // The number of connections must equal the number of careless ones opened below. With one
        // to spare, the offer would be served at once and the test would show nothing.
        ASSERT_NO_FATAL_FAILURE(start(Options{
            .connections = 2, .readTimeout = milliseconds(100), .idleTimeout = milliseconds(100)}));
        std::vector<std::unique_ptr<RawConnection>> careless;
        for (int i = 0; i < 2; ++i) {
            careless.push_back(std::make_unique<RawConnection>(server_->port()));
            ASSERT_TRUE(careless.back()->connected());
            ASSERT_TRUE(careless.back()->send(c.sent));
            // A byte comes every 20 ms, well within the 100 ms timeouts, so a limit on the silence
            // between bytes would never strike. The server has to limit the time for the whole
            // request.
            if (c.trickled)
                careless.back()->trickle(*c.trickled);
        }

        // Both connections the server serves at once are taken; the request waits for one.
        client_->set_read_timeout(std::chrono::seconds(10));
        auto offer = decodedAnswer<Offer>(client_->Get("/api/v1/offer"));

        EXPECT_TRUE(offer.payload);
        // The two seconds only bound a run that fails; the server's own limits are 100 ms.
        for (const auto& connection : careless)
            EXPECT_TRUE(connection->closedWithin(milliseconds(2000)));
    }
}

TEST_F(SandboxServerTest, RecordsBeyondTheirBoundsDropTheOldestWithALine) {
    // This text is 18 bytes long, so twice its size gives room for exactly two events, the 36
    // bytes the log line below speaks of.
    const std::string event = R"({"event_type":"A"})";
    const auto logged = std::make_shared<Logged>();
    ASSERT_NO_FATAL_FAILURE(start(Options{
        .log = logInto(logged),
        .keptEventBytes = 2 * event.size(),
        .keptExchanges = 3,
    }));
    // Returns nothing because ASSERT needs a void function; callers wrap it to stop when an upload
    // fails.
    const auto upload = [&](const std::string& events) {
        auto result = post("/v1/track",
                           R"({"client_date":"2024-05-01T12:00:00Z","events":[)" + events + "]}");
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200);
    };

    // A and B fill the 36 bytes. C would bring them to 54, so A is dropped and B and C remain.
    ASSERT_NO_FATAL_FAILURE(upload(R"({"event_type":"A"},{"event_type":"B"})"));
    ASSERT_NO_FATAL_FAILURE(upload(R"({"event_type":"C"})"));

    EXPECT_EQ(server_->events(),
              (std::vector<nlohmann::json>{{{"event_type", "B"}}, {{"event_type", "C"}}}));
    EXPECT_EQ(droppedLines(*logged),
              std::vector<std::string>{"kept the latest 2 analytics events (36 of at most 36 "
                                       "bytes), dropping older ones from now on"});

    // A Result is true for any answer that arrives, the 404 of the second request included.
    ASSERT_TRUE(client_->Get("/api/v1/offer"));
    ASSERT_TRUE(client_->Get("/api/v1/nothing"));

    const auto exchanges = server_->exchanges();
    // Four requests were made, two uploads and two GETs, and three are kept. The first upload is
    // gone and the 404 is last.
    ASSERT_EQ(exchanges.size(), 3u);
    EXPECT_EQ(exchanges[0].path, "/v1/track") << "the second upload";
    EXPECT_EQ(exchanges[2].status, 404);
    EXPECT_EQ(
        droppedLines(*logged),
        std::vector<std::string>{"kept the latest 3 exchanges, dropping older ones from now on"});
}

TEST_F(SandboxServerTest, AFullStoreLogsItsFirstDropThenACountAfterEveryThousand) {
    const std::string event = R"({"event_type":"A"})";
    const auto logged = std::make_shared<Logged>();
    ASSERT_NO_FATAL_FAILURE(
        start(Options{.log = logInto(logged), .keptEventBytes = 2 * event.size()}));
    // The part that all the lines share; only what follows it tells the first drop from the later
    // counts.
    const std::string kept = "kept the latest 2 analytics events (36 of at most 36 bytes), ";
    struct Upload {
        int events;
        std::vector<std::string> logged;
    };
    // Two events fit, so the first upload drops 1 and logs that. The next two bring the total to 2
    // and 999 in silence, and one more makes 1000 and a line. After 1001, the 1500 reach 2501: one
    // upload passes 2000 but logs a single line, with the total at its end.
    for (const auto& upload : std::vector<Upload>{
             {3, {kept + "dropping older ones from now on"}},
             {1, {}},
             {997, {}},
             {1, {kept + "1000 older dropped so far"}},
             {1, {}},
             {1500, {kept + "2501 older dropped so far"}},
             {1, {}},
         }) {
        SCOPED_TRACE(upload.events);
        std::string events = event;
        // Starts at 1 because the text already holds the first event; an upload here has at least
        // one.
        for (int i = 1; i < upload.events; ++i)
            events += "," + event;
        auto result = post("/v1/track",
                           R"({"client_date":"2024-05-01T12:00:00Z","events":[)" + events + "]}");
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200);

        EXPECT_EQ(droppedLines(*logged), upload.logged);
    }
}

TEST_F(SandboxServerTest,
       CheckoutsWidgetsAnswersAndPaymentsBeyondTheirBoundsDropTheOldestWithALine) {
    using Lines = std::vector<std::string>;
    const auto logged = std::make_shared<Logged>();
    // The bounds are small enough to be passed in two or three requests. The test fills one kind
    // of record at a time and reads the log after each, so a line cannot be credited to the wrong
    // kind.
    ASSERT_NO_FATAL_FAILURE(start(Options{.buyers = {signedInBuyer(/*trustsDevice=*/true)},
                                          .log = logInto(logged),
                                          .keptCheckouts = 2,
                                          .keptWidgetsAnswers = 1,
                                          .keptPayments = 1}));

    auto first = decodedAnswer<PaymentViewResponse>(post(widgetsPath, purchase));
    auto second = decodedAnswer<PaymentViewResponse>(post(widgetsPath, purchase));
    ASSERT_TRUE(first.payload);
    ASSERT_TRUE(second.payload);
    EXPECT_NE(first.payload->checkoutToken, second.payload->checkoutToken);
    const auto answers = server_->widgetsAnswers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].checkoutToken, second.payload->checkoutToken);
    EXPECT_EQ(droppedLines(*logged),
              Lines{"kept the latest 1 widgets answers, dropping older ones from now on"});

    // Three copies of the same headers; each then receives the token of its own checkout. With
    // room for two, the checkout of kits[0] is the one dropped.
    std::vector<KitHeaders> kits(3, KitHeaders{.authToken = "session-1"});
    for (auto& kit : kits)
        ASSERT_NO_FATAL_FAILURE(openCheckout(kit));
    const auto checkouts = server_->checkouts();
    ASSERT_EQ(checkouts.size(), 2u);
    EXPECT_EQ(checkouts[0].checkoutToken, kits[1].checkoutToken);
    EXPECT_EQ(checkouts[1].checkoutToken, kits[2].checkoutToken);
    EXPECT_NE(kits[0].checkoutToken, kits[2].checkoutToken) << "a token is never given twice";
    EXPECT_EQ(droppedLines(*logged),
              Lines{"kept the latest 2 checkouts, dropping older ones from now on"});

    // The checkout dropped is no longer a purchase; the ones kept are paid as before.
    const auto forgotten = errorAnswer(send(payRequest(firstCard, 1), kits[0].headers()), 401);
    ASSERT_TRUE(forgotten);
    // A dropped token is answered as one the server does not know, so the kit gets no hint that it
    // was once valid.
    EXPECT_EQ(forgotten->description(), "Unknown checkout token");
    auto paidFirst = decodedAnswer<PayResponse>(send(payRequest(firstCard, 1), kits[1].headers()));
    auto paidSecond = decodedAnswer<PayResponse>(send(payRequest(firstCard, 1), kits[2].headers()));
    ASSERT_TRUE(paidFirst.payload);
    ASSERT_TRUE(paidSecond.payload);
    EXPECT_NE(paidFirst.payload->payment, paidSecond.payload->payment);
    const auto payments = server_->payments();
    // Both payments succeeded, but only one record fits, and it must be that of the later one,
    // made with kits[2].
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0].checkoutToken, kits[2].checkoutToken);
    EXPECT_EQ(droppedLines(*logged),
              Lines{"kept the latest 1 payments, dropping older ones from now on"});
    // A payment dropped from the records still leaves its checkout paid.
    expectErrorEnvelope(send(payRequest(firstCard, 1), kits[1].headers()), 409);
}

TEST_F(SandboxServerTest, StopEndsServingAndIsIdempotent) {
    ASSERT_NO_FATAL_FAILURE(start());
    // Shows that the server was answering, so that the failed request at the end can be put down
    // to stop.
    ASSERT_TRUE(client_->Get("/api/v1/offer"));

    server_->stop();
    // The second call finds the server already stopped and must simply return.
    server_->stop();

    // No answer arrives at all, which makes the Result false; an error status would still be true.
    EXPECT_FALSE(client_->Get("/api/v1/offer"));
}

TEST(SandboxServerStart, RefusesAPortThatIsTaken) {
    // No port is named, so the one the server got is read back below. first has to stay alive
    // until the end to keep that port taken.
    auto first = SandboxServer::start({});
    ASSERT_TRUE(first) << first.error();

    const auto port = (*first)->port();
    auto second = SandboxServer::start(SandboxServer::Options{.port = port});

    ASSERT_FALSE(second);
    // The text for the error comes from the system, so it is built with strerror and not written
    // out.
    EXPECT_EQ(second.error(), "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " +
                                  std::strerror(EADDRINUSE));
}

TEST(SandboxServerStart, RefusesASeedItCouldNotServe) {
    struct Case {
        std::string name;
        // Breaks one thing in options that would otherwise be accepted.
        std::function<void(SandboxServer::Options&)> spoil;
    };
    for (const auto& c : std::vector<Case>{
             {"a phone as typed", [](auto& o) { o.buyers[0].phone = "11987654321"; }},
             {"a buyer twice", [](auto& o) { o.buyers.push_back(o.buyers[0]); }},
             {"a token of two buyers",
              [](auto& o) {
                  // The copy keeps session-1 but gets another phone, so the shared token is the
                  // only clash. The case before repeats the whole buyer, phone included.
                  auto other = o.buyers[0];
                  other.phone = "5511912345678";
                  o.buyers.push_back(other);
              }},
             {"a password of three digits", [](auto& o) { o.buyers[0].password = "123"; }},
             {"an SMS code of four digits", [](auto& o) { o.smsCode = "1234"; }},
             {"no connection served at once", [](auto& o) { o.connections = 0; }},
             {"no time to read a request",
              [](auto& o) { o.readTimeout = std::chrono::milliseconds(0); }},
             {"no checkout kept", [](auto& o) { o.keptCheckouts = 0; }},
         }) {
        SCOPED_TRACE(c.name);
        SandboxServer::Options options;
        // The unspoiled seed: one demo buyer with one session. spoil runs after it is complete,
        // because several cases reach into buyers[0].
        auto buyer = SandboxServer::demoBuyer();
        buyer.serverTokens = {"session-1"};
        options.buyers = {buyer};
        c.spoil(options);

        auto started = SandboxServer::start(options);

        // The refusal comes back as an error value with a text, before any server exists.
        ASSERT_FALSE(started);
        EXPECT_FALSE(started.error().empty());
    }
}

} // namespace
} // namespace tessaline::sandbox
