// A sheet pays the checkout it opened, under the session it has, whatever the host's payment
// view loads meanwhile: a payment view controller made and let go, or the payment view set up
// again (also for another buyer's purchase, or one without a buyer), loads the widgets, whose
// answer opens another checkout and may bring another session; against the real HTTP stack and
// the sandbox server.

#include "e2e/RoadFixture.hpp"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tessaline::e2e {
namespace {

using Kind = PaymentCompletionResult::Kind;

class SheetCheckoutEndToEndTest;

struct WidgetsLoad {
    const char* name;
    /// What the host does while the sheet is up; the payment view loads its widgets again.
    std::function<void(SheetCheckoutEndToEndTest& test)> load;
    /// Whether the buyer has signed in on the sheet by then; otherwise it is on its first screen.
    bool afterSignIn = false;
    /// Whether the load's answer brings a session: the other buyer's.
    bool bringsSession = false;
};
void PrintTo(const WidgetsLoad& load, std::ostream* os) {
    *os << load.name;
}

class SheetCheckoutEndToEndTest : public RoadTest,
                                  public ::testing::WithParamInterface<WidgetsLoad> {
public:
    /// Another buyer, whom the server signs in by the purchase's contact.
    static Server::Buyer otherBuyer() {
        auto buyer = Server::demoBuyer();
        buyer.phone = "5511911112222";
        buyer.email = "outra@example.com";
        buyer.cards[0].id = "sandbox-card-9";
        buyer.recognisedByContact = true;
        return buyer;
    }

    /// A second tap on the pay widget (or one presented on top, and refused): a controller made
    /// and let go.
    void letAnotherControllerGo() {
        auto other = PaymentViewController::create();
        other.reset();
    }
    void setUpThePaymentViewAgain() { paymentView_->setup(presenter_); }
    /// The host records the purchase and sets its payment view up again for it.
    void setUpAnotherPurchase(std::optional<std::string> user,
                              std::optional<std::string> email) {
        auto purchase = std::make_shared<PaymentRequest>(2490);
        purchase->setExternalUserIdentifier(std::move(user));
        if (email)
            purchase->setContact(Contact{.email = std::move(email)});
        ZembrioPay::setupPayment(purchase, host_);
        paymentView_->setup(presenter_);
    }
    void setUpAnotherBuyersPurchase() { setUpAnotherPurchase("user-43", otherBuyer().email); }
    void setUpAPurchaseWithoutBuyer() { setUpAnotherPurchase(std::nullopt, std::nullopt); }

protected:
    static std::optional<std::string> storedCheckoutToken() {
        return defaults().get<std::string>(Persistence::checkoutToken);
    }
};

const WidgetsLoad widgetsLoads[] = {
    {"AnotherControllerLetGo", &SheetCheckoutEndToEndTest::letAnotherControllerGo},
    {"ThePaymentViewSetUpAgain", &SheetCheckoutEndToEndTest::setUpThePaymentViewAgain},
    {"AnotherBuyersPurchaseSetUpAfterTheSignIn",
     &SheetCheckoutEndToEndTest::setUpAnotherBuyersPurchase, true, true},
    {"AnotherBuyersPurchaseSetUpBeforeTheSignIn",
     &SheetCheckoutEndToEndTest::setUpAnotherBuyersPurchase, false, true},
    {"APurchaseWithoutBuyerSetUpAfterTheSignIn",
     &SheetCheckoutEndToEndTest::setUpAPurchaseWithoutBuyer, true, false},
};

TEST_P(SheetCheckoutEndToEndTest,
       EveryRequestOfTheSheetCarriesItsCheckoutAndSessionAndThePaymentSucceeds) {
    // A buyer who trusts this device signs in and pays from the summary.
    auto buyer = Server::demoBuyer();
    buyer.trustedDevices = {deviceId()};
    serve({.buyers = {buyer, otherBuyer()}});
    tapPayWidget();
    ASSERT_TRUE(until([&] { return showsText(Localization::welcomeSecondaryButtonTitle()); }))
        << driver_.dump();
    ASSERT_EQ(sandbox_->checkouts().size(), 1u);
    const auto sheetCheckout = sandbox_->checkouts()[0].checkoutToken;
    const auto signInOnTheSheet = [&] {
        tapText(Localization::welcomeSecondaryButtonTitle());
        signIn(std::nullopt);
        ASSERT_TRUE(shownSummary());
    };
    if (GetParam().afterSignIn)
        ASSERT_NO_FATAL_FAILURE(signInOnTheSheet());

    // The sheet is up when the widgets load again and their answer opens another checkout,
    // which the kit keeps for the next sheet.
    GetParam().load(*this);
    ASSERT_TRUE(until([&] { return sandbox_->widgetsAnswers().size() == 2; }));
    const auto widgetsCheckout = sandbox_->widgetsAnswers()[1].checkoutToken;
    ASSERT_TRUE(until([&] { return storedCheckoutToken() == widgetsCheckout; }));
    EXPECT_EQ(sandbox_->widgetsAnswers()[1].authToken.has_value(), GetParam().bringsSession);
    const auto sentBefore = apiExchanges().size();

    if (!GetParam().afterSignIn)
        ASSERT_NO_FATAL_FAILURE(signInOnTheSheet());
    pay();
    ASSERT_TRUE(until([&] { return !host_->authorizations.empty(); })) << driver_.dump();
    const auto payments = sandbox_->payments();
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0].checkoutToken, sheetCheckout);
    EXPECT_EQ(host_->authorizations[0].token, payments[0].paymentToken);
    host_->authorizations[0].completion(PaymentAuthorizationResult::success());
    kit_.time().advance(0.5); // the purchase button shows its success first
    ASSERT_EQ(host_->finishes.size(), 1u);
    EXPECT_EQ(host_->finishes[0].result.kind(), Kind::success);

    // Every request of the flow after the load: "METHOD path status checkout session", the
    // session being the buyer's once the sign-in has answered.
    const auto sheetSession = sandbox_->buyer(buyer.phone)->serverTokens;
    ASSERT_EQ(sheetSession.size(), 1u);
    std::optional<std::string> session;
    if (GetParam().afterSignIn)
        session = sheetSession[0];
    std::vector<std::string> sent, expected;
    const auto exchanges = apiExchanges();
    for (auto at = exchanges.begin() + static_cast<std::ptrdiff_t>(sentBefore);
         at != exchanges.end(); ++at) {
        const auto line = at->method + " " + at->path.substr(8) + " " + std::to_string(at->status);
        sent.push_back(line + " " + at->checkoutToken.value_or("none") + " " +
                       at->authToken.value_or("none"));
        expected.push_back(line + " " + sheetCheckout + " " + session.value_or("none"));
        if (line == "POST login/auth 200")
            session = sheetSession[0];
    }
    EXPECT_GE(sent.size(), GetParam().afterSignIn ? 1u : 5u) << "the sign-in when it follows, "
                                                                "the summary and the payment";
    EXPECT_EQ(sent, expected);

    // The host lets the sheet go; the next sheet starts from the checkout and the session the
    // widgets load left last.
    releaseSheet();
    ASSERT_TRUE(until([&] { return payButton() != nullptr; })) << driver_.dump();
    ASSERT_EQ(sandbox_->widgetsAnswers().size(), 3u);
    ASSERT_TRUE(driver_.tap(*payButton()));
    ASSERT_TRUE(until([&] { return sandbox_->checkouts().size() == 2; }));
    EXPECT_EQ(sandbox_->checkouts()[1].headers.at("Checkout-Token"),
              sandbox_->widgetsAnswers()[2].checkoutToken);
    const auto opening = apiExchanges();
    const auto nextOpening = std::find_if(opening.rbegin(), opening.rend(), [](const auto& e) {
        return e.method == "POST" && e.path == "/api/v1/checkout";
    });
    ASSERT_NE(nextOpening, opening.rend());
    EXPECT_EQ(nextOpening->authToken, sandbox_->widgetsAnswers()[2].authToken);
    releaseSheet();
}

INSTANTIATE_TEST_SUITE_P(Loads, SheetCheckoutEndToEndTest, ::testing::ValuesIn(widgetsLoads),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessaline::e2e
