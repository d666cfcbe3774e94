// A sheet pays the checkout it opened, whatever the host's payment view loads meanwhile: a
// payment view controller made and let go, or the payment view set up again, loads the widgets,
// whose answer opens another checkout; against the real HTTP stack and the sandbox server.

#include "e2e/RoadFixture.hpp"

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
};
void PrintTo(const WidgetsLoad& load, std::ostream* os) {
    *os << load.name;
}

class SheetCheckoutEndToEndTest : public RoadTest,
                                  public ::testing::WithParamInterface<WidgetsLoad> {
public:
    /// A second tap on the pay widget (or one presented on top, and refused): a controller made
    /// and let go.
    void letAnotherControllerGo() {
        auto other = PaymentViewController::create();
        other.reset();
    }
    void setUpThePaymentViewAgain() { paymentView_->setup(presenter_); }

protected:
    static std::optional<std::string> storedCheckoutToken() {
        return defaults().get<std::string>(Persistence::checkoutToken);
    }
};

const WidgetsLoad widgetsLoads[] = {
    {"AnotherControllerLetGo", &SheetCheckoutEndToEndTest::letAnotherControllerGo},
    {"ThePaymentViewSetUpAgain", &SheetCheckoutEndToEndTest::setUpThePaymentViewAgain},
};

TEST_P(SheetCheckoutEndToEndTest, EveryRequestOfTheSheetCarriesItsCheckoutAndThePaymentSucceeds) {
    // A buyer who trusts this device signs in and pays from the summary.
    auto buyer = Server::demoBuyer();
    buyer.trustedDevices = {deviceId()};
    serve({.buyers = {buyer}});
    tapPayWidget();
    ASSERT_TRUE(until([&] { return showsText(Localization::welcomeSecondaryButtonTitle()); }))
        << driver_.dump();
    ASSERT_EQ(sandbox_->checkouts().size(), 1u);
    const auto sheetCheckout = sandbox_->checkouts()[0].checkoutToken;

    // The sheet is up on its first screen when the widgets load again and their answer opens
    // another checkout, which the kit keeps for the next sheet.
    GetParam().load(*this);
    ASSERT_TRUE(until([&] { return sandbox_->widgetsAnswers().size() == 2; }));
    const auto widgetsCheckout = sandbox_->widgetsAnswers()[1].checkoutToken;
    ASSERT_TRUE(until([&] { return storedCheckoutToken() == widgetsCheckout; }));
    const auto sentBefore = apiExchanges().size();

    tapText(Localization::welcomeSecondaryButtonTitle());
    signIn(std::nullopt);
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

    // Every request of the flow after the load: "METHOD path status checkout".
    std::vector<std::string> sent, expected;
    const auto exchanges = apiExchanges();
    for (auto at = exchanges.begin() + static_cast<std::ptrdiff_t>(sentBefore);
         at != exchanges.end(); ++at) {
        const auto line = at->method + " " + at->path.substr(8) + " " + std::to_string(at->status);
        sent.push_back(line + " " + at->checkoutToken.value_or("none"));
        expected.push_back(line + " " + sheetCheckout);
    }
    EXPECT_GE(sent.size(), 5u) << "sign-in, summary and payment";
    EXPECT_EQ(sent, expected);

    // The host lets the sheet go; the next sheet starts from the checkout the widgets load
    // opened last.
    releaseSheet();
    ASSERT_TRUE(until([&] { return payButton() != nullptr; })) << driver_.dump();
    ASSERT_EQ(sandbox_->widgetsAnswers().size(), 3u);
    ASSERT_TRUE(driver_.tap(*payButton()));
    ASSERT_TRUE(until([&] { return sandbox_->checkouts().size() == 2; }));
    EXPECT_EQ(sandbox_->checkouts()[1].headers.at("Checkout-Token"),
              sandbox_->widgetsAnswers()[2].checkoutToken);
    releaseSheet();
}

INSTANTIATE_TEST_SUITE_P(Loads, SheetCheckoutEndToEndTest, ::testing::ValuesIn(widgetsLoads),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessaline::e2e
