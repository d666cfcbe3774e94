/*
 * Posts a purchase through MainService, has a scripted server answer it, and checks what ends up
 * in the stores, in the headers of the following request and in the caller's callbacks. The order
 * is make a service, post, then answer, because the callbacks run when the scripted answer is
 * delivered. Services made in one test share the fixture's client and stores, so what one service
 * keeps can be read through the next. The token is checked twice, once in the store and once as
 * the header a further request really carries.
 */
#include <gtest/gtest.h>

#include "support/ScreenTestSupport.hpp"

#include "flow/core/MainRequest.hpp"
#include "flow/core/MainService.hpp"
#include "foundation/errors/InternalError.hpp"
#include "foundation/identifiers/Auth.hpp"
#include "foundation/identifiers/UserIdentifier.hpp"

#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/VirtualTime.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::screentest {
namespace {

using Handler = MainService::AuthenticatedSuccessHandler<MainResponse>;

std::string answer(const std::string& payload) {
    return R"({"next":"zembriopague://validation/phone","payload":)" + payload + "}";
}

// The virtual time and the temporary stores are declared before the client, so they are built
// before it and destroyed after it.
class MainServiceTest : public ::testing::Test {
protected:
    // The caller holds the returned reference, so a test decides when the service goes by
    // resetting it.
    std::shared_ptr<MainService> makeService() {
        auto service = std::make_shared<MainService>(server_.client, defaultsStore(), purchase_);
        service->setDelegate(delegate_);
        return service;
    }

    /// Posts the purchase through the service.
    void post(MainService& service, Handler handler = Handler([](auto, auto, auto) {}),
              ViewModel::FailureHandler failure = nullptr) {
        // With the default handler the proceed callback is left uncalled, so the answer's step is
        // not passed on to the delegate.
        service.setup(MainRequest(purchase_.paymentRequest), std::move(handler),
                      std::move(failure));
    }

    std::optional<std::string> storedCheckoutToken() const {
        return defaultsStore().get<std::string>(Persistence::checkoutToken);
    }
    std::optional<bool> storedDeviceTrusted() const {
        return defaultsStore().get<bool>(Persistence::deviceTrusted);
    }
    /// None when nothing is stored; a stored absent identifier reads as an empty optional.
    std::optional<std::optional<std::string>> storedUserId() const {
        // Read from UserIdentifier's own persistence, not from the defaults store that holds the
        // token and the trust flag.
        return UserIdentifier::shared().persistence().get<std::optional<std::string>>(
            Persistence::userIdentifier);
    }
    /// The "Checkout-Token" the client sends with its next request.
    std::optional<std::string> checkoutHeaderSentNext() {
        // The count before the post is the zero-based index of the request about to be sent: after
        // one earlier request it is 1, and header(1, ...) reads the second.
        const auto index = server_.session->requests().size();
        post(*makeService());
        // The probe gets an answer too, so that a later answer in the same test reaches the
        // request it is meant for.
        server_.answer(R"({"payload":{}})");
        return server_.header(index, "Checkout-Token");
    }

