// A card added from the checkout summary, through the real add-card screen and step navigator,
// against the fake payment server: the server's next step brings the buyer back to the summary,
// which then prices the new card.

#include <gtest/gtest.h>

#include "sdk/PaymentFlowFixture.hpp"

#include "screens/card/AddCardView.hpp"
#include "screens/pay/FinalizeView.hpp"
#include "ui/components/CardView.hpp"
#include "ui/generated/Localization.hpp"

#include <tessaline/Tessaline.hpp>
#include <tessaline/testing/KitEnvironment.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/Application.hpp>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace tessaline::e2e {
namespace {

using flowtest::RecordingHost;
using testing::FakeServer;

// Builds the checkout summary's JSON. `card` is pasted in as raw JSON, so it must be either "null"
// or a complete object. The one installment option is already selected, and its id 4 should turn
// up later in the request that prices the new card.
std::string summary(const std::string& card) {
    return R"({"payload":{"items":[{"label":"Tênis","amount":"R$ 19,90"}],)"
           R"("totalAmount":"R$ 19,90","installmentOffer":"Sem juros","installments":)"
           R"([{"id":4,"text":"3x","numberOfInstallments":3,"selected":true}],)"
           R"("selectedCard":)" +
           card + "}}";
}

class AddCardEndToEndTest : public ::testing::Test {
protected:
    AddCardEndToEndTest() {
        kit_.server().on("GET", "offer", FakeServer::Answer{.body = "null"});
        // This answer's next step leads to the finalize screen, where the test begins its work.
        kit_.server().on("POST", "checkout",
                         FakeServer::Answer{.body = R"({"next":"zembriopague://finalize",)"
                                                    R"("payload":{"checkoutToken":"ct-1"}})"});
        kit_.server().on(
            "GET", "user/info",
            FakeServer::Answer{.body = R"({"payload":{"firstName":"Ana","deviceTrusted":true}})"});
        // The summary shows the card the query names, and none without one.
        kit_.server().on("GET", "checkout", [](const FakeServer::RecordedRequest& request) {
            // The query's card id is echoed in the answer and the other card fields are fixed, so
            // a summary with a card always shows the id that was asked for.
            const auto card = request.query.find("payment_method");
            return FakeServer::Answer{
                .body = summary(card == request.query.end()
                                    ? "null"
                                    : R"({"id":")" + card->second +
                                          R"(","holderName":"ANA","expMonth":12,"expYear":27,)"
                                          R"("lastFourDigits":"1111","type":"CREDIT"})")};
        });
        // The new id c-9 comes both in the next step and in the payload. The next step is what
        // should carry the buyer back to the summary with that card.
        kit_.server().on("POST", "cards",
                         FakeServer::Answer{.body =
                                                R"({"next":"zembriopague://finalize?cardId=c-9",)"
                                                R"("payload":{"cardId":"c-9"}})"});
    }

    // The order matters: the root must be installed before anything is presented on it, and
    // create() takes no arguments, so the payment has to be set up before the sheet is made.
    void presentSheet() {
        platform::ui::Application::shared().setRootViewController(root_);
        kit_.start();
        ZembrioPay::setupPayment(std::make_shared<PaymentRequest>(1990), host_);
        sheet_ = PaymentViewController::create();
        root_->present(sheet_, false);
    }
    /// Waits, on the clock too, until the screen shows the view of type V that `ready` accepts.
    template <class V> std::shared_ptr<V> waitForView(std::function<bool(V&)> ready) {
        // The view is looked up afresh on each poll, since navigation may replace it, and `ready`
        // is not called while none is found. Each poll also moves the virtual clock by one second,
        // because delays measured on it would otherwise never end. On a timeout the driver's dump
        // is added to the failure.
        std::shared_ptr<V> found;
        EXPECT_TRUE(kit_.waitFor([&] {
            kit_.time().advance(1);
            found = driver_.find<V>();
            return found && ready(*found);
        })) << driver_.dump();
        return found;
    }
    // Returns the matching requests in the order the server lists them, so back() is the latest.
    // Paths are compared with their leading slash, "/checkout", although the handlers above are
    // registered without one.
    std::vector<FakeServer::RecordedRequest> requestsTo(const std::string& method,
                                                        const std::string& path) {
        std::vector<FakeServer::RecordedRequest> found;
        for (auto& request : kit_.server().requests())
            if (request.method == method && request.path == path)
                found.push_back(std::move(request));
        return found;
    }

    // Declared first and so destroyed last: the environment with its server and clock outlives the
    // controllers and the sheet.
    testing::KitEnvironment kit_;
    std::shared_ptr<platform::ui::ViewController> root_ = platform::ui::ViewController::create();
    std::shared_ptr<RecordingHost> host_ = std::make_shared<RecordingHost>();
    std::shared_ptr<PaymentViewController> sheet_;
    testing::UIDriver driver_;
};

