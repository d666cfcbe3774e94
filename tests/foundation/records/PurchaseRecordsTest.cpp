/*
 * Checks the small values a purchase is described with. A Contact is encoded with just the fields
 * that are set, a new PaymentRequest holds nothing beyond its amount, and the result types hand
 * back the kind and error they were made with.
 */
#include <gtest/gtest.h>

#include "foundation/records/ContactEncoding.hpp"

#include <tessaline/Tessaline.hpp>

namespace tessaline {
namespace {

TEST(ContactTest, EncodesExactlyThePresentFields) {
    struct Case {
        Contact contact;
        std::optional<std::string> expected;
    };
    // A contact with no field set encodes to nothing, not to an empty object. An empty name is
    // still a set field and is written as "".
    const Case cases[] = {
        {Contact{}, std::nullopt},
        {Contact{.cpf = "12345678909"}, R"({"cpf":"12345678909"})"},
        {Contact{.name = ""}, R"({"name":""})"},
        {Contact{.name = "Ana", .email = "ana@example.com", .cpf = "1", .phoneNumber = "+55"},
         R"({"name":"Ana","email":"ana@example.com","cpf":"1","phoneNumber":"+55"})"},
    };
    // The keys come out in a fixed order, since the dumped text is compared as a whole.
    for (const auto& [contact, expected] : cases) {
        const auto encoded = encode(contact);
        ASSERT_EQ(encoded.has_value(), expected.has_value());
        if (encoded) {
            EXPECT_EQ(encoded->dump(), *expected);
        }
    }
}

TEST(PaymentRequestTest, StartsWithOnlyItsAmount) {
    const PaymentRequest request(1000);
    EXPECT_EQ(request.amount(), 1000);
    EXPECT_EQ(request.externalUserIdentifier(), std::nullopt);
    EXPECT_TRUE(request.customData().empty());
    EXPECT_EQ(request.contact(), std::nullopt);
}

TEST(ResultsTest, CarryTheirKindAndPayload) {
    const auto failure = PaymentCompletionResult::failure(
        std::make_shared<PaymentAuthorizationError>("Saldo insuficiente"));
    EXPECT_EQ(failure.kind(), PaymentCompletionResult::Kind::failure);
    // The completion result carries its error as a base pointer, so the message is reached only
    // after a cast. A failure made without an error gives a null pointer instead.
    auto error = std::dynamic_pointer_cast<const PaymentAuthorizationError>(failure.error());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message, "Saldo insuficiente");
    EXPECT_EQ(PaymentCompletionResult::failure().error(), nullptr);
    EXPECT_EQ(PaymentCompletionResult::canceled().kind(), PaymentCompletionResult::Kind::canceled);

    // This result takes the error itself rather than a pointer. An error without a message is
    // still an error: it is present, and only its message is empty.
    const auto refused = PaymentAuthorizationResult::failure(PaymentAuthorizationError());
    EXPECT_EQ(refused.kind(), PaymentAuthorizationResult::Kind::failure);
    ASSERT_TRUE(refused.error());
    EXPECT_EQ(refused.error()->message, std::nullopt);
    EXPECT_FALSE(PaymentAuthorizationResult::success().error());
}

} // namespace
} // namespace tessaline
