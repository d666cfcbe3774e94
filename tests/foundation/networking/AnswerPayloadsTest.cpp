/*
 * Decodes sample answers of the checkout, widgets, card and offer requests and checks which fields
 * are strict and which are lenient. A strict field that is missing or of the wrong type fails the
 * whole decode, while a lenient one falls back to no value or to false. The tests give text to
 * decodeFrom, or change one key of a parsed tree and give that to decode, then read the fields of
 * the result.
 */
#include <gtest/gtest.h>

#include "flow/core/MainResponse.hpp"
#include "screens/card/ListCardsResponse.hpp"
#include "screens/pay/FinalizeInfo.hpp"
#include "sdk/offer/OfferRequest.hpp"
#include "sdk/payment_view/PaymentViewResponse.hpp"

#include <tessaline/platform/Json.hpp>

#include <string>
#include <string_view>

namespace {

using namespace tessaline;
namespace json = platform::json;

// A whole JSON object, so it can be spliced in both as an array element and as the value of
// selectedCard. The brand in capitals matches a CardBrand; the lower-case "elo" used further down
// gives no brand.
constexpr const char* kCard =
    R"({"id":"c1","holderName":"ANA","expMonth":3,"expYear":2027,"lastFourDigits":"1234","brand":"ELO","type":"CREDIT","expired":true})";

TEST(AnswerPayloadsTest, CheckoutAnswersNeedTheirCheckoutToken) {
    auto main = json::decodeFrom<MainResponse>(R"({"checkoutToken":"ck","deviceTrusted":true})");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->checkoutToken, "ck");
    EXPECT_EQ(main->deviceTrusted, true);
    EXPECT_EQ(main->authToken, std::nullopt);
    // Of the three fields only checkoutToken is required: the first body decodes without an
    // authToken, this one fails although it has one.
    EXPECT_FALSE(json::decodeFrom<MainResponse>(R"({"authToken":"t"})"));

    // The widgets answer reads every other field leniently.
    auto widgets = json::decodeFrom<PaymentViewResponse>(
        R"({"checkoutToken":"ck","authToken":7,"deviceTrusted":"true","userId":"u","eventType":null})");
    ASSERT_TRUE(widgets);
    // A wrong type is not converted: the number 7 gives no token, and the text "true" gives false
    // rather than true.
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
    // ASSERT ends the test here on a wrong size, because indexing an empty vector below would be
    // undefined.
    ASSERT_EQ(list->cards.size(), 1u);
    EXPECT_EQ(list->cards[0].brand, CardBrand::elo);
    EXPECT_TRUE(list->cards[0].expired);

    auto lenient = json::decodeFrom<Card>(
        R"({"id":"c1","holderName":"ANA","expMonth":3,"expYear":27,"lastFourDigits":"1234","brand":"elo","type":"CREDIT","expired":"yes"})");
    ASSERT_TRUE(lenient);
    EXPECT_EQ(lenient->brand, std::nullopt);
    EXPECT_FALSE(lenient->expired);
    // One card that does not decode fails the whole list; it is not left out of it.
    EXPECT_FALSE(json::decodeFrom<ListCardsResponse>(
        R"({"cards":[{"id":"c1","holderName":"ANA","expMonth":"3","expYear":27,"lastFourDigits":"1","type":"C"}]})"));

    auto info = json::decodeFrom<FinalizeInfo>(
        R"({"items":[],"totalAmount":"R$ 19,90","installmentOffer":"",)"
        R"("installments":[{"id":1,"text":"1x","numberOfInstallments":1,"selected":false},)"
        R"({"id":2,"text":"2x","numberOfInstallments":2,"selected":true},)"
        R"({"id":3,"text":"3x","numberOfInstallments":3,"selected":true}],"selectedCard":{"id":1}})");
    ASSERT_TRUE(info);
    // Installments 2 and 3 are both marked as selected, so getting 2 shows that the first selected
    // one wins.
    EXPECT_EQ(info->currentInstallment()->identifier, 2);
    EXPECT_FALSE(info->selectedCard); // a card that does not decode is no card
    EXPECT_FALSE(json::decodeFrom<FinalizeInfo>(R"({"selectedCard":null})"));
}

