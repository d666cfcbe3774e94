#pragma once

// The server's state and answers, shared by the files that build them.

#include "tessaline/sandbox/SandboxServer.hpp"

#include <tessaline/testing/LoopbackServer.hpp>

#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace tessaline::sandbox {

namespace wire {

using Json = nlohmann::json;
using Context = std::vector<std::pair<std::string, std::string>>;

/// An answer before it is sent.
struct Reply {
    int status = 200;
    Json body;
};

/// The answer envelope: the payload and, when there is one, the next step.
Reply answer(Json payload, std::optional<std::string> next = std::nullopt);
/// The error envelope, with the step the flow goes to when there is one.
Reply refusal(int status, const std::string& description,
              std::optional<std::string> next = std::nullopt);
/// "zembriopague://<where>", the context as its query.
std::string step(std::string_view where, const Context& context = {});
/// A query value: everything but the unreserved characters is percent-coded.
std::string percentEncoded(std::string_view text);
/// "R$ 1.234,56".
std::string moneyText(std::uint64_t cents);

std::string summaryStep();
/// The phone entry in sign-in mode.
std::string signInStep();
/// 400: the request is not one the kit sends.
Reply malformed(const std::string& problem);
/// 401, leading to the phone entry in sign-in mode.
Reply signInRequired();

} // namespace wire

/// A request as the answers read it.
struct Call {
    const httplib::Request& request;
    /// The body of a POST; null for a GET.
    wire::Json body;
    std::vector<std::pair<std::string, std::string>> query;
    std::optional<std::string> authToken;
    std::optional<std::string> checkoutToken;
    std::optional<std::string> deviceId;
};

namespace wire {
/// The first value of a query parameter.
std::optional<std::string> queryValue(const Call& call, std::string_view name);
} // namespace wire

struct SandboxServer::Impl {
    using Reply = wire::Reply;
    using Json = wire::Json;

    enum class ResetStage { none, cpf, code, password };

    /// A checkout opened by a purchase request.
    struct Purchase {
        std::uint64_t amount = 0;
        /// The buyer who last used it.
        std::optional<std::string> buyer;
        bool paid = false;
    };

    Options options;
    testing::LoopbackServer server;
    std::thread listener;
    std::once_flag stopped;
    int port = -1;

    // Every member below is guarded by `mutex`; the answers run with it held.
    mutable std::mutex mutex;
    /// The latest records, each within its bound of `options`.
    std::deque<Checkout> checkouts;
    std::deque<WidgetsAnswer> widgetsAnswers;
    std::deque<Payment> payments;
    /// Every one so far, kept or not: their tokens count on.
    std::uint64_t checkoutsOpened = 0;
    std::uint64_t widgetsAnswersSent = 0;
    std::uint64_t paymentsTaken = 0;
    /// An event and the bytes of its compact text.
    struct KeptEvent {
        Json event;
        std::size_t bytes = 0;
    };
    /// The latest events, and their bytes together.
    std::deque<KeptEvent> events;
    std::size_t eventBytes = 0;
    /// The latest exchanges.
    std::deque<Exchange> exchanges;
    /// What a bounded kind of record has dropped, and how many of those the log has told.
    struct Drops {
        std::uint64_t dropped = 0;
        std::uint64_t told = 0;
    };
    Drops droppedEvents;
    Drops droppedExchanges;
    Drops droppedCheckouts;
    Drops droppedWidgetsAnswers;
    Drops droppedPayments;

    std::map<std::string, Buyer> buyers;
    /// Server token -> the phone of its buyer.
    std::map<std::string, std::string> sessions;
    /// Phone -> the identifier the kit keeps for analytics.
    std::map<std::string, std::string> userIds;
    std::map<std::string, ResetStage> resets;
    std::map<std::string, Purchase> purchases;
    std::vector<Failure> failures;
    std::mt19937_64 random{std::random_device{}()};
    std::uint64_t tokensGiven = 0;
    std::uint64_t cardsAdded = 0;

    /// Takes the seed; the text says what is wrong with it.
    std::optional<std::string> seed();
    void install();
    Reply dispatch(const httplib::Request& request);

    /// Keep a record, dropping the oldest beyond the bounds of `options`.
    void keep(Json event);
    void keep(Exchange exchange);
    /// A checkout dropped takes its purchase along.
    void keep(Checkout checkout);
    void keep(WidgetsAnswer answer);
    void keep(Payment payment);
    /// What the log has yet to tell of the records dropped, as one line: a kind's first drop,
    /// then each further thousand it drops; empty when there is nothing to tell. The caller
    /// holds the mutex.
    std::string takeDroppedLine();
    /// Logs the line unless it is empty; without the mutex, since the log may take its time.
    void logDropped(const std::string& line) const;

    // State.
    Buyer* signedIn(const Call& call);
    /// The buyer who lets the purchase's contact email sign them in, if any.
    Buyer* recognisedByContact(const Call& call);
    bool trusts(const Buyer& buyer, const Call& call) const;
    std::string issueToken(Buyer& buyer);
    void revoke(const std::string& token);
    void addBuyer(Buyer buyer);
    const std::string& userId(const Buyer& buyer) const;
    bool isRightCode(const std::string& code) const;

    // The answers, one per route.
    Reply purchase(const Call& call);
    Reply widgets(const Call& call);
    Reply summary(const Call& call);
    Reply userInfo(const Call& call);
    Reply payment(const Call& call);
    Reply offer(const Call& call);
    Reply track(const Call& call);
    Reply phoneLookup(const Call& call);
    Reply resendSignUpCode(const Call& call);
    Reply welcomeCode(const Call& call);
    Reply signIn(const Call& call);
    Reply validateWelcome(const Call& call);
    Reply signUp(const Call& call);
    Reply trustDevice(const Call& call);
    Reply listCards(const Call& call);
    Reply addCard(const Call& call);
    Reply startReset(const Call& call);
    Reply verifyReset(const Call& call);
    Reply resetCode(const Call& call);
    Reply resetPassword(const Call& call);
    Reply logout(const Call& call);

private:
    Reply signUpPhone(const Call& call, const Json& form);
    Reply signUpPassword(const Call& call, const Json& form);
    Reply signUpProfile(const Call& call, const Json& form);
    /// The step after a code: the trust screen on a device the buyer does not trust.
    std::string afterCode(const Buyer& buyer, const Call& call) const;
    Purchase* checkoutOf(const Call& call);
};

} // namespace tessaline::sandbox
