#pragma once

// A sandbox server on 127.0.0.1 and a client that sends the kit's own requests in the kit's own
// wire form, with the headers the kit would carry. The answers are read with the kit's own
// decoders: what the kit cannot read is wrong, however plausible it looks.

#include <gtest/gtest.h>

#include <tessaline/sandbox/SandboxServer.hpp>

#include "foundation/networking/APIError.hpp"
#include "foundation/networking/APIResponse.hpp"
#include "foundation/networking/HTTPRequest.hpp"
#include "foundation/step/StepParser.hpp"

#include <tessaline/ParameterEnconder.hpp>

#include <tessaline/testing/TemporaryStores.hpp>

#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/Json.hpp>
#include <tessaline/platform/URL.hpp>
#include <tessaline/platform/net/URLRequest.hpp>

#include <httplib.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessaline::sandbox {

/// The headers the kit carries: the token its token handling holds, the purchase's checkout
/// token and the device.
struct KitHeaders {
    std::optional<std::string> authToken{};
    std::optional<std::string> checkoutToken{};
    std::optional<std::string> deviceId = "device-1";

    httplib::Headers headers() const {
        httplib::Headers headers;
        if (authToken)
            headers.emplace("Auth-Token", *authToken);
        if (checkoutToken)
            headers.emplace("Checkout-Token", *checkoutToken);
        if (deviceId)
            headers.emplace("Device-Id", *deviceId);
        return headers;
    }
};

// Public, so that the cases of a table can send through it.
class SandboxFixture : public ::testing::Test {
public:
    using Options = SandboxServer::Options;
    using Buyer = SandboxServer::Buyer;

    // The device identifier prints itself whenever a device description reads it.
    SandboxFixture() { platform::Console::beginCapture(); }
    ~SandboxFixture() override { platform::Console::endCapture(); }

    /// The server's log lines. The server may log a request after its client has the answer,
    /// so the lines live as long as the log, never on a test's stack.
    struct Logged {
        std::mutex mutex;
        std::vector<std::string> lines;

        /// The lines logged since the last take.
        std::vector<std::string> take() {
            std::lock_guard lock(mutex);
            return std::exchange(lines, {});
        }
    };
    static std::function<void(const std::string&)> logInto(std::shared_ptr<Logged> logged) {
        return [logged = std::move(logged)](const std::string& line) {
            std::lock_guard lock(logged->mutex);
            logged->lines.push_back(line);
        };
    }

    void start(Options options = {}) {
        auto started = SandboxServer::start(std::move(options));
        ASSERT_TRUE(started) << started.error();
        server_ = std::move(*started);
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    }

    /// The demo buyer, with a session "session-1" and, when asked, trusting "device-1".
    static Buyer signedInBuyer(bool trustsDevice = false) {
        auto buyer = SandboxServer::demoBuyer();
        buyer.serverTokens = {"session-1"};
        if (trustsDevice)
            buyer.trustedDevices = {"device-1"};
        return buyer;
    }

    httplib::Result post(const std::string& path, const std::string& body,
                         const httplib::Headers& headers = {}) {
        return client_->Post(path.c_str(), headers, body, "application/json");
    }

    /// Sends a request of the kit in the kit's own wire form (path, query and body as its
    /// encoder builds them), so that the server is held to what the kit sends.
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

    /// An empty envelope (and a failure) when the answer is not one the kit reads.
    template <class Payload>
    static APIResponse<Payload> decodedAnswer(const httplib::Result& result) {
        EXPECT_TRUE(result);
        if (!result)
            return {};
        EXPECT_EQ(result->status, 200) << result->body;
        auto json = platform::json::parse(result->body);
        auto envelope = json ? APIResponse<Payload>::decode(*json) : std::unexpected(json.error());
        EXPECT_TRUE(envelope) << result->body;
        return envelope.value_or(APIResponse<Payload>{});
    }

    /// The kit's reading of an error answer; none (and a failure) when it is none.
    static std::optional<APIError> errorAnswer(const httplib::Result& result, int status) {
        EXPECT_TRUE(result);
        if (!result)
            return std::nullopt;
        EXPECT_EQ(result->status, status) << result->body;
        auto json = platform::json::parse(result->body);
        EXPECT_TRUE(json) << result->body;
        if (!json)
            return std::nullopt;
        auto error = APIError::decode(*json);
        EXPECT_TRUE(error) << result->body;
        if (!error)
            return std::nullopt;
        EXPECT_FALSE(error->description().empty());
        return *error;
    }

    static void expectErrorEnvelope(const httplib::Result& result, int status) {
        errorAnswer(result, status);
    }

    /// The step a step text names, as the kit reads it.
    static Step parsedStep(const std::string& text) {
        auto url = platform::URL::parse(text);
        EXPECT_TRUE(url) << text;
        if (!url)
            return Step(Module::unknown);
        auto step = StepParser::parse(*url);
        EXPECT_TRUE(step) << text;
        return step.value_or(Step(Module::unknown));
    }

    static void expectStep(const std::optional<Step>& actual, const std::string& expected) {
        ASSERT_TRUE(actual) << "no next step, expected " << expected;
        const auto step = parsedStep(expected);
        EXPECT_EQ(actual->module, step.module) << StepParser::deParse(*actual);
        EXPECT_EQ(actual->endpoint.value_or(""), step.endpoint.value_or(""))
            << StepParser::deParse(*actual);
        EXPECT_EQ(actual->context, step.context) << StepParser::deParse(*actual);
    }

protected:
    // The device description of the kit's bodies reads the device identifier.
    tessaline::testing::TemporaryStores stores_;
    std::unique_ptr<SandboxServer> server_;
    std::unique_ptr<httplib::Client> client_;
};

} // namespace tessaline::sandbox
