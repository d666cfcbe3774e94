// A payment as a merchant's application starts it: the payment widgets on the host's own screen,
// a tap on the pay button, the sheet presented when the kit asks for it, the buyer paying from the
// checkout summary, the flow run to its result and the sheet let go, against the real HTTP stack
// and the sandbox server.

#include <gtest/gtest.h>

#include "sdk/PaymentFlowFixture.hpp"

#include "foundation/settings/Settings.hpp"
#include "screens/pay/FinalizeView.hpp"
#include "ui/generated/Localization.hpp"

#include <tessaline/Tessaline.hpp>
#include <tessaline/sandbox/SandboxServer.hpp>
#include <tessaline/testing/KitEnvironment.hpp>
#include <tessaline/testing/SettingsOverride.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/Button.hpp>

#include <memory>
#include <optional>
#include <string>

namespace tessaline::e2e {
namespace {

using flowtest::RecordingHost;
using Kind = PaymentCompletionResult::Kind;

/// Presents a payment sheet from the host's screen each time a widget asks for one.
class SheetPresenter : public PaymentViewDelegate {
public:
    explicit SheetPresenter(std::shared_ptr<platform::ui::ViewController> root)
        : root_(std::move(root)) {}

    void paymentViewDidRequestToStartFlow() override {
        sheet = PaymentViewController::create();
        root_->present(sheet, false);
    }

    std::shared_ptr<PaymentViewController> sheet;

private:
    std::shared_ptr<platform::ui::ViewController> root_;
};

class PaymentViewEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto started = sandbox::SandboxServer::start({});
        ASSERT_TRUE(started) << started.error();
        sandbox_ = std::move(*started);
        Settings settings = Settings::current();
        settings.sandboxURL = sandbox_->paymentURL();
        settings.collectorURL = sandbox_->collectorURL();
        settings_.emplace(settings);

        platform::ui::Application::shared().setRootViewController(root_);
        kit_.start();
        purchase_->setExternalUserIdentifier("user-42");
        ZembrioPay::setupPayment(purchase_, host_);
        root_->view()->addSubview(paymentView_);
    }

    /// The pay button among the widgets the payment view shows, once they show.
    std::shared_ptr<platform::ui::Button> payButton() const {
        for (auto& button : driver_.findAll<platform::ui::Button>())
            if (button->isDescendant(*paymentView_))
                return button;
        return nullptr;
    }

    /// The checkout summary's purchase button, once the summary is drawn: the button shows
    /// before the summary has loaded.
    std::shared_ptr<platform::ui::Button> purchaseButton() const {
        auto summary = driver_.find<FinalizeView>();
        if (!summary || !driver_.findText(Localization::finalizeUserHeaderTitle("Maria")))
            return nullptr;
        return summary->button();
    }

    testing::KitEnvironment kit_;
    std::unique_ptr<sandbox::SandboxServer> sandbox_;
    std::optional<testing::SettingsOverride> settings_;
    testing::UIDriver driver_;
    std::shared_ptr<platform::ui::ViewController> root_ = platform::ui::ViewController::create();
    std::shared_ptr<PaymentRequest> purchase_ = std::make_shared<PaymentRequest>(1990);
    std::shared_ptr<RecordingHost> host_ = std::make_shared<RecordingHost>();
    std::shared_ptr<SheetPresenter> presenter_ = std::make_shared<SheetPresenter>(root_);
    std::shared_ptr<PaymentView> paymentView_ = PaymentView::create();
};

TEST_F(PaymentViewEndToEndTest, ATapOnThePayButtonRunsAFlowWithTheWidgetsCheckoutTokenThenReloads) {
    paymentView_->setup(presenter_);
    ASSERT_TRUE(kit_.waitFor([&] { return payButton() != nullptr; }));
    ASSERT_EQ(sandbox_->widgetsAnswers().size(), 1u);

    ASSERT_TRUE(driver_.tap(*payButton()));
    ASSERT_TRUE(presenter_->sheet) << "the kit asked the host for the sheet";
    ASSERT_TRUE(kit_.waitFor([&] { return purchaseButton() != nullptr; })) << driver_.dump();
    ASSERT_TRUE(driver_.tap(*purchaseButton()));
    ASSERT_TRUE(kit_.waitFor([&] { return !host_->authorizations.empty(); }));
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
