/*
 * Drives the main step of a payment flow against a fake server and checks what becomes of the
 * answer: the values stored, the step that follows, or an abort with the right error. SetUp
 * presents a sheet, which already records one navigator request, so a step followed afterwards
 * shows up as request number two. The tests set a checkout answer, call the handler through
 * runMain, and wait on the kit until a request, a finish or a status appears. A sheet gives one
 * result, so the tests with a table of cases move to a fresh sheet between them.
 */
#include <gtest/gtest.h>

#include "sdk/PaymentFlowFixture.hpp"

#include "flow/handlers/MainHandler.hpp"
#include "foundation/errors/InternalError.hpp"
#include "foundation/identifiers/DeviceIdentifier.hpp"
#include "foundation/identifiers/UserIdentifier.hpp"
#include "foundation/networking/APIError.hpp"
#include "sdk/ZembrioPayCore.hpp"
#include "ui/generated/Localization.hpp"

#include <tessaline/platform/Json.hpp>
#include <tessaline/platform/net/HTTPHeaderFields.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::flowtest {
namespace {

using platform::net::headerValue;
using testing::FakeServer;

// `payload` is spliced in as raw JSON, so it must be a complete JSON value, while `next` goes
// between quotes unescaped. Passing {"checkoutToken":"ct-1"} yields an object whose "payload" is
// that object and whose "next" is the default step, which the tests expect to arrive as
// Module::validation.
FakeServer::Answer checkout(const std::string& payload,
                            const std::string& next = "zembriopague://validation/phone") {
    return {.body = R"({"next":")" + next + R"(","payload":)" + payload + "}"};
}

// Making a sheet also replaces navigator_, so a test that still needs the earlier flow must copy
// that pointer before it calls makeSheet() again.
class MainHandlerTest : public PaymentFlowTest {
protected:
    void SetUp() override {
        sheet_ = makeSheet();
        present(sheet_);
        // The tests count from this recorded request. Being a fatal assertion in SetUp, it also
        // keeps the test body from running when the count is off.
        ASSERT_EQ(navigator_->requests.size(), 1u) << "the sheet asked for the main step";
    }

    // Returns an owning pointer, so whoever stores the result keeps the sheet's flow object alive.
    // The test of a released sheet has to clear such a hold.
    std::shared_ptr<Navigatable> asking() { return PaymentSheet::of(*sheet_).shared_from_this(); }
    /// The main step as the navigator routes it, asked by `from`.
    void runMain(std::shared_ptr<Navigatable> from) {
        // Injector and delegate are read from navigator_ at the time of the call, so this runs
        // with the flow of the sheet made last.
        MainHandler::shared().main(Step(Module::main), std::move(from), navigator_->injector(),
                                   navigator_->delegate());
    }
    // Covers the whole test so far, not just the latest run: after two runs the first request is
    // still at index 0 and the new one is at index 1.
    std::vector<FakeServer::RecordedRequest> checkoutRequests() {
        std::vector<FakeServer::RecordedRequest> found;
        for (auto& request : kit_.server().requests())
            if (request.path == "/checkout")
                found.push_back(std::move(request));
        return found;
    }
    /// The host closes the sheet, and a new one takes its place.
    void renewSheet() {
        // The dismissal runs to its end before the next sheet is presented on the same host.
        root_->dismiss(false);
        kit_.time().runUntilIdle();
        sheet_ = makeSheet();
        present(sheet_);
    }
    // Satisfied by `count` or more, so a test that needs an exact number has to check it
    // separately.
    bool waitForFinishes(std::size_t count) {
        return kit_.waitFor([&] { return host_->finishes.size() >= count; });
    }
    bool waitForSteps(std::size_t count) {
        return kit_.waitFor([&] { return navigator_->requests.size() >= count; });
    }
    const Persistence& defaults() const { return detail::FacadeAccess::core()->persistence(); }

