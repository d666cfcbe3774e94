// The buyer leaves the checkout summary for the card list or the installment choice and comes
// back with a choice that the summary then prices, against the fake payment server.

#include <gtest/gtest.h>

#include "sdk/PaymentFlowFixture.hpp"

#include "screens/card/ListCardsView.hpp"
#include "screens/pay/FinalizeCard.hpp"
#include "screens/pay/FinalizeInstallment.hpp"
#include "screens/pay/FinalizeView.hpp"
#include "screens/pay/InstallmentsView.hpp"
#include "ui/generated/Localization.hpp"

#include <tessaline/Tessaline.hpp>
#include <tessaline/testing/KitEnvironment.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tessaline::e2e {
namespace {

using flowtest::RecordingHost;
using testing::FakeServer;

/// A started kit whose purchase answer opens the checkout summary, with two stored cards and
/// two installment options on the server.
class CardAndInstallmentChoiceEndToEndTest : public ::testing::Test {
protected:
    CardAndInstallmentChoiceEndToEndTest() {
        auto& server = kit_.server();
        server.on("GET", "offer", FakeServer::Answer{.body = "null"});
        server.on("POST", "checkout",
                  FakeServer::Answer{.body = R"({"next":"zembriopague://finalize",)"
                                             R"("payload":{"checkoutToken":"ct-1"}})"});
        server.on(
            "GET", "user/info",
            FakeServer::Answer{.body = R"({"payload":{"firstName":"Ana","deviceTrusted":true}})"});
        server.on(
            "GET", "checkout",
            FakeServer::Answer{
                .body = R"({"payload":{"items":[{"label":"Tênis","amount":"R$ 19,90"}],)"
                        R"("totalAmount":"R$ 19,90","installmentOffer":"Sem juros","installments":)"
                        R"([{"id":3,"text":"1x","numberOfInstallments":1,"selected":false},)"
                        R"({"id":4,"text":"3x","numberOfInstallments":3,"selected":true}],)"
                        R"("selectedCard":)" +
                        card("c-7") + "}}"});
        server.on("GET", "cards",
                  FakeServer::Answer{.body = R"({"payload":{"cards":[)" + card("c-7") + "," +
                                             card("c-8") + "]}}"});
    }

    static std::string card(const std::string& id) {
        return R"({"id":")" + id +
               R"(","holderName":"ANA","expMonth":3,"expYear":2031,)"
               R"("lastFourDigits":"1234","type":"CREDIT"})";
    }

    /// Presents the sheet and waits for the loaded summary.
    std::shared_ptr<FinalizeView> showSummary() {
        platform::ui::Application::shared().setRootViewController(root_);
        kit_.start();
        ZembrioPay::setupPayment(std::make_shared<PaymentRequest>(1990), host_);
        sheet_ = PaymentViewController::create();
        root_->present(sheet_, false);
        std::shared_ptr<FinalizeView> summary;
        EXPECT_TRUE(kit_.waitFor([&] {
            kit_.time().advance(1);
            summary = driver_.find<FinalizeView>();
            return summary && checkouts().size() == 1 &&
                   driver_.findText(Localization::finalizeUserHeaderTitle("Ana"));
        })) << driver_.dump();
        return summary;
    }
    /// The query of each checkout the server was asked to price.
    std::vector<std::map<std::string, std::string>> checkouts() {
        std::vector<std::map<std::string, std::string>> found;
        for (const auto& request : kit_.server().requests())
            if (request.method == "GET" && request.path == "/checkout")
                found.push_back(request.query);
        return found;
    }
    /// Taps the row once the screen of view type V lists it, then lets the flow return to a
    /// summary that prices anew.
    template <class V> void choose(platform::ui::IndexPath row, double handOver) {
        std::shared_ptr<V> screen;
        ASSERT_TRUE(kit_.waitFor([&] {
            kit_.time().advance(0.1);
            screen = driver_.find<V>();
            return screen && screen->tableview()->numberOfSections() > 0;
        })) << driver_.dump();
        // The list takes taps once its push has ended.
        kit_.time().advance(platform::ui::NavigationController::kTransitionDuration);
        ASSERT_TRUE(driver_.tapRow(*screen->tableview(), row));
        kit_.time().advance(handOver);
        ASSERT_TRUE(kit_.waitFor([&] {
            kit_.time().advance(0.1);
            return checkouts().size() == 2;
        })) << driver_.dump();
    }

    testing::KitEnvironment kit_;
    std::shared_ptr<platform::ui::ViewController> root_ = platform::ui::ViewController::create();
    std::shared_ptr<RecordingHost> host_ = std::make_shared<RecordingHost>();
    std::shared_ptr<PaymentViewController> sheet_;
    testing::UIDriver driver_;
};

TEST_F(CardAndInstallmentChoiceEndToEndTest, TheCardChosenInTheListIsTheOneTheSummaryPrices) {
    auto summary = showSummary();
    ASSERT_TRUE(summary);
    ASSERT_TRUE(driver_.tap(*summary->cardView()->cardView()));
    choose<ListCardsView>({1, 0}, 0.5);
    ASSERT_FALSE(checkouts().empty());
    const auto priced = checkouts().back();
    EXPECT_EQ(priced.at("payment_method"), "c-8");
    EXPECT_EQ(priced.at("installment_id"), "4");
}

TEST_F(CardAndInstallmentChoiceEndToEndTest, TheOptionChosenIsTheOneTheSummaryPrices) {
    auto summary = showSummary();
    ASSERT_TRUE(summary);
    ASSERT_TRUE(driver_.tap(*summary->installmentView()->installmentView()));
    choose<InstallmentsView>({0, 0}, 0.3);
    ASSERT_FALSE(checkouts().empty());
    const auto priced = checkouts().back();
    EXPECT_EQ(priced.at("installment_id"), "3");
    EXPECT_EQ(priced.at("payment_method"), "c-7");
}

} // namespace
} // namespace tessaline::e2e
