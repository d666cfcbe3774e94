// A payment posted from a flow screen, as the checkout screens post it, through the real step
// navigator and finish handler to the host and back to the screen, against the fake payment
// server. A stand-in screen takes the checkout summary's place and posts when the test says.

#include <gtest/gtest.h>

#include "sdk/PaymentFlowFixture.hpp"
#include "support/JsonFields.hpp"
#include "support/KitAnswers.hpp"

#include "flow/base/ViewController.hpp"
#include "flow/base/ViewModelDelegate.hpp"
#include "flow/handlers/PaymentAuthorizationHandler.hpp"
#include "flow/navigation/NavigatableCoordinator.hpp"
#include "foundation/persistence/DefaultStorage.hpp"
#include "foundation/persistence/Persistence.hpp"
#include "screens/pay/FinalizeCoordinator.hpp"
#include "screens/pay/FinalizeView.hpp"
#include "screens/pay/PaymentMaker.hpp"
#include "ui/generated/Localization.hpp"

#include <tessaline/Tessaline.hpp>
#include <tessaline/testing/KitEnvironment.hpp>
#include <tessaline/testing/TestScreens.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/net/HTTPHeaderFields.hpp>
#include <tessaline/platform/ui/Application.hpp>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::e2e {
namespace {

using flowtest::RecordingHost;
using platform::net::headerValue;
using testing::FakeServer;

// Does the least a flow screen must: it takes the step its view model reports and passes it to
// navigateNext, which brings the payment's answer to the step navigator.
class PayingViewController : public ViewController<PaymentMaker>, public ViewModelDelegate {
public:
    using ViewController::ViewController;
    void viewModelNavigateNext(const Step& next) override { navigateNext(next); }
};

/// Posts the payment when told, and notes the host's answer that the finish handler brings back.
class PayingCoordinator : public NavigatableCoordinator<PayingViewController, PaymentMaker>,
                          public PaymentAuthorizationHandler {
public:
    using NavigatableCoordinator::NavigatableCoordinator;

    void pay(PaymentInfo info) {
        // The last argument receives the next step and a continuation. Calling the continuation at
        // once lets navigation follow the answer with no delay, where a screen could first show
        // its success.
        viewModel()->submit(std::move(info), std::nullopt,
                            [](Step, std::function<void()> proceed) { proceed(); });
    }
    void handle(const PaymentAuthorizationResult& authorizatinResult,
                std::optional<Step> next) override {
        // Both lists grow by one per call, so the same index in each belongs to the same answer.
        results.push_back(authorizatinResult.kind());
        nexts.push_back(std::move(next));
    }

    std::vector<PaymentAuthorizationResult::Kind> results;
    std::vector<std::optional<Step>> nexts;
};

/// A started kit against the fake payment server whose purchase answer opens the checkout
/// summary, a host, and the sheet presented from the host's screen.
class PaymentSubmissionEndToEndTest : public ::testing::Test {
protected:
    PaymentSubmissionEndToEndTest() {
        // A JSON null is a valid body that carries no offer; these tests do not read it.
        kit_.server().on("GET", "offer", FakeServer::Answer{.body = "null"});
        kit_.server().on("POST", "checkout",
                         FakeServer::Answer{.body = R"({"next":"zembriopague://finalize",)"
                                                    R"("payload":{"checkoutToken":"ct-1"}})"});
    }

    // Call it after all answers and screens are registered. It neither runs the clock nor waits,
    // so the test has to wait for the screen it needs.
    void presentSheet() {
        platform::ui::Application::shared().setRootViewController(root_);
        kit_.start();
        ZembrioPay::setupPayment(std::make_shared<PaymentRequest>(1990), host_);
        sheet_ = PaymentViewController::create();
        root_->present(sheet_, false);
    }
    /// The payments the server received.
    std::vector<FakeServer::RecordedRequest> payments() {
        // The recorded path has a leading slash, although the answer is registered as "payment".
        std::vector<FakeServer::RecordedRequest> found;
        for (auto& request : kit_.server().requests())
            if (request.path == "/payment")
                found.push_back(std::move(request));
        return found;
    }

