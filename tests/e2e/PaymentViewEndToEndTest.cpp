// A payment as a merchant's application starts it: the payment widgets on the host's own screen,
// a tap on the pay button, the sheet presented when the kit asks for it, the buyer signing in and
// paying from the checkout summary, the flow run to its result and the sheet let go, against the
// real HTTP stack and the sandbox server.

#include "e2e/RoadFixture.hpp"

#include <string>

namespace tessaline::e2e {
namespace {

using Kind = PaymentCompletionResult::Kind;

using PaymentViewEndToEndTest = RoadTest;

TEST_F(PaymentViewEndToEndTest, ATapOnThePayButtonRunsAFlowWithTheWidgetsCheckoutTokenThenReloads) {
    // A buyer who trusts this device signs in and pays at once.
    auto buyer = Server::demoBuyer();
    buyer.trustedDevices = {deviceId()};
    serve({.buyers = {buyer}});
    tapPayWidget();
    ASSERT_EQ(sandbox_->widgetsAnswers().size(), 1u);
    tapText(Localization::welcomeSecondaryButtonTitle());
    signIn(std::nullopt);
    pay();
    ASSERT_TRUE(until([&] { return !host_->authorizations.empty(); })) << driver_.dump();
    const auto payments = sandbox_->payments();
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(host_->authorizations[0].token, payments[0].paymentToken);
    host_->authorizations[0].completion(PaymentAuthorizationResult::success());
    kit_.time().advance(0.5); // the purchase button shows its success first
    ASSERT_EQ(host_->finishes.size(), 1u);
    EXPECT_EQ(host_->finishes[0].result.kind(), Kind::success);

    const auto checkouts = sandbox_->checkouts();
    ASSERT_EQ(checkouts.size(), 1u);
    EXPECT_EQ(checkouts[0].headers.at("Checkout-Token"),
              sandbox_->widgetsAnswers()[0].checkoutToken)
        << "the flow's request carries the token of the widgets answer";
    EXPECT_EQ(payments[0].checkoutToken, checkouts[0].checkoutToken)
        << "the payment pays the checkout the flow opened";

    // The host closes the sheet and lets it go: the widgets load again.
    root_->dismiss(false);
    kit_.time().runUntilIdle();
    presenter_->sheet.reset();
    EXPECT_EQ(payButton(), nullptr) << "loading";
    ASSERT_TRUE(kit_.waitFor([&] { return payButton() != nullptr; }));
    EXPECT_EQ(sandbox_->widgetsAnswers().size(), 2u);
}

} // namespace
} // namespace tessaline::e2e
