#include <gtest/gtest.h>

#include "flow/core/MainResponse.hpp"
#include "screens/card/ListCardsResponse.hpp"
#include "screens/pay/FinalizeInfo.hpp"
#include "sdk/offer/OfferRequest.hpp"
#include "sdk/payment_view/PaymentViewResponse.hpp"

#include <tessaline/platform/Json.hpp>

namespace {

using namespace tessaline;
namespace json = platform::json;

constexpr const char* kCard =
    R"({"id":"c1","holderName":"ANA","expMonth":3,"expYear":2027,"lastFourDigits":"1234","brand":"ELO","type":"CREDIT","expired":true})";

TEST(AnswerPayloadsTest, CheckoutAnswersNeedTheirCheckoutToken) {
    auto main = json::decodeFrom<MainResponse>(R"({"checkoutToken":"ck","deviceTrusted":true})");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->checkoutToken, "ck");
    EXPECT_EQ(main->deviceTrusted, true);
    EXPECT_EQ(main->authToken, std::nullopt);
    EXPECT_FALSE(json::decodeFrom<MainResponse>(R"({"authToken":"t"})"));

    // The widgets answer reads every other field leniently.
    auto widgets = json::decodeFrom<PaymentViewResponse>(
        R"({"checkoutToken":"ck","authToken":7,"deviceTrusted":"true","userId":"u","eventType":null})");
    ASSERT_TRUE(widgets);
    EXPECT_EQ(widgets->authToken, std::nullopt);
    EXPECT_EQ(widgets->deviceTrusted, false);
    EXPECT_EQ(widgets->userId, "u");
    EXPECT_EQ(widgets->eventType, std::nullopt);
    EXPECT_FALSE(json::decodeFrom<PaymentViewResponse>(R"({"checkoutToken":1})"));
    EXPECT_FALSE(json::decodeFrom<PaymentViewResponse>(R"([])"));
}

TEST(AnswerPayloadsTest, CardsAndCheckoutDetails) {
    auto list = json::decodeFrom<ListCardsResponse>(std::string(R"({"cards":[)") + kCard + "]}");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->cards.size(), 1u);
    EXPECT_EQ(list->cards[0].brand, CardBrand::elo);
    EXPECT_TRUE(list->cards[0].expired);

    auto lenient = json::decodeFrom<Card>(
        R"({"id":"c1","holderName":"ANA","expMonth":3,"expYear":27,"lastFourDigits":"1234","brand":"elo","type":"CREDIT","expired":"yes"})");
    ASSERT_TRUE(lenient);
    EXPECT_EQ(lenient->brand, std::nullopt);
    EXPECT_FALSE(lenient->expired);
    EXPECT_FALSE(json::decodeFrom<ListCardsResponse>(
        R"({"cards":[{"id":"c1","holderName":"ANA","expMonth":"3","expYear":27,"lastFourDigits":"1","type":"C"}]})"));

    auto info = json::decodeFrom<FinalizeInfo>(
        R"({"installments":[{"id":1,"text":"1x","numberOfInstallments":1,"selected":false},)"
        R"({"id":2,"text":"2x","numberOfInstallments":2,"selected":true},)"
        R"({"id":3,"text":"3x","numberOfInstallments":3,"selected":true}],"selectedCard":{"id":1}})");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->currentInstallment()->identifier, 2);
    EXPECT_FALSE(info->selectedCard); // a card that does not decode is no card
    EXPECT_FALSE(json::decodeFrom<FinalizeInfo>(R"({"selectedCard":null})"));
}

TEST(AnswerPayloadsTest, OfferArrivesInItsOptionalEnvelope) {
    using Answer = OfferRequest::Response;
    auto none = json::decodeFrom<Answer>("null");
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);

    auto offer = json::decodeFrom<Answer>(R"({"payload":{"offer":"10% off"}})");
    ASSERT_TRUE(offer && *offer && (*offer)->payload);
    EXPECT_EQ((*offer)->payload->description, "10% off");
    EXPECT_FALSE((*offer)->next);

    auto withoutText = json::decodeFrom<Answer>(R"({"payload":{},"next":"zembriopague://main"})");
    ASSERT_TRUE(withoutText && *withoutText);
    EXPECT_FALSE((*withoutText)->payload);
    EXPECT_EQ((*withoutText)->next->module, Module::main);

    EXPECT_FALSE(json::decodeFrom<Answer>("[]"));
}

} // namespace