    // Declared first, so it is built before the other members and destroyed after them, the sheet
    // included.
    testing::KitEnvironment kit_;
    std::shared_ptr<platform::ui::ViewController> root_ = platform::ui::ViewController::create();
    std::shared_ptr<RecordingHost> host_ = std::make_shared<RecordingHost>();
    std::shared_ptr<PaymentViewController> sheet_;
};

TEST_F(PaymentSubmissionEndToEndTest, ThePaymentTokenReachesTheHostAndItsAnswerThePostingScreen) {
    kit_.server().on(
        "POST", "payment",
        FakeServer::Answer{
            .body =
                R"({"next":"zembriopague://finish?next=zembriopague%3A%2F%2Fcard%2Flist%3FcardId%3Dc-7",)"
                R"("payload":{"payment":"tok-9"}})"});
    // A weak link, so the test does not keep the coordinator alive in the flow's place. It is
    // declared before the registration whose builder refers to it.
    std::weak_ptr<PayingCoordinator> built;
    // Takes the place of the checkout summary's builder while it lives, so it has to exist before
    // the sheet is presented and the flow reaches finalize.
    testing::ScreenRegistration paying(ScreenKind::finalize,
                                       [&built](const Step& step, const Injector& injector,
                                                std::optional<SlideUpScale> scale) -> ScreenResult {
                                           auto made = PayingCoordinator::create<PayingCoordinator>(
                                               step, injector, scale);
                                           // Only a screen that was really made is noted; a
                                           // failure is returned to the flow as it is.
                                           if (made)
                                               built = *made;
                                           return made;
                                       });
    presentSheet();
    ASSERT_TRUE(kit_.waitFor([&] { return !built.expired(); }));
    // One card pays the full 1990. The installment's identifier, 33, differs from its number, 3,
    // so the body check below can tell which of the two was sent.
    built.lock()->pay(PaymentInfo{
        .paymentList = {PaymentMethod::create("c-7", 1990)},
        .installment = Installment{.identifier = 33, .text = "3x", .number = 3, .selected = true},
        .revenue = std::nullopt,
    });

    ASSERT_TRUE(kit_.waitFor([&] { return !host_->authorizations.empty(); }));
    ASSERT_EQ(host_->authorizations.size(), 1u);
    EXPECT_EQ(host_->authorizations[0].token, "tok-9");
    // The local variable hides the method of the same name, hence the explicit this.
    const auto payments = this->payments();
    ASSERT_EQ(payments.size(), 1u);
    // The token from the checkout answer returns as a header, which ties the payment to that
    // checkout.
    EXPECT_EQ(headerValue(payments[0].headers, "Checkout-Token"), "ct-1");
    EXPECT_EQ(nlohmann::json::parse(payments[0].body)["installmentId"], 33);
    // Opens the storage anew and finds no token left after the payment.
    EXPECT_EQ(Persistence(DefaultStorage::open()).get<std::string>(Persistence::checkoutToken),
              std::nullopt)
        << "the payment spent the checkout token";

    // Held from here on for the remaining checks. The lock succeeding also shows that the screen
    // is still alive while the host decides.
    auto screen = built.lock();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->results.empty()) << "the host has not answered yet";
    host_->authorizations[0].completion(PaymentAuthorizationResult::success());
    kit_.time().runUntilIdle();
    // Comparing the whole list also proves that the answer was delivered exactly once.
    ASSERT_EQ(screen->results, std::vector{PaymentAuthorizationResult::Kind::success});
    ASSERT_TRUE(screen->nexts[0]);
    // The inner step arrives decoded and split: module card, endpoint list, and cardId c-7 as its
    // context.
    EXPECT_EQ(screen->nexts[0]->module, Module::card);
    EXPECT_EQ(screen->nexts[0]->endpoint, "list");
    EXPECT_EQ(screen->nexts[0]->context, (StepContext{{"cardId", "c-7"}}));
    // The current screen is a PaymentAuthorizationHandler, so it receives the answer itself, and
    // no finish is reported on its behalf.
    EXPECT_TRUE(host_->finishes.empty()) << "the posting screen decides how the flow ends";
}

TEST_F(PaymentSubmissionEndToEndTest, TheBuyerPaysFromTheCheckoutSummaryAndTheHostGetsSuccess) {
    testsupport::answerTheSummary(kit_.server());
    kit_.server().on("POST", "payment",
                     FakeServer::Answer{.body = R"({"next":"zembriopague://finish",)"
                                                R"("payload":{"payment":"tok-9"}})"});
    presentSheet();
    testing::UIDriver driver;
    std::shared_ptr<Button> purchase;
    // The button is enabled from its creation: the summary is drawn once the greeting shows.
    ASSERT_TRUE(kit_.waitFor([&] {
        // Each try moves the clock by a second, so that timed steps on the way to the summary go
        // on while the network answers are awaited.
        kit_.time().advance(1);
        auto view = driver.find<FinalizeView>();
        // Looked up again at each try and cleared when the view is absent, so the button tapped
        // later is the one from the try that succeeded.
        purchase = view ? view->button() : nullptr;
        return purchase && purchase->isEnabled() &&
               driver.findText(Localization::finalizeUserHeaderTitle("Ana"));
    })) << driver.dump();
    EXPECT_TRUE(driver.findText(Localization::finalizeUserHeaderTitle("Ana")));

    ASSERT_TRUE(driver.tap(*purchase));
    ASSERT_TRUE(kit_.waitFor([&] { return !host_->authorizations.empty(); }));
    EXPECT_EQ(host_->authorizations[0].token, "tok-9");
    const auto payments = this->payments();
    ASSERT_EQ(payments.size(), 1u);
    const auto body = nlohmann::json::parse(payments[0].body);
    EXPECT_EQ(testsupport::field(body, {"paymentList"}),
              nlohmann::json::parse(R"([{"userPaymentMethodId":"c-7","amount":1990}])"));
    // The buyer chose no installment in this test, so the 4 is the option the summary had selected
    // by itself.
    EXPECT_EQ(testsupport::field(body, {"installmentId"}), 4);

    host_->authorizations[0].completion(PaymentAuthorizationResult::success());
    // The delay is pinned from both sides: nothing at 0.49 s, the finish at 0.50 s. Without a wait
    // before the last count, the clock alone has to bring it about.
    kit_.time().advance(0.49);
    EXPECT_TRUE(host_->finishes.empty()) << "the button shows its success first";
    kit_.time().advance(0.01);
    ASSERT_EQ(host_->finishes.size(), 1u);
    EXPECT_EQ(host_->finishes[0].result.kind(), PaymentCompletionResult::Kind::success);
}

} // namespace
} // namespace tessaline::e2e