    std::shared_ptr<PaymentViewController> sheet_;
};

// With "deviceTrusted" false the next step follows without a pause; the trusted case below has to
// wait for it.
TEST_F(MainHandlerTest, PostsThePurchaseKeepsTheAnswerAndShowsItsStepAtOnce) {
    kit_.server().on("POST", "checkout",
                     checkout(R"({"checkoutToken":"ct-9","userId":"u-7","deviceTrusted":false})"));
    runMain(asking());
    // Looked at before any waiting, while the request is still open. The same subview must be
    // visible again once the answer is in.
    EXPECT_TRUE(lastSubview(*sheet_).isHidden()) << "the loading view shows during the request";
    EXPECT_TRUE(MainHandler::shared().service());

    ASSERT_TRUE(waitForSteps(2));
    const auto requests = checkoutRequests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& sent = requests[0];
    EXPECT_EQ(sent.method, "POST");
    // Both sides are parsed, so key order and spacing in the body don't matter.
    EXPECT_EQ(platform::Json::parse(sent.body),
              platform::Json::parse(R"({"amount":1990,"customData":{"order":"A-17"}})"));
    EXPECT_EQ(headerValue(sent.headers, "Platform"), "iOS");
    EXPECT_EQ(headerValue(sent.headers, "SDK-Version"), "2.0.0");
    EXPECT_EQ(headerValue(sent.headers, "Marketplace-Id"), "marketplace-1");
    EXPECT_EQ(headerValue(sent.headers, "Device-Id"), DeviceIdentifier::shared().identifier());
    // No token has been stored yet, so the header must be absent rather than empty. The second run
    // further down sends the one stored here.
    EXPECT_EQ(headerValue(sent.headers, "Checkout-Token"), std::nullopt);

    EXPECT_EQ(defaults().get<std::string>(Persistence::checkoutToken), "ct-9");
    EXPECT_EQ(defaults().get<bool>(Persistence::deviceTrusted), false);
    // The user identifier is read from the persistence of UserIdentifier, not from defaults() like
    // the two values above.
    EXPECT_EQ(UserIdentifier::shared().persistence().get<std::optional<std::string>>(
                  Persistence::userIdentifier),
              std::optional<std::string>("u-7"));

    // Index 0 is the sheet's own request for the main step, so index 1 is the step named in the
    // answer.
    const auto& shown = navigator_->requests[1];
    EXPECT_EQ(shown.module, Module::validation);
    EXPECT_EQ(shown.from, nullptr) << "no asking screen";
    EXPECT_FALSE(shown.animated);
    EXPECT_FALSE(lastSubview(*sheet_).isHidden());
    EXPECT_EQ(status(*sheet_), "success");
    EXPECT_TRUE(host_->finishes.empty());

    // The next checkout carries the stored token.
    runMain(asking());
    // Three is the sheet's main request plus one followed step for each run. runMain calls the
    // handler directly and adds no navigator request of its own.
    ASSERT_TRUE(waitForSteps(3));
    EXPECT_EQ(headerValue(checkoutRequests().at(1).headers, "Checkout-Token"), "ct-9");
}

// The status is awaited first, then the clock is moved by hand: after 0.49 s there is still one
// request, and another 0.01 s makes 0.50 s and brings the second.
TEST_F(MainHandlerTest, ATrustedDeviceSeesItsStatusForHalfASecondFirst) {
    kit_.server().on("POST", "checkout",
                     checkout(R"({"checkoutToken":"ct-1","deviceTrusted":true})"));
    runMain(asking());
    const std::string trusted = "trusted " + Localization::initialLoadingDeviceTrustedBody();
    ASSERT_TRUE(kit_.waitFor([&] { return status(*sheet_) == trusted; }));
    EXPECT_EQ(defaults().get<bool>(Persistence::deviceTrusted), true);

    kit_.time().advance(0.49);
    EXPECT_EQ(navigator_->requests.size(), 1u);
    EXPECT_TRUE(lastSubview(*sheet_).isHidden());
    EXPECT_EQ(status(*sheet_), trusted);

    kit_.time().advance(0.01);
    ASSERT_EQ(navigator_->requests.size(), 2u);
    EXPECT_EQ(navigator_->requests[1].module, Module::validation);
    EXPECT_EQ(navigator_->requests[1].from, nullptr);
    EXPECT_FALSE(navigator_->requests[1].animated);
    EXPECT_FALSE(lastSubview(*sheet_).isHidden());
}

TEST_F(MainHandlerTest, AFailedStartAbortsTheFlowWithItsError) {
    struct Case {
        const char* name;
        FakeServer::Answer answer;
        std::function<bool(const ErrorPtr&)> expected;
    };
    // The first answer is written out because checkout() puts a "next" in whatever it builds. It
    // carries a token, so only the step is missing; the last case is the reverse, with a step but
    // no token.
    const Case cases[] = {
        {"no next step",
         {.body = R"({"payload":{"checkoutToken":"ct-1"}})"},
         [](const ErrorPtr& error) {
             auto internal = std::dynamic_pointer_cast<const InternalError>(error);
             return internal && internal->kind() == InternalError::Kind::noStep;
         }},
        {"server error", testing::FakeCollector::errorEnvelope(),
         [](const ErrorPtr& error) {
             return std::dynamic_pointer_cast<const APIError>(error) != nullptr;
         }},
        {"no checkout token", checkout(R"({"deviceTrusted":true})"),
         [](const ErrorPtr& error) { return error != nullptr; }},
    };
    // A running total, because host_->finishes keeps the results of earlier sheets: the second
    // case waits for two finishes and the third for three.
    std::size_t finishes = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (finishes > 0) // a sheet has one result: each case on a sheet of its own
            renewSheet();
        kit_.server().on("POST", "checkout", c.answer);
        runMain(asking());
        ASSERT_TRUE(waitForFinishes(++finishes));
        const auto& finish = host_->finishes.back();
        EXPECT_EQ(finish.controller, sheet_.get());
        EXPECT_EQ(finish.result.kind(), PaymentCompletionResult::Kind::failure);
        EXPECT_TRUE(c.expected(finish.result.error())) << finish.result.error()->description();
        EXPECT_EQ(status(*sheet_), "error");
        // renewSheet() brings a new navigator_, so the count starts again at the sheet's own main
        // request in each case.
        EXPECT_EQ(navigator_->requests.size(), 1u) << "no step is followed";
    }
}

