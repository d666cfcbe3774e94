#pragma once

#include <nlohmann/json.hpp>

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
    /// The checkout ends the flow in an abort step instead of opening the checkout summary.
    struct Abort {
        /// Shown to the buyer when set.
        std::optional<std::string> message{};
    };

    struct Options {
        /// 0 lets the system choose.
        int port = 0;
        /// The answer to the offer request.
        std::string offerText = "Pague em até 12x sem juros";
        std::optional<Abort> abort{};
        /// Receives one line per request answered ("POST /api/v1/checkout 200"); bodies, and so
        /// tokens, are never part of it.
        std::function<void(const std::string&)> log{};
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

    /// Every checkout opened so far, oldest first.
    std::vector<Checkout> checkouts() const;
    /// Every widgets answer sent so far, oldest first.
    std::vector<WidgetsAnswer> widgetsAnswers() const;
    /// Every payment taken so far, oldest first.
    std::vector<Payment> payments() const;
    /// Every analytics event uploaded so far, in order of arrival.
    std::vector<nlohmann::json> events() const;

    struct Impl;

private:
    explicit SandboxServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace tessaline::sandbox