TEST(AnswerPayloadsTest, TheCheckoutSummaryIsStrictExceptForItsRevenueAndSelectedCard) {
    // Each case replaces one key of a complete answer (null: the key is left out).
    const std::string kComplete =
        std::string(R"({"items":[{"label":"Shoes","amount":"R$ 10,00"}],"totalAmount":"R$ 19,90",)") +
        R"("revenue":1890,"installments":[{"id":4,"text":"1x 19.90","numberOfInstallments":1,"selected":true}],)" +
        R"("installmentOffer":"Interest Free","selectedCard":)" + kCard + "}";
    struct Case {
        const char* key;
        // A null pointer removes the key, while the text "null" sets it to a JSON null.
        // installmentOffer fails both ways, and revenue passes both ways.
        const char* value;
        bool decodes;
    };
    const Case cases[] = {
        {"items", nullptr, false},
        {"items", R"([{"label":"Shoes"}])", false},
        {"items", "[]", true},
        {"totalAmount", nullptr, false},
        {"totalAmount", "19.9", false},
        {"installments", nullptr, false},
        {"installments", R"([{"id":4,"text":"1x","numberOfInstallments":1}])", false},
        {"installmentOffer", nullptr, false},
        {"installmentOffer", "null", false},
        {"revenue", nullptr, true},
        {"revenue", "null", true},
        {"revenue", R"("1890")", true},
        {"revenue", "18.5", true},
        {"selectedCard", nullptr, true},
        {"selectedCard", "null", true},
        {"selectedCard", R"({"id":"c1"})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + (c.value ? c.value : "(missing)"));
        // Parsed afresh for each case, so that a key changed or erased by one case does not carry
        // over into the next.
        auto json = platform::Json::parse(kComplete);
        if (c.value)
            json[c.key] = platform::Json::parse(c.value);
        else
            json.erase(c.key);
        // The local variable json hides the namespace alias of the same name, but a name in front
        // of :: is looked up without regard to variables, so json::decode still reaches the
        // namespace.
        auto info = json::decode<FinalizeInfo>(json);
        ASSERT_EQ(info.has_value(), c.decodes);
        if (!info)
            continue;
        // The revenue rows must decode and yet leave no value: left out, null, a text, or 18.5,
        // which is not cut to 18.
        if (std::string_view(c.key) == "revenue") {
            EXPECT_EQ(info->revenue, std::nullopt);
        }
        // A card with only an id is dropped just as a null one is, without failing the summary
        // around it.
        if (std::string_view(c.key) == "selectedCard") {
            EXPECT_FALSE(info->selectedCard);
        }
    }

    // The unchanged answer has to decode too; otherwise a row that expects a failure could pass
    // because of some key other than its own.
    auto complete = json::decodeFrom<FinalizeInfo>(kComplete);
    ASSERT_TRUE(complete);
    ASSERT_EQ(complete->items.size(), 1u);
    EXPECT_EQ(complete->items[0].label, "Shoes");
    EXPECT_EQ(complete->items[0].amount, "R$ 10,00");
    EXPECT_EQ(complete->totalAmount, "R$ 19,90");
    EXPECT_EQ(complete->revenue, 1890);
    EXPECT_EQ(complete->installmentOffer, "Interest Free");
    ASSERT_TRUE(complete->selectedCard);
    EXPECT_EQ(complete->selectedCard->identifier, "c1");
    EXPECT_EQ(complete->currentInstallment()->identifier, 4);
}

TEST(AnswerPayloadsTest, OfferArrivesInItsOptionalEnvelope) {
    using Answer = OfferRequest::Response;
    // Two layers are at work: the outer result says whether decoding succeeded, the optional
    // inside it whether an envelope came. A body of null succeeds and gives an empty optional.
    auto none = json::decodeFrom<Answer>("null");
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);

    auto offer = json::decodeFrom<Answer>(R"({"payload":{"offer":"10% off"}})");
    // The three checks run from the outside in, and each one guards the dereference that follows
    // it.
    ASSERT_TRUE(offer && *offer && (*offer)->payload);
    EXPECT_EQ((*offer)->payload->description, "10% off");
    EXPECT_FALSE((*offer)->next);

    auto withoutText = json::decodeFrom<Answer>(R"({"payload":{},"next":"zembriopague://main"})");
    ASSERT_TRUE(withoutText && *withoutText);
    // A payload without an offer text reads as no payload, but the envelope keeps its step.
    EXPECT_FALSE((*withoutText)->payload);
    EXPECT_EQ((*withoutText)->next->module, Module::main);

    EXPECT_FALSE(json::decodeFrom<Answer>("[]"));
}

} // namespace