TEST_F(AddCardEndToEndTest, AnAddedCardReturnsThroughTheServersNextStepToTheSummary) {
    presentSheet();
    // Finding the view is not enough. The add-card text shows that the summary without a card is
    // on screen, which the tap below depends on.
    ASSERT_TRUE(waitForView<FinalizeView>([&](FinalizeView&) {
        return driver_.findText(Localization::cardViewAddCard()) != nullptr;
    }));
    auto emptyCard = driver_.find<CardView>();
    ASSERT_TRUE(emptyCard);
    ASSERT_TRUE(driver_.tap(*emptyCard));

    auto form = waitForView<AddCardView>([](AddCardView&) { return true; });
    ASSERT_TRUE(form);
    // The expiry is typed as the digits 1227 and must reach the server as two numbers, month 12
    // and year 27.
    const std::vector<std::pair<InputViewPtr, std::string>> entries{
        {form->cardNumberInput(), "4111111111111111"},
        {form->cardNameInput(), "ANA"},
        {form->cardExpirationDateInput(), "1227"},
        {form->cardCvvInput(), "123"}};
    for (const auto& [input, text] : entries) {
        // type() isn't told which field to fill, so the tap has to give the field focus first.
        ASSERT_TRUE(driver_.tap(*input->textField()));
        ASSERT_TRUE(driver_.type(text));
    }
    ASSERT_TRUE(driver_.tap(*form->button()));

    // The first summary was already fetched without a card, so waiting for just any checkout
    // request would end at once. The wait is for the latest one to name a payment method.
    ASSERT_TRUE(kit_.waitFor([&] {
        kit_.time().advance(1);
        return !requestsTo("GET", "/checkout").empty() &&
               requestsTo("GET", "/checkout").back().query.contains("payment_method");
    }));
    const auto cards = requestsTo("POST", "/cards");
    // Exactly one request, so that a single tap on the button can't add the card twice.
    ASSERT_EQ(cards.size(), 1u);
    // Both sides are parsed, so key order and spacing don't matter, but value types do: 12 and 27
    // must be numbers, the card number and cvv strings.
    EXPECT_EQ(nlohmann::json::parse(cards[0].body),
              nlohmann::json::parse(R"({"number":"4111111111111111","holderName":"ANA",)"
                                    R"("expMonth":12,"expYear":27,"cvv":"123"})"));
    ASSERT_FALSE(requestsTo("GET", "/checkout").empty());
    const auto priced = requestsTo("GET", "/checkout").back();
    // The id travelled from the answer to the card request, through the next step's cardId, into
    // this query as payment_method.
    EXPECT_EQ(priced.query.at("payment_method"), "c-9");
    EXPECT_EQ(priced.query.at("installment_id"), "4") << "the summary's option came along";
    // Back on the summary the payment is still open, so the host must not have been told of an
    // end.
    EXPECT_TRUE(host_->finishes.empty());
}

} // namespace
} // namespace tessaline::e2e