    testing::VirtualTime time_;
    testing::TemporaryStores stores_;
    ScriptedClient server_;
    PaymentContext purchase_ = purchase("user-1");
    std::shared_ptr<RecordingViewModelDelegate> delegate_ =
        std::make_shared<RecordingViewModelDelegate>();
};

// The stores are read inside the handler, which proves that the values were written before the
// caller was told and not merely by the end of the test.
TEST_F(MainServiceTest, KeepsTheCheckoutFactsBeforeTheCallerHearsOfTheAnswer) {
    auto service = makeService();
    bool handled = false;
    post(*service, Handler([&](MainResponse payload, std::optional<Step> next,
                               std::function<void()> proceed) {
        handled = true;
        EXPECT_EQ(payload.checkoutToken, "ct-1");
        // A failed assertion leaves only the lambda, with proceed uncalled; the check of the
        // delegate's modules below then fails as well.
        ASSERT_TRUE(next);
        EXPECT_EQ(next->module, Module::validation);
        EXPECT_EQ(storedCheckoutToken(), "ct-1");
        EXPECT_EQ(storedDeviceTrusted(), true);
        EXPECT_EQ(storedUserId(), std::optional<std::string>("u-1"));
        EXPECT_TRUE(delegate_->steps.empty()) << "the caller decides when to move on";
        proceed();
    }));
    server_.answer(answer(R"({"checkoutToken":"ct-1","deviceTrusted":true,"userId":"u-1"})"));

    // Without this flag a handler that never ran would skip all the expectations inside it
    // unnoticed.
    ASSERT_TRUE(handled);
    EXPECT_EQ(delegate_->modules(), std::vector<Module>{Module::validation});
    // Nothing was stored when the first request left, so it carried no token; the probe that
    // follows carries the one just received.
    EXPECT_EQ(server_.header(0, "Checkout-Token"), std::nullopt);
    EXPECT_EQ(checkoutHeaderSentNext(), "ct-1");
}

// A key that is missing and a key that is null count the same: the trust flag becomes false and
// the user identifier is written as absent.
TEST_F(MainServiceTest, MissingFactsAreStoredAsFalseAndAbsent) {
    struct Case {
        const char* payload;
        bool deviceTrusted;
        std::optional<std::string> userId;
    };
    const Case cases[] = {
        {R"({"checkoutToken":"c"})", false, std::nullopt},
        {R"({"checkoutToken":"c","deviceTrusted":false,"userId":null})", false, std::nullopt},
        {R"({"checkoutToken":"c","deviceTrusted":null,"userId":"u-2"})", false, "u-2"},
        {R"({"checkoutToken":"c","deviceTrusted":true})", true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        // What an earlier answer left must not survive.
        UserIdentifier::shared().persistence().write(
            std::optional<std::string>("old"), Persistence::userIdentifier, StorageExpiry::never());
        // Seeds the opposite of the expected flag, so a service that wrote nothing would fail: the
        // last case expects true and starts from false.
        defaultsStore().write(!c.deviceTrusted, Persistence::deviceTrusted, StorageExpiry::never());
        auto service = makeService();
        post(*service);
        server_.answer(answer(c.payload));
        EXPECT_EQ(storedDeviceTrusted(), c.deviceTrusted);
        // The extra optional layer tells "absent was stored" from "nothing is stored". For the
        // first case the expected value is a filled outer optional around an empty one, which
        // differs from a plain nullopt.
        EXPECT_EQ(storedUserId(), std::make_optional(c.userId)) << "stored, absent included";
    }
}

TEST_F(MainServiceTest, ASecondCheckoutReplacesTheTokenAndTheHeader) {
    auto first = makeService();
    post(*first);
    server_.answer(answer(R"({"checkoutToken":"ct-1"})"));
    auto second = makeService();
    post(*second);
    server_.answer(answer(R"({"checkoutToken":"ct-2"})"));

    EXPECT_EQ(storedCheckoutToken(), "ct-2");
    EXPECT_EQ(checkoutHeaderSentNext(), "ct-2");
}

// The caller's handler and the user identifier do not depend on the service being alive, while the
// checkout token, the trust flag and the header do.
TEST_F(MainServiceTest, AServiceReleasedBeforeTheAnswerOnlyKeepsTheUserIdentifier) {
    auto service = makeService();
    bool handled = false;
    post(*service, Handler([&](MainResponse, std::optional<Step>, std::function<void()>) {
        handled = true;
    }));
    // Drops the test's reference while the request is still waiting for its answer.
    service.reset();
    server_.answer(answer(R"({"checkoutToken":"ct-1","deviceTrusted":true,"userId":"u-1"})"));

    EXPECT_TRUE(handled) << "the caller still hears of the answer";
    EXPECT_EQ(storedUserId(), std::optional<std::string>("u-1"));
    EXPECT_EQ(storedCheckoutToken(), std::nullopt);
    EXPECT_EQ(storedDeviceTrusted(), std::nullopt);
    EXPECT_EQ(checkoutHeaderSentNext(), std::nullopt);
}

TEST_F(MainServiceTest, AnAnswerWithoutACheckoutTokenFailsAndKeepsNothing) {
    // A checkout token that cannot travel as a header value counts as none.
    const struct {
        const char* name;
        // The raw literals hand their escapes to the JSON as written, so \r\n turns into a real CR
        // and LF only when the answer is decoded.
        const char* checkoutToken; // a JSON value, or none for a missing key
    } cases[] = {
        {"missing", nullptr},
        {"CR LF", R"("ct-2\r\nX-Injected: 1")"},
        {"NUL", R"("ct-2\u0000")"},
        {"escape", R"("ct-2\u001b[0m")"},
    };
    // An earlier sign-in is put in the store and in the client's headers, so the checks below
    // notice both a replaced token and a cleared one.
    const Auth stored{.userIdentifier = "user-1", .authToken = "at-1"};
    defaultsStore().write(stored, Persistence::authentication, StorageExpiry::never());
    server_.client->httpClient().add(std::string(APIClient::authorization), "at-1");

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto service = makeService();
        bool handled = false;
        std::vector<std::string> failures;
        const Handler succeed(
            [&](MainResponse, std::optional<Step>, std::function<void()>) { handled = true; });
        post(*service, succeed, [&](ErrorPtr error) {
            const auto* internal = dynamic_cast<const InternalError*>(error.get());
            failures.push_back(internal ? internal->description() : "other");
        });
        // The object stays open here so that the token can be appended, and is closed when the
        // answer is sent. For "missing" it closes right after the userId.
        std::string payload = R"({"authToken":"at-2","deviceTrusted":true,"userId":"u-1")";
        if (c.checkoutToken)
            payload += std::string(R"(,"checkoutToken":)") + c.checkoutToken;
        server_.answer(answer(payload + "}"));

        EXPECT_FALSE(handled);
        EXPECT_EQ(failures, std::vector<std::string>{"missingPayload"});
        EXPECT_TRUE(delegate_->steps.empty());
        // An empty outer optional means that nothing was written, not even an absent identifier.
        EXPECT_EQ(storedUserId(), std::nullopt);
        EXPECT_EQ(storedDeviceTrusted(), std::nullopt);
        EXPECT_EQ(storedCheckoutToken(), std::nullopt);
        EXPECT_EQ(defaultsStore().get<Auth>(Persistence::authentication), stored)
            << "the server token of an unusable answer is neither stored nor cleared";
        // Taken before the probe is sent, so that the Auth-Token is read from the same request as
        // the Checkout-Token.
        const auto next = server_.session->requests().size();
        EXPECT_EQ(checkoutHeaderSentNext(), std::nullopt);
        EXPECT_EQ(server_.header(next, "Auth-Token"), "at-1");
    }
}

} // namespace
} // namespace tessaline::screentest
