#include "tessaline/sandbox/SandboxServer.hpp"

#include <tessaline/testing/LoopbackServer.hpp>

#include <httplib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>

#include <sys/socket.h>

namespace tessaline::sandbox {

namespace {

using Json = nlohmann::json;

constexpr const char* host = "127.0.0.1";
constexpr std::size_t maxBodyBytes = 1 << 20;
constexpr std::array recordedHeaders{"Platform", "SDK-Version", "Marketplace-Id", "Device-Id",
                                     "Checkout-Token"};
constexpr const char* mainStep = "zembriopague://main";
constexpr const char* checkoutTokenHeader = "Checkout-Token";

// The buyer's stored cards; the first is the one a checkout starts with.
struct FixedCard {
    const char* id;
    const char* holderName;
    int expMonth;
    int expYear;
    const char* lastFourDigits;
    const char* brand;
    const char* type;
};
constexpr std::array storedCards{
    FixedCard{"sandbox-card-1", "MARIA S SOUZA", 8, 2031, "4242", "VISA", "CREDIT"},
    FixedCard{"sandbox-card-2", "MARIA S SOUZA", 3, 2029, "5454", "MASTERCARD", "CREDIT"},
};
// The installment options, each identified by its number of installments; the first is the one
// a checkout starts with.
constexpr std::array<std::int64_t, 3> installmentNumbers{1, 2, 3};
constexpr const char* buyerFirstName = "Maria";

std::string errorEnvelope(const std::string& description) {
    return Json{{"message", {{"description", description}}}}.dump();
}

void answer(httplib::Response& response, int status, const std::string& body) {
    response.status = status;
    response.set_content(body, "application/json");
}

void fail(httplib::Response& response, int status, const std::string& description) {
    answer(response, status, errorEnvelope(description));
}

std::string defaultDescription(int status) {
    switch (status) {
    case 404:
        return "Unknown path";
    case 413:
        return "Request body too large";
    default:
        return status < 500 ? "Bad request" : "Server error";
    }
}

// A query value in a step text: everything but the unreserved characters is percent-coded.
std::string percentEncoded(const std::string& text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

// "R$ 1.234,56".
std::string moneyText(std::uint64_t cents) {
    std::string whole = std::to_string(cents / 100);
    for (auto at = static_cast<std::ptrdiff_t>(whole.size()) - 3; at > 0; at -= 3)
        whole.insert(static_cast<std::size_t>(at), ".");
    char fraction[3];
    std::snprintf(fraction, sizeof fraction, "%02u", static_cast<unsigned>(cents % 100));
    return "R$ " + whole + "," + fraction;
}

const FixedCard* findCard(const std::string& id) {
    for (const auto& card : storedCards)
        if (id == card.id)
            return &card;
    return nullptr;
}

bool isInstallmentOption(std::int64_t id) {
    return std::ranges::find(installmentNumbers, id) != installmentNumbers.end();
}

// A whole decimal number, nothing around it.
std::optional<std::int64_t> wholeNumber(const std::string& text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

Json cardJson(const FixedCard& card) {
    return {{"id", card.id},
            {"holderName", card.holderName},
            {"expMonth", card.expMonth},
            {"expYear", card.expYear},
            {"lastFourDigits", card.lastFourDigits},
            {"brand", card.brand},
            {"type", card.type},
            {"expired", false}};
}

// The checkout summary of a purchase of `amount` cents, priced for one card and one option.
Json finalizeInfo(std::uint64_t amount, const FixedCard& card, std::int64_t selectedOption) {
    Json options = Json::array();
    for (const auto number : installmentNumbers) {
        const auto share =
            (amount + static_cast<std::uint64_t>(number) / 2) / static_cast<std::uint64_t>(number);
        options.push_back(
            {{"id", number},
             {"text", std::to_string(number) + "x de " + moneyText(share) + " sem juros"},
             {"numberOfInstallments", number},
             {"selected", number == selectedOption}});
    }
    return {{"items", Json::array({{{"label", "Subtotal"}, {"amount", moneyText(amount)}},
                                   {{"label", "Frete"}, {"amount", moneyText(0)}}})},
            {"totalAmount", moneyText(amount)},
            {"revenue", amount},
            {"installments", std::move(options)},
            {"installmentOffer",
             "Em até " + std::to_string(installmentNumbers.back()) + "x sem juros no cartão"},
            {"selectedCard", cardJson(card)}};
}

// What is wrong with a payment body, or none.
std::optional<std::string> paymentProblem(const Json& body) {
    const auto list = body.find("paymentList");
    if (list == body.end() || !list->is_array() || list->empty())
        return "\"paymentList\" must be a non-empty array";
    for (const auto& method : *list) {
        if (!method.is_object())
            return "Each payment method must be an object";
        const auto id = method.find("userPaymentMethodId");
        if (id == method.end() || !id->is_string())
            return "\"userPaymentMethodId\" must be a text";
        if (!findCard(id->get<std::string>()))
            return "Unknown payment method";
        const auto amount = method.find("amount");
        if (amount == method.end() || !amount->is_number_unsigned() ||
            amount->get<std::uint64_t>() == 0)
            return "\"amount\" must be a positive whole number of cents";
    }
    if (const auto installment = body.find("installmentId"); installment != body.end()) {
        if (!installment->is_number_integer())
            return "\"installmentId\" must be a whole number";
        if (!isInstallmentOption(installment->get<std::int64_t>()))
            return "Unknown installment option";
    }
    if (const auto password = body.find("password");
        password != body.end() && !password->is_string())
        return "\"password\" must be a text";
    return std::nullopt;
}

std::optional<Json> parseObject(const std::string& body) {
    Json json = Json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    return json;
}

bool isTextObject(const Json& json) {
    if (!json.is_object())
        return false;
    for (const auto& [key, value] : json.items())
        if (!value.is_string())
            return false;
    return true;
}

// What is wrong with a purchase body, or none.
std::optional<std::string> purchaseProblem(const Json& body) {
    const auto amount = body.find("amount");
    if (amount == body.end() || !amount->is_number_integer())
        return "\"amount\" must be a whole number of cents";
    // The reader keeps every positive whole number unsigned.
    if (!amount->is_number_unsigned() || amount->get<std::uint64_t>() == 0)
        return "\"amount\" must be positive";
    const auto customData = body.find("customData");
    if (customData == body.end() || !isTextObject(*customData))
        return "\"customData\" must be an object of texts";
    const auto contact = body.find("contact");
    if (contact != body.end() && !isTextObject(*contact))
        return "\"contact\" must be an object of texts";
    return std::nullopt;
}

// What every answer that opens a purchase's exchange carries for the kit to store.
Json checkoutFacts(const std::string& checkoutToken) {
    return {
        {"checkoutToken", checkoutToken}, {"deviceTrusted", false}, {"userId", "sandbox-user-1"}};
}

// One widget of each kind, each starting the main flow. Their orders differ from the lists' own
// order, so the display order is the one the orders give.
Json widgetLists() {
    const auto option = [](int number, bool selected) {
        return Json{{"id", number},
                    {"text", std::to_string(number) + "x sem juros"},
                    {"numberOfInstallments", number},
                    {"selected", selected}};
    };
    return {
        {"buttons", Json::array({{{"title", "Pagar com Zembrio"},
                                  {"order", 1},
                                  {"type", "ZEMBRIO"},
                                  {"next", mainStep}}})},
        {"generics", Json::array({{{"title", "Ganhe cashback"},
                                   {"description", "5% de volta na sua próxima compra"},
                                   {"actionText", "Saiba mais"},
                                   {"order", 4},
                                   {"next", mainStep}}})},
        {"cards", Json::array({{{"title", "Aceitamos os cartões"},
                                {"description", "Crédito e débito"},
                                {"order", 2},
                                {"brands", Json::array({"VISA", "MASTERCARD", "ELO", "AMEX"})},
                                {"next", mainStep}}})},
        {"installments",
         Json::array(
             {{{"title", "Parcele sem juros"},
               {"description", "Em até 3x no cartão"},
               {"order", 3},
               {"options", Json::array({option(1, true), option(2, false), option(3, false)})},
               {"next", mainStep}}})},
    };
}

struct Posted {
    Json purchase;
    std::map<std::string, std::string> headers;
};

// The purchase a request posts, with the headers it carries that the server records, or what is
// wrong with its body.
std::expected<Posted, std::string> readPurchase(const httplib::Request& request) {
    auto body = parseObject(request.body);
    if (!body)
        return std::unexpected("The body must be a JSON object");
    if (auto problem = purchaseProblem(*body))
        return std::unexpected(*problem);
    Posted posted{.purchase = std::move(*body), .headers = {}};
    for (const char* name : recordedHeaders)
        if (request.has_header(name))
            posted.headers.emplace(name, request.get_header_value(name));
    return posted;
}

} // namespace

struct SandboxServer::Impl {
    Options options;
    testing::LoopbackServer server;
    std::thread listener;
    std::once_flag stopped;
    int port = -1;

    mutable std::mutex mutex;
    std::vector<Checkout> checkouts;
    std::vector<WidgetsAnswer> widgetsAnswers;
    std::vector<Payment> payments;
    std::vector<Json> events;
    std::vector<Exchange> exchanges;
    std::map<std::string, Buyer> buyers;

    // The purchase amount of the checkout whose token the request carries; none when it carries
    // none or one this server never gave.
    std::optional<std::uint64_t> checkoutAmount(const httplib::Request& request) const {
        if (!request.has_header(checkoutTokenHeader))
            return std::nullopt;
        const auto token = request.get_header_value(checkoutTokenHeader);
        std::lock_guard lock(mutex);
        for (const auto& opened : checkouts)
            if (opened.checkoutToken == token)
                return opened.purchase.at("amount").get<std::uint64_t>();
        return std::nullopt;
    }

    void checkout(const httplib::Request& request, httplib::Response& response) {
        auto posted = readPurchase(request);
        if (!posted)
            return fail(response, 400, posted.error());
        Checkout opened{.purchase = std::move(posted->purchase),
                        .headers = std::move(posted->headers)};
        std::string next;
        {
            std::lock_guard lock(mutex);
            const auto number = std::to_string(checkouts.size() + 1);
            opened.checkoutToken = "sandbox-checkout-" + number;
            if (options.abort) {
                next = "zembriopague://abort";
                if (options.abort->message)
                    next += "?message=" + percentEncoded(*options.abort->message);
            } else {
                next = "zembriopague://finalize";
            }
            checkouts.push_back(opened);
        }
        answer(response, 200,
               Json{{"next", next}, {"payload", checkoutFacts(opened.checkoutToken)}}.dump());
    }

    void widgets(const httplib::Request& request, httplib::Response& response) {
        auto posted = readPurchase(request);
        if (!posted)
            return fail(response, 400, posted.error());
        WidgetsAnswer sent{.purchase = std::move(posted->purchase),
                           .headers = std::move(posted->headers)};
        {
            std::lock_guard lock(mutex);
            sent.checkoutToken =
                "sandbox-widgets-checkout-" + std::to_string(widgetsAnswers.size() + 1);
            widgetsAnswers.push_back(sent);
        }
        auto payload = checkoutFacts(sent.checkoutToken);
        payload.update(widgetLists());
        answer(response, 200, Json{{"next", mainStep}, {"payload", payload}}.dump());
    }

    void userInfo(httplib::Response& response) {
        answer(response, 200,
               Json{{"payload", {{"firstName", buyerFirstName}, {"deviceTrusted", false}}}}.dump());
    }

    void summary(const httplib::Request& request, httplib::Response& response) {
        const auto amount = checkoutAmount(request);
        if (!amount)
            return fail(response, 401, "Unknown checkout token");
        const FixedCard* card = &storedCards.front();
        if (request.has_param("payment_method")) {
            card = findCard(request.get_param_value("payment_method"));
            if (!card)
                return fail(response, 400, "Unknown payment method");
        }
        std::int64_t option = installmentNumbers.front();
        if (request.has_param("installment_id")) {
            const auto id = wholeNumber(request.get_param_value("installment_id"));
            if (!id || !isInstallmentOption(*id))
                return fail(response, 400, "Unknown installment option");
            option = *id;
        }
        answer(response, 200, Json{{"payload", finalizeInfo(*amount, *card, option)}}.dump());
    }

    void payment(const httplib::Request& request, httplib::Response& response) {
        if (!checkoutAmount(request))
            return fail(response, 401, "Unknown checkout token");
        auto body = parseObject(request.body);
        if (!body)
            return fail(response, 400, "The body must be a JSON object");
        if (auto problem = paymentProblem(*body))
            return fail(response, 400, *problem);
        Payment taken{.checkoutToken = request.get_header_value(checkoutTokenHeader)};
        taken.withPassword = body->erase("password") > 0;
        taken.body = std::move(*body);
        {
            std::lock_guard lock(mutex);
            taken.paymentToken = "sandbox-card-payment-" + std::to_string(payments.size() + 1);
            payments.push_back(taken);
        }
        answer(response, 200,
               Json{{"next",
                     "zembriopague://finish?paymentData=" + percentEncoded(taken.paymentToken)},
                    {"payload", {{"payment", taken.paymentToken}}}}
                   .dump());
    }

    void offer(httplib::Response& response) {
        answer(response, 200, Json{{"payload", {{"offer", options.offerText}}}}.dump());
    }

    void track(const httplib::Request& request, httplib::Response& response) {
        auto body = parseObject(request.body);
        if (!body)
            return fail(response, 400, "The body must be a JSON object");
        const auto batch = body->find("events");
        if (batch == body->end() || !batch->is_array())
            return fail(response, 400, "\"events\" must be an array");
        for (const auto& event : *batch)
            if (!event.is_object())
                return fail(response, 400, "Each event must be an object");
        const auto date = body->find("client_date");
        if (date == body->end() || !date->is_string())
            return fail(response, 400, "\"client_date\" must be a text");
        {
            std::lock_guard lock(mutex);
            for (auto& event : *batch)
                events.push_back(std::move(event));
        }
        answer(response, 200, "{}");
    }

    void record(const httplib::Request& request, const httplib::Response& response) {
        const auto header = [&](const char* name) -> std::optional<std::string> {
            if (!request.has_header(name))
                return std::nullopt;
            return request.get_header_value(name);
        };
        Exchange exchange{.method = request.method,
                          .path = request.path,
                          .status = response.status,
                          .authToken = header("Auth-Token"),
                          .checkoutToken = header(checkoutTokenHeader),
                          .deviceId = header("Device-Id")};
        std::lock_guard lock(mutex);
        exchanges.push_back(std::move(exchange));
    }

    void install() {
        using Request = httplib::Request;
        using Response = httplib::Response;
        server.Post("/api/v1/checkout", [this](const Request& request, Response& response) {
            checkout(request, response);
        });
        server.Post(
            "/api/v1/checkout/oneclick/widgets",
            [this](const Request& request, Response& response) { widgets(request, response); });
        server.Get("/api/v1/user/info",
                   [this](const Request&, Response& response) { userInfo(response); });
        server.Get("/api/v1/checkout", [this](const Request& request, Response& response) {
            summary(request, response);
        });
        server.Post("/api/v1/payment", [this](const Request& request, Response& response) {
            payment(request, response);
        });
        server.Get("/api/v1/offer",
                   [this](const Request&, Response& response) { offer(response); });
        server.Post("/v1/track", [this](const Request& request, Response& response) {
            track(request, response);
        });
        // Whatever found no route (or was refused by the library) answers an error envelope.
        const httplib::Server::HandlerWithResponse envelope = [](const Request&,
                                                                 Response& response) {
            if (!response.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            response.set_content(errorEnvelope(defaultDescription(response.status)),
                                 "application/json");
            return httplib::Server::HandlerResponse::Handled;
        };
        server.set_error_handler(envelope);
        server.set_exception_handler(
            [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
                fail(response, 500, defaultDescription(500));
            });
        server.set_logger([this](const Request& request, const Response& response) {
            record(request, response);
            if (options.log)
                options.log(request.method + " " + request.path + " " +
                            std::to_string(response.status));
        });
        // The library's default also sets SO_REUSEPORT, with which a second server on a taken
        // port starts and silently takes half of the first one's requests.
        server.set_socket_options([](socket_t sock) {
            int on = 1;
            ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        });
        server.set_payload_max_length(maxBodyBytes);
        // Without it, Nagle's algorithm and delayed ACKs hold each answer back.
        server.set_tcp_nodelay(true);
    }
};

std::expected<std::unique_ptr<SandboxServer>, std::string> SandboxServer::start(Options options) {
    if (options.port < 0 || options.port > 65535)
        return std::unexpected("port " + std::to_string(options.port) + " is out of range");
    auto impl = std::make_unique<Impl>();
    impl->options = std::move(options);
    for (const auto& buyer : impl->options.buyers)
        impl->buyers[buyer.phone] = buyer;
    impl->install();

    auto& server = impl->server;
    if (impl->options.port == 0) {
        impl->port = server.bind_to_any_port(host);
    } else if (server.bind_to_port(host, impl->options.port)) {
        impl->port = impl->options.port;
    }
    if (impl->port <= 0)
        return std::unexpected(std::string("cannot listen on ") + host + ":" +
                               std::to_string(impl->options.port));

    impl->listener = server.serveInBackground();
    return std::unique_ptr<SandboxServer>(new SandboxServer(std::move(impl)));
}

SandboxServer::SandboxServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SandboxServer::~SandboxServer() {
    stop();
}

void SandboxServer::stop() {
    std::call_once(impl_->stopped, [impl = impl_.get()] {
        impl->server.stop();
        impl->listener.join();
    });
}

int SandboxServer::port() const {
    return impl_->port;
}

std::string SandboxServer::paymentURL() const {
    return std::string("http://") + host + ":" + std::to_string(impl_->port) + "/api/v1/";
}

std::string SandboxServer::collectorURL() const {
    return std::string("http://") + host + ":" + std::to_string(impl_->port) + "/v1/";
}

std::vector<SandboxServer::Checkout> SandboxServer::checkouts() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->checkouts;
}

std::vector<SandboxServer::WidgetsAnswer> SandboxServer::widgetsAnswers() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->widgetsAnswers;
}

std::vector<SandboxServer::Payment> SandboxServer::payments() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->payments;
}

std::vector<nlohmann::json> SandboxServer::events() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->events;
}

std::vector<SandboxServer::Exchange> SandboxServer::exchanges() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->exchanges;
}

std::optional<SandboxServer::Buyer> SandboxServer::buyer(const std::string& phone) const {
    std::lock_guard lock(impl_->mutex);
    const auto found = impl_->buyers.find(phone);
    if (found == impl_->buyers.end())
        return std::nullopt;
    return found->second;
}

SandboxServer::Buyer SandboxServer::demoBuyer() {
    return Buyer{.phone = std::string(demo::phoneTransport),
                 .name = std::string(demo::name),
                 .email = std::string(demo::email),
                 .cpf = std::string(demo::cpf),
                 .password = std::string(demo::password),
                 .cards = {StoredCard{.id = "sandbox-card-1",
                                      .holderName = std::string(demo::cardHolder),
                                      .lastFourDigits = std::string(demo::cardLastFour),
                                      .brand = std::string(demo::cardBrand),
                                      .expMonth = demo::cardExpMonth,
                                      .expYear = demo::cardExpYear}},
                 .trustedDevices = {},
                 .serverTokens = {}};
}

} // namespace tessaline::sandbox
