// Answers cut off on the way, as a dropped connection leaves them, against the fake payment
// server: what the buyer, the host and the log are told names the answer that could not be read
// and never quotes any part of it.

#include <gtest/gtest.h>

#include "sdk/PaymentFlowFixture.hpp"

#include "foundation/step/StepParser.hpp"
#include "screens/pay/OneClickView.hpp"

#include <tessaline/Tessaline.hpp>
#include <tessaline/testing/KitEnvironment.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/Json.hpp>
#include <tessaline/platform/ui/Application.hpp>

#include <memory>
#include <string>
#include <vector>

namespace tessaline::e2e {
namespace {

using flowtest::RecordingHost;
using testing::FakeServer;

// The two tests drive a started kit through a purchase of 1990 and cut a different answer each:
// the payment's, whose error reaches the buyer as an alert, or the checkout's, whose error reaches
// the host as a failed result. Each test registers its answers, presents the sheet and moves the
// kit's clock by hand until the error shows. It then compares the whole message and searches that
// text and the captured console for the secret values.
constexpr const char* kToken = "tok-51c7e0a9d2";
constexpr const char* kCard = "c-8f3a61";

/// The one-click step a purchase answer leads to: a half-second countdown paying with `kCard`.
std::string oneClickStep() {
    return StepParser::deParse(Step(
        Module::finalize, "oneclick",
        {{"timeout", "500"},
         {"errorNext", "zembriopague://card/list"},
         {"loadingText", "Pagando em instantes"},
         {"cancelText", "Cancelando"},
         {"paymentList",
          std::string(R"([{"userPaymentMethodId":")") + kCard + R"(","amount":1990}])"},
         {"installment", R"({"id":33,"text":"3x","numberOfInstallments":3,"selected":true})"}}));
}

// The step travels as a JSON string inside the answer, so dumping a JSON object takes care of
// escaping any quotes it holds.
std::string purchaseAnswer() {
    return platform::json::dump(
        platform::Json{{"next", oneClickStep()}, {"payload", {{"checkoutToken", "ct-1"}}}});
}

class CutAnswerEndToEndTest : public ::testing::Test {
protected:
    CutAnswerEndToEndTest() {
        kit_.server().on("GET", "offer", FakeServer::Answer{.body = "null"});
    }

    // Call this after registering the checkout answer, because presenting the sheet is what sets
    // off that request.
    void presentSheet() {
        platform::ui::Application::shared().setRootViewController(root_);
        kit_.start();
        ZembrioPay::setupPayment(std::make_shared<PaymentRequest>(1990), host_);
        root_->present(PaymentViewController::create(), false);
    }
    /// Neither the texts nor any log line hold `secret`.
    static void expectNothingOf(const std::string& secret, const std::vector<std::string>& texts) {
        for (const auto& text : texts)
            EXPECT_EQ(text.find(secret), std::string::npos) << text;
        // This reads what has been captured up to now, so call it only after the error has been
        // reported.
        const auto console = platform::Console::captured();
        EXPECT_EQ(console.find(secret), std::string::npos) << console;
    }

    // Members are built in declaration order and destroyed in reverse, so the kit exists before
    // the controller, host and driver and outlives them.
    testing::KitEnvironment kit_;
    std::shared_ptr<platform::ui::ViewController> root_ = platform::ui::ViewController::create();
    std::shared_ptr<RecordingHost> host_ = std::make_shared<RecordingHost>();
    testing::UIDriver driver_;
};

TEST_F(CutAnswerEndToEndTest, APaymentAnswerCutAfterItsTokenShowsNoPartOfTheToken) {
    // Set before the sheet opens, so the console search also covers debug lines from the whole
    // flow.
    ZembrioPay::setLogLevel(ZembrioPayLogger::Level::debug);
    kit_.server().on("POST", "checkout", FakeServer::Answer{.body = purchaseAnswer()});
    // The body stops right after the token, without a closing quote, so the token is the very text
    // next to the point where parsing fails.
    const std::string cut =
        std::string(R"({"next":"zembriopague://finish","payload":{"payment":")") + kToken;
    kit_.server().on("POST", "payment", FakeServer::Answer{.body = cut});
    presentSheet();
    // The sheet slides up, the one-click screen counts down and pays.
    ASSERT_TRUE(kit_.waitFor([&] {
        kit_.time().advance(0.1);
        return driver_.visibleAlert() != nullptr;
    })) << driver_.dump();
    ASSERT_TRUE(driver_.find<OneClickView>()) << "the one-click screen shows the alert";

    const std::string alert = driver_.visibleAlert()->message().value_or("");
    // The prefix is 54 bytes and the token 14, so the message ends with "after byte 68".
    EXPECT_EQ(alert, "The answer to POST /payment could not be read: dataCorrupted: The given data "
                     "was not valid JSON: it is cut off after byte " +
                         std::to_string(cut.size()) + ".");
    expectNothingOf(kToken, {alert, driver_.dump()});
    // Dropping "tok-" leaves "51c7e0a9d2", which also catches a text that quotes the token without
    // its prefix.
    expectNothingOf(std::string(kToken).substr(4), {alert, driver_.dump()});
}

TEST_F(CutAnswerEndToEndTest, APurchaseAnswerCutInItsStepFailsForTheHostWithoutQuotingIt) {
    ZembrioPay::setLogLevel(ZembrioPayLogger::Level::debug);
    const std::string whole = purchaseAnswer();
    // In the payment list the card id comes just before "amount", so the cut keeps the id and ends
    // inside the step's string.
    const std::string cut = whole.substr(0, whole.find("amount"));
    kit_.server().on("POST", "checkout", FakeServer::Answer{.body = cut});
    presentSheet();
    ASSERT_TRUE(kit_.waitFor([&] {
        kit_.time().advance(0.1);
        return !host_->finishes.empty();
    }));

    const auto& result = host_->finishes[0].result;
    // These assertions stop the test before it reads the description of an error that is not
    // there.
    ASSERT_EQ(result.kind(), PaymentCompletionResult::Kind::failure);
    ASSERT_TRUE(result.error());
    const std::string description = result.error()->description();
    EXPECT_EQ(description, "The answer to POST /checkout could not be read: dataCorrupted: The "
                           "given data was not valid JSON: it is cut off after byte " +
                               std::to_string(cut.size()) + ".");
    expectNothingOf(kCard, {description});
    EXPECT_EQ(description.find("oneclick"), std::string::npos);
}

} // namespace
} // namespace tessaline::e2e
