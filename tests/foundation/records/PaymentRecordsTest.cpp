/*
 * Checks the JSON form of Installment, PaymentMethod and PaymentInfo. Decoding is strict: a
 * missing, null or mistyped field fails the record, and one bad element fails the list that holds
 * it. Revenue is the exception, since it may be absent or null. Encoding is compared as text, so
 * the order of the keys is part of what is checked.
 */
#include <gtest/gtest.h>

#include "foundation/records/PaymentInfo.hpp"

#include <tessaline/platform/Json.hpp>

#include <string>

namespace {

using namespace tessaline;
using platform::Json;
namespace json = platform::json;

constexpr const char* kInstallment =
    R"({"id":3,"text":"3x de R$ 10,00","numberOfInstallments":3,"selected":true})";

TEST(PaymentRecordsTest, InstallmentDecodesStrictly) {
    auto installment = json::decodeFrom<Installment>(kInstallment);
    ASSERT_TRUE(installment);
    EXPECT_EQ(installment->identifier, 3);
    EXPECT_EQ(installment->text, "3x de R$ 10,00");
    EXPECT_EQ(installment->number, 3);
    EXPECT_TRUE(installment->selected);

    const char* keys[] = {"id", "text", "numberOfInstallments", "selected"};
    // Each entry is the wrong value for the key at the same index. 2.5 shows that a fraction is
    // not cut to an integer, and 1 that a number is not taken for true.
    const Json wrong[] = {Json("3"), Json(3), Json(2.5), Json(1)};
    for (std::size_t i = 0; i < 4; ++i) {
        // Each variant starts from a fresh parse, so exactly one field is wrong at a time.
        Json missing = Json::parse(kInstallment);
        missing.erase(keys[i]);
        EXPECT_FALSE(json::decode<Installment>(missing)) << "missing " << keys[i];
        Json null = Json::parse(kInstallment);
        null[keys[i]] = nullptr;
        EXPECT_FALSE(json::decode<Installment>(null)) << "null " << keys[i];
        Json mistyped = Json::parse(kInstallment);
        mistyped[keys[i]] = wrong[i];
        EXPECT_FALSE(json::decode<Installment>(mistyped)) << "wrong type " << keys[i];
    }

    // Key order and unknown keys change nothing; values are not checked beyond their types.
    auto other = json::decodeFrom<Installment>(
        R"({"selected":false,"extra":[1],"numberOfInstallments":-1,"text":"","id":-5})");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->identifier, -5);
    EXPECT_EQ(other->number, -1);
}

TEST(PaymentRecordsTest, PaymentMethodDecodesStrictly) {
    // Decodes to a pointer, hence the double step in the checks: first the result is opened, then
    // the pointer.
    auto method =
        json::decodeFrom<PaymentMethodPtr>(R"({"userPaymentMethodId":"c1","amount":1990})");
    ASSERT_TRUE(method);
    EXPECT_EQ((*method)->identifier(), "c1");
    EXPECT_EQ((*method)->amount(), 1990);
    // The amount must be a JSON integer: neither the text "1990" nor the fraction 19.9 is
    // converted. The remaining cases have a numeric identifier, lack a field or are not an object.
    for (const char* text : {R"({"userPaymentMethodId":"c1","amount":"1990"})",
                             R"({"userPaymentMethodId":"c1","amount":19.9})",
                             R"({"userPaymentMethodId":1,"amount":1990})", R"({"amount":1990})",
                             R"({"userPaymentMethodId":"c1"})", "[]"})
        EXPECT_FALSE(json::decodeFrom<PaymentMethodPtr>(text)) << text;
}

TEST(PaymentRecordsTest, PaymentInfoRevenueIsOptional) {
    // Left without its closing brace, so that each case can add a revenue or just close the
    // object.
    const std::string base =
        std::string(R"({"paymentList":[{"userPaymentMethodId":"c1","amount":5}],"installment":)") +
        kInstallment;
    for (const std::string& text : {base + "}", base + R"(,"revenue":null})"}) {
        auto info = json::decodeFrom<PaymentInfo>(text);
        ASSERT_TRUE(info) << text;
        EXPECT_EQ(info->revenue, std::nullopt);
        ASSERT_EQ(info->paymentList.size(), 1u);
    }
    auto withRevenue = json::decodeFrom<PaymentInfo>(base + R"(,"revenue":1500})");
    ASSERT_TRUE(withRevenue);
    EXPECT_EQ(withRevenue->revenue, 1500);

    // The first text lacks the installment; the second has one, but gives an object where the list
    // of payments belongs.
    for (
        const char* text :
        {R"({"paymentList":[]})",
         R"({"installment":{"id":1,"text":"","numberOfInstallments":1,"selected":true},"paymentList":{}})"})
        EXPECT_FALSE(json::decodeFrom<PaymentInfo>(text)) << text;
    // Only an absent or null revenue reads as none. A text is an error, even if it spells a
    // number.
    EXPECT_FALSE(json::decodeFrom<PaymentInfo>(base + R"(,"revenue":"1500"})"));
    // One bad element fails the whole list.
    EXPECT_FALSE(json::decodeFrom<PaymentInfo>(
        std::string(
            R"({"paymentList":[{"userPaymentMethodId":"c1","amount":5},{"amount":5}],"installment":)") +
        kInstallment + "}"));
}

TEST(PaymentRecordsTest, EncodingOrderIsFixed) {
    // The fields are given by position: identifier, text, number, selected.
    const Installment installment{3, "3x", 3, true};
    EXPECT_EQ(json::dump(Json(installment)),
              R"({"id":3,"text":"3x","selected":true,"numberOfInstallments":3})");

    PaymentInfo info{{PaymentMethod::create("c1", 1990), PaymentMethod::create("c2", 10)},
                     installment,
                     std::nullopt};
    const std::string withoutRevenue =
        R"({"paymentList":[{"userPaymentMethodId":"c1","amount":1990},{"userPaymentMethodId":"c2","amount":10}],)"
        R"("installment":{"id":3,"text":"3x","selected":true,"numberOfInstallments":3}})";
    EXPECT_EQ(json::dump(Json(info)), withoutRevenue);

    // Zero is a value, not an absence, so the key must now be written.
    info.revenue = 0;
    // Cuts off the final brace and appends the new key, which also fixes revenue as the last one.
    EXPECT_EQ(json::dump(Json(info)),
              withoutRevenue.substr(0, withoutRevenue.size() - 1) + R"(,"revenue":0})");

    // Copies share their payment methods.
    const PaymentInfo copy = info;
    // Copying the record copies the pointers, not the payment methods behind them.
    EXPECT_EQ(copy.paymentList[0].get(), info.paymentList[0].get());
}

} // namespace
