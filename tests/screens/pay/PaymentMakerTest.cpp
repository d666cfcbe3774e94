/*
 * Tests how a payment is submitted and what its answer turns into, without a screen or navigator.
 * A submission goes out through a scripted client, and the result comes back through one of two
 * callbacks, which pay() collects in an Outcome: a next step with an action, or an error. The
 * checkout token lives in two places, the store and the client's header; a good answer empties the
 * store but leaves the header. Moving on is up to the caller, so the delegate hears of the step
 * when the action is called.
 */
#include <gtest/gtest.h>

#include "support/JsonFields.hpp"
#include "support/ScreenTestSupport.hpp"

#include "foundation/errors/InternalError.hpp"
#include "foundation/networking/APIError.hpp"
#include "foundation/step/StepContextualizable.hpp"
#include "screens/pay/PaymentMaker.hpp"

#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/VirtualTime.hpp>

#include <tessaline/platform/Json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::screentest {
namespace {

/// Three installments of the purchase on card "c-7".
PaymentInfo payment(std::optional<std::int64_t> revenue) {
    // The id 33 and the count 3 differ, so a request that sent the wrong one would show. Revenue
    // may be none, which decides whether the paymentInfo JSON has that key.
    return PaymentInfo{
        .paymentList = {PaymentMethod::create("c-7", 1990)},
        .installment = Installment{.identifier = 33, .text = "3x 6,63", .number = 3,
                                   .selected = true},
        .revenue = revenue,
    };
}

/// What one payment came to: the step and its action, or the failure.
struct Outcome {
    // Counted because step and proceed keep just the latest success and would hide a repeated one.
    int successes = 0;
    std::optional<Step> step;
    std::function<void()> proceed;
    std::vector<ErrorPtr> failures;
};

// Gives none unless there is exactly one failure and it is an InternalError, so comparing with a
// kind also catches a failure reported twice.
std::optional<InternalError::Kind> internalKind(const std::vector<ErrorPtr>& failures) {
    if (failures.size() != 1)
        return std::nullopt;
    const auto* internal = dynamic_cast<const InternalError*>(failures[0].get());
    return internal ? std::optional(internal->kind()) : std::nullopt;
}

class PaymentMakerTest : public ::testing::Test {
protected:
    void SetUp() override {
        viewModel_->setDelegate(delegate_);
        // The token goes into the store and, separately, into the client's header. The looped test
        // calls SetUp() again to put it back after a good answer has removed it.
        store_.write(std::string("ct-1"), Persistence::checkoutToken, StorageExpiry::never());
        server_.client->httpClient().add("Checkout-Token", "ct-1");
    }

    std::shared_ptr<PaymentMaker> makeViewModel() {
        return std::make_shared<PaymentMaker>(Step(Module::finalize), server_.client, store_,
                                              purchase("user-1"));
    }
    void pay(PaymentMaker& viewModel, PaymentInfo info, std::optional<std::string> password,
             Outcome& outcome) {
        // The callbacks keep a reference to outcome, so it must live until the answer has come.
        viewModel.submit(
            std::move(info), std::move(password),
            [&outcome](Step next, std::function<void()> proceed) {
                ++outcome.successes;
                outcome.step = std::move(next);
                outcome.proceed = std::move(proceed);
            },
            [&outcome](ErrorPtr error) { outcome.failures.push_back(std::move(error)); });
    }
    std::optional<std::string> storedToken() const {
        return store_.get<std::string>(Persistence::checkoutToken);
    }
    platform::Json sentBody(std::size_t index) const {
        const auto body = server_.session->requests().at(index).httpBody;
        return body ? platform::Json::parse(*body) : platform::Json();
    }