// The handler accepts the sheet itself as asker and needs an injector that has the purchase.
// Otherwise it aborts before main() returns, which is why nothing is awaited in the loop.
TEST_F(MainHandlerTest, AMainStepNotAskedByTheSheetAbortsWithoutARequest) {
    auto screen = sheettest::ScreenCoordinator::make();
    auto withoutPurchase = std::make_shared<DependencyInjector>();
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Navigatable>()> from;
        std::function<std::shared_ptr<Injector>()> injector;
        std::function<bool(const ErrorPtr&)> expected;
    };
    auto missingContext = [](const ErrorPtr& error) {
        auto internal = std::dynamic_pointer_cast<const InternalError>(error);
        return internal && internal->kind() == InternalError::Kind::missingPresentationContext;
    };
    // A function rather than a value: navigator_ changes with renewSheet(), and the injector must
    // belong to the sheet of the case being run.
    auto sheetsInjector = [this] { return navigator_->injector(); };
    const Case cases[] = {
        {"no asking screen", [] { return nullptr; }, sheetsInjector, missingContext},
        {"a screen's coordinator", [&] { return screen; }, sheetsInjector, missingContext},
        {"an injector without the dependencies", [this] { return asking(); },
         [&] { return withoutPurchase; },
         [](const ErrorPtr& error) {
             return std::dynamic_pointer_cast<const InjectionError>(error) != nullptr;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied so that the exact count and index 0 below refer to this case alone.
        host_->finishes.clear();
        MainHandler::shared().main(Step(Module::main), c.from(), c.injector(),
                                   navigator_->delegate());
        ASSERT_EQ(host_->finishes.size(), 1u) << "at once";
        EXPECT_EQ(host_->finishes[0].result.kind(), PaymentCompletionResult::Kind::failure);
        EXPECT_TRUE(c.expected(host_->finishes[0].result.error()));
        // A sheet has one result: the next case runs on a sheet of its own.
        renewSheet();
    }

    // The only checkout the server ever sees is the one asked for properly afterwards.
    kit_.server().on("POST", "checkout", checkout(R"({"checkoutToken":"ct-1"})"));
    // The request count covers the whole test, so one checkout at the end shows that the three
    // refused cases sent none.
    runMain(asking());
    ASSERT_TRUE(waitForSteps(2));
    EXPECT_EQ(checkoutRequests().size(), 1u);
}

// The answer is still pending when the second sheet replaces navigator_, so a handler that looked
// up the current flow on arrival would send the step to the wrong one.
TEST_F(MainHandlerTest, TheFirstScreenGoesOnlyToTheSheetsOwnFlow) {
    kit_.server().on("POST", "checkout", checkout(R"({"checkoutToken":"ct-1"})"));
    runMain(asking());
    // A newer sheet is made meanwhile: this sheet keeps its flow.
    auto own = navigator_;
    // This sheet is made but not presented, so its navigator hasn't even a main request and must
    // stay completely empty.
    auto newer = makeSheet();
    ASSERT_NE(navigator_, own);

    ASSERT_TRUE(kit_.waitFor([&] { return status(*sheet_) == "success"; }));
    // Lets queued work run before the check that the newer flow got nothing.
    kit_.time().runUntilIdle();
    ASSERT_EQ(own->requests.size(), 2u) << "the first screen goes to this sheet's flow";
    EXPECT_EQ(own->requests[1].module, Module::validation);
    EXPECT_TRUE(navigator_->requests.empty()) << "the newer sheet's flow gets no step";
}

TEST_F(MainHandlerTest, AnAnswerAfterTheSheetIsGoneIsDropped) {
    kit_.server().on("POST", "checkout", checkout(R"({"checkoutToken":"ct-1"})"));
    runMain(asking());
    root_->dismiss(false);
    kit_.time().runUntilIdle();
    sheet_.reset();
    navigator_->requests.clear(); // the recorded asking screen was the last hold on the sheet

    // The stored token shows that the answer arrived and was handled without the sheet. Without
    // this wait, an empty request list could just mean that the answer was still on its way.
    ASSERT_TRUE(kit_.waitFor(
        [&] { return defaults().get<std::string>(Persistence::checkoutToken).has_value(); }));
    kit_.time().runUntilIdle();
    EXPECT_TRUE(navigator_->requests.empty()) << "no step of a released sheet is followed";
    EXPECT_TRUE(host_->finishes.empty());
}

} // namespace
} // namespace tessaline::flowtest
