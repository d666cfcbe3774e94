#pragma once

#include "tessaline/sandbox/DemoBuyer.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::sandbox {

/// A stand-in for the payment server and the analytics collector on 127.0.0.1, with its state in
/// memory, so that a host can run a whole payment without leaving the machine. The payment API
/// lives under "/api/v1/", the collector under "/v1/". Runs from start() until stop() or
/// destruction on threads of its own; every member is safe from any thread.
class SandboxServer {
public:
    /// The checkout ends the flow in an abort step instead of the screen the buyer's state calls
    /// for.
    struct Abort {
        /// Shown to the buyer when set.
        std::optional<std::string> message{};
    };

    /// A card a buyer keeps: never its whole number nor its security code.
    struct StoredCard {
        std::string id{};
        std::string holderName{};
        std::string lastFourDigits{};
        /// As the kit names brands ("VISA", "MASTERCARD", "ELO", ...); an added card's comes from
        /// its number's prefix.
        std::string brand{};
        int expMonth = 0;
        /// With its century (2031).
        int expYear = 0;
        std::string type = "CREDIT";
    };

    /// A buyer the server knows, by phone number.
    struct Buyer {
        /// In its transport form: the country code and the digits ("5511987654321").
        std::string phone{};
        std::string name{};
        std::string email{};
        /// Digits only.
        std::string cpf{};
        /// Four digits; kept for comparing only.
        std::string password{};
        std::vector<StoredCard> cards{};
        /// The "Device-Id"s the buyer trusts.
        std::vector<std::string> trustedDevices{};
        /// Server tokens of the buyer's open sessions.
        std::vector<std::string> serverTokens{};
        /// A widgets request that brings no session, for a purchase whose contact has the
        /// buyer's email, opens one for them: the server knows the merchant's customer.
        bool recognisedByContact = false;
    };

    /// The next `times` requests of `method` on `path` (as the server sees it, no query:
    /// "/api/v1/payment") answer an error envelope instead of their own answer.
    struct Failure {
        std::string method{};
        std::string path{};
        int status = 500;
        std::string description = "Server error";
        int times = 1;
    };

    /// A request answered: never its body.
    struct Exchange {
        std::string method{};
        /// Without the query.
        std::string path{};
        int status = 0;
        std::optional<std::string> authToken{};
        std::optional<std::string> checkoutToken{};
        std::optional<std::string> deviceId{};
    };

    struct Options {
        /// 0 lets the system choose.
        int port = 0;
        /// The answer to the offer request.
        std::string offerText = "Pague em até 12x sem juros";
        std::optional<Abort> abort{};
        /// The buyers known from the start, with their cards, trusted devices and open sessions.
        std::vector<Buyer> buyers{};
        /// Answers to fail, in order of arrival.
        std::vector<Failure> failures{};
        /// The one SMS code every code request takes: never printed nor logged.
        std::string smsCode = std::string(demo::smsCode);
        /// Receives one line per request answered ("POST /api/v1/checkout 200"), and one when a
        /// kind of record first reaches its bound, then after every 1000 it drops; bodies, and
        /// so tokens, are never part of it.
        std::function<void(const std::string&)> log{};

        /// How many connections are served at once; more wait, accepted, until one closes.
        int connections = 64;
        /// How long a request may take to arrive whole, from its first byte: a client that sends
        /// it slowly, or announces a body it never sends, is cut off and its connection closed.
        std::chrono::milliseconds readTimeout = std::chrono::seconds(5);
        /// How long a connection may wait for its first or next request before it is closed.
        std::chrono::milliseconds idleTimeout = std::chrono::seconds(2);
        /// The analytics events kept: the latest ones whose compact JSON text fits in this many
        /// bytes together.
        std::size_t keptEventBytes = std::size_t{16} << 20;
        /// The exchanges kept: the latest this many.
        std::size_t keptExchanges = 10'000;
        /// The checkouts kept: the latest this many, at least 1. A checkout dropped is no longer
        /// a purchase the server knows: its summary and payment answer "Unknown checkout token".
        std::size_t keptCheckouts = 1'000;
        /// The widgets answers kept: the latest this many.
        std::size_t keptWidgetsAnswers = 1'000;
        /// The payments kept: the latest this many.
        std::size_t keptPayments = 1'000;
    };

    /// A checkout the server has opened.
    struct Checkout {
        std::string checkoutToken{};
        /// The request's body as received (amount, customData, contact).
        nlohmann::json purchase{};
        /// The request's headers that name the kit's client, and the "Checkout-Token" it carries.
        std::map<std::string, std::string> headers{};
    };

    /// A widgets answer the server has sent: it opens no checkout, but its checkout token is the
    /// one the kit carries into the checkout that follows.
    struct WidgetsAnswer {
        std::string checkoutToken{};
        /// The session it brought, if any.
        std::optional<std::string> authToken{};
        /// The request's body as received (amount, customData, contact).
        nlohmann::json purchase{};
        /// As for `Checkout`.
        std::map<std::string, std::string> headers{};
    };

    /// A payment the server has taken from the checkout summary.
    struct Payment {
        /// The "Checkout-Token" it carried: the checkout it pays.
        std::string checkoutToken{};
        std::string paymentToken{};
        /// The request's body as received (paymentList, installmentId, deviceFingerprint), less
        /// the "password", which is never kept.
        nlohmann::json body{};
        bool withPassword = false;
    };

    /// Binds 127.0.0.1 and starts serving; the text says why when it cannot.
    static std::expected<std::unique_ptr<SandboxServer>, std::string> start(Options options);
    /// A program's whole life: starts serving, prints "listening 127.0.0.1:<port>" on stdout for
    /// scripts to read, and serves until SIGINT or SIGTERM. Call it before any thread starts.
    /// `program` names the program in its lines on stderr (the stop's only unless `quiet`).
    /// Answers the program's exit status: 0 once stopped, 1 when it cannot start.
    static int serveUntilStopped(Options options, const char* program, bool quiet);
    ~SandboxServer();

    SandboxServer(const SandboxServer&) = delete;
    SandboxServer& operator=(const SandboxServer&) = delete;

    int port() const;
    /// "http://127.0.0.1:<port>/api/v1/": the kit's sandbox address.
    std::string paymentURL() const;
    /// "http://127.0.0.1:<port>/v1/": the kit's collector address.
    std::string collectorURL() const;

    /// Stops serving and waits for the requests in progress. Idempotent.
    void stop();

    /// The checkouts opened so far, oldest first: the latest `Options::keptCheckouts`.
    std::vector<Checkout> checkouts() const;
    /// The widgets answers sent so far, oldest first: the latest `Options::keptWidgetsAnswers`.
    std::vector<WidgetsAnswer> widgetsAnswers() const;
    /// The payments taken so far, oldest first: the latest `Options::keptPayments`.
    std::vector<Payment> payments() const;
    /// The analytics events uploaded so far, in order of arrival: the latest that fit in
    /// `Options::keptEventBytes`.
    std::vector<nlohmann::json> events() const;
    /// The requests answered so far, in order: the latest `Options::keptExchanges`.
    std::vector<Exchange> exchanges() const;
    /// The buyer with this phone number (transport form) as the state holds it now.
    std::optional<Buyer> buyer(const std::string& phone) const;

    /// The demo buyer's seed record: the demo card stored, the device not trusted, no session.
    static Buyer demoBuyer();

    struct Impl;

private:
    explicit SandboxServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace tessaline::sandbox