    testing::VirtualTime time_;
    testing::TemporaryStores stores_;
    ScriptedClient server_;
    Persistence store_ = defaultsStore();
    std::shared_ptr<RecordingViewModelDelegate> delegate_ =
        std::make_shared<RecordingViewModelDelegate>();
    // Has to stay below server_ and store_: members are initialised in the order of their
    // declaration, and makeViewModel() uses both.
    std::shared_ptr<PaymentMaker> viewModel_ = makeViewModel();
};

// A missing step is reported before a missing payload, as {} shows. A payload without a token is
// no failure: the step then carries the payment itself as paymentInfo and keeps its old
// paymentData. An absent revenue is left out of that JSON, not written as null.
TEST_F(PaymentMakerTest, TheAnswerBecomesTheNextStepWithTheTokenOrThePaymentAsItsRulesSay) {
    const std::string kNext = R"("next":"zembriopague://finish?paymentData=old&next=zembriopague%3A%2F%2Fcard")";
    struct Case {
        const char* name;
        std::string answer;
        std::optional<std::int64_t> revenue;
        std::optional<InternalError::Kind> failure;
        /// The context added to the answer's step: "paymentData", or "paymentInfo" (JSON).
        std::optional<std::string> paymentData;
        std::optional<std::string> paymentInfo;
    };
    const Case cases[] = {
        {"no next step", R"({"payload":{"payment":"tok-1"}})", 1890, InternalError::Kind::noStep,
         std::nullopt, std::nullopt},
        {"neither step nor payload", "{}", 1890, InternalError::Kind::noStep, std::nullopt,
         std::nullopt},
        {"no payload", "{" + kNext + "}", 1890, InternalError::Kind::missingPayload, std::nullopt,
         std::nullopt},
        {"a token", "{" + kNext + R"(,"payload":{"payment":"tok-1"}})", 1890, std::nullopt,
         "tok-1", std::nullopt},
        {"no token", "{" + kNext + R"(,"payload":{}})", 1890, std::nullopt, std::nullopt,
         R"({"paymentList":[{"userPaymentMethodId":"c-7","amount":1990}],)"
         R"("installment":{"id":33,"text":"3x 6,63","selected":true,"numberOfInstallments":3},)"
         R"("revenue":1890})"},
        {"a null token and no revenue", "{" + kNext + R"(,"payload":{"payment":null}})",
         std::nullopt, std::nullopt, std::nullopt,
         R"({"paymentList":[{"userPaymentMethodId":"c-7","amount":1990}],)"
         R"("installment":{"id":33,"text":"3x 6,63","selected":true,"numberOfInstallments":3}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Outcome outcome;
        pay(*viewModel_, payment(c.revenue), std::nullopt, outcome);
        server_.answer(c.answer);

        if (c.failure) {
            EXPECT_EQ(internalKind(outcome.failures), c.failure);
            EXPECT_EQ(outcome.successes, 0);
            EXPECT_EQ(storedToken(), "ct-1") << "a failed payment keeps the checkout token";
            continue;
        }
        EXPECT_TRUE(outcome.failures.empty());
        ASSERT_EQ(outcome.successes, 1);
        EXPECT_EQ(outcome.step->module, Module::finish);
        // A copy, since operator[] adds a missing key and would change the outcome. For the same
        // reason the absence of paymentInfo is checked with count().
        auto context = outcome.step->context;
        EXPECT_EQ(context["next"], "zembriopague://card") << "the server's context stays";
        if (c.paymentData) {
            EXPECT_EQ(context["paymentData"], *c.paymentData) << "the new token replaces the old";
            EXPECT_EQ(context.count("paymentInfo"), 0u);
        } else {
            EXPECT_EQ(context["paymentData"], "old");
            EXPECT_EQ(platform::Json::parse(context["paymentInfo"]),
                      platform::Json::parse(*c.paymentInfo))
                << context["paymentInfo"];
        }
        EXPECT_EQ(storedToken(), std::nullopt) << "a good answer spends the checkout token";
        EXPECT_TRUE(delegate_->steps.empty()) << "the screen decides when to go on";
    }
}

// The 422 reply arrives as an APIError with the server's description; the next step in its body
// does not turn it into a success.
TEST_F(PaymentMakerTest, ServerAndTransportFailuresArriveUnchangedAndKeepTheCheckoutToken) {
    Outcome outcome;
    pay(*viewModel_, payment(std::nullopt), std::nullopt, outcome);
    server_.answer(R"({"message":{"description":"Cartão recusado"},"next":"zembriopague://card/list"})",
                   422);
    ASSERT_EQ(outcome.failures.size(), 1u);
    const auto* api = dynamic_cast<const APIError*>(outcome.failures[0].get());
    ASSERT_TRUE(api);
    EXPECT_EQ(api->description(), "Cartão recusado");
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(storedToken(), "ct-1");

    // Without a failure handler the failure is dropped, and nothing else happens.
    viewModel_->submit(payment(std::nullopt), std::nullopt, [](Step, std::function<void()>) {
        ADD_FAILURE() << "no success";
    });
    // The empty object has no next step, which is the noStep failure of the table above, so the
    // success callback must stay silent.
    server_.answer("{}");
    EXPECT_EQ(storedToken(), "ct-1");
}

// Neither request is answered, so both are in flight at once and are told apart by their index.
// Without a password the key is missing altogether, not empty.
TEST_F(PaymentMakerTest, APaymentPostsItsMethodsAndOptionAndThePasswordOnlyWhenGiven) {
    Outcome outcome;
    pay(*viewModel_, payment(1890), std::nullopt, outcome);
    pay(*viewModel_, payment(1890), "1234", outcome);
    ASSERT_EQ(server_.session->requests().size(), 2u);

    const auto plain = sentBody(0);
    EXPECT_EQ(testsupport::field(plain, {"paymentList"}),
              platform::Json::parse(R"([{"userPaymentMethodId":"c-7","amount":1990}])"));
    EXPECT_EQ(testsupport::field(plain, {"installmentId"}), 33);
    EXPECT_TRUE(testsupport::field(plain, {"deviceFingerprint"}).is_object());
    EXPECT_FALSE(plain.contains("password"));
    EXPECT_EQ(sentBody(1)["password"], "1234");
}

// The store is emptied when the answer arrives, before proceed() is called; proceed() then passes
// the step to the delegate. The header was set on the client by SetUp(), and emptying the store
// does not touch it.
TEST_F(PaymentMakerTest, AGoodAnswerSpendsTheStoredTokenButTheHeaderStaysAndTheActionGoesOn) {
    Outcome outcome;
    pay(*viewModel_, payment(1890), std::nullopt, outcome);
    server_.answer(R"({"next":"zembriopague://finish","payload":{"payment":"tok-1"}})");
    ASSERT_TRUE(outcome.proceed);
    EXPECT_EQ(storedToken(), std::nullopt);

    outcome.proceed();
    ASSERT_EQ(delegate_->steps.size(), 1u);
    EXPECT_EQ(delegate_->steps[0].module, Module::finish);
    EXPECT_EQ(delegate_->steps[0].context, (StepContext{{"paymentData", "tok-1"}}));

    // The next request still carries the checkout header.
    pay(*viewModel_, payment(1890), std::nullopt, outcome);
    EXPECT_EQ(server_.header(1, "Checkout-Token"), "ct-1");
}

// With the view model gone the success callback still runs, but tok-1 is not put into the step and
// the stored token stays. A caller can't take a success as proof that the step carries the new
// token.
TEST_F(PaymentMakerTest, AnAnswerAfterTheViewModelIsGoneKeepsTheTokenAndTheServersStep) {
    Outcome outcome;
    pay(*viewModel_, payment(1890), std::nullopt, outcome);
    std::weak_ptr<PaymentMaker> weak = viewModel_;
    viewModel_.reset();
    ASSERT_TRUE(weak.expired()) << "a payment in flight does not hold its view model";

    server_.answer(
        R"({"next":"zembriopague://finish?paymentData=old","payload":{"payment":"tok-1"}})");
    ASSERT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.step->context, (StepContext{{"paymentData", "old"}}));
    EXPECT_EQ(storedToken(), "ct-1");

    // The action must remain callable without its view model; it then does nothing.
    outcome.proceed();
    EXPECT_TRUE(delegate_->steps.empty()) << "no screen left to go on from";
    EXPECT_EQ(outcome.successes, 1);
}

} // namespace
} // namespace tessaline::screentest
