// A sheet's requests carry the checkout its opening received and the session it has, whatever
// checkout and session a widgets load brings while it is up: a sheet started at a widget's step,
// and one whose opening request is still under way when the widgets load again.

#include <gtest/gtest.h>

#include "sdk/PaymentFlowFixture.hpp"
#include "support/Gate.hpp"

#include "foundation/persistence/Persistence.hpp"
#include "sdk/ZembrioPayCore.hpp"
#include "sdk/payment_view/ZembrioPayView.hpp"

#include <tessaline/PaymentView.hpp>
#include <tessaline/testing/TestScreens.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/net/HTTPHeaderFields.hpp>

#include <atomic>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tessaline::flowtest {
namespace {

using Answer = testing::FakeServer::Answer;
using Request = testing::FakeServer::RecordedRequest;

/// Presents a payment sheet from the host's screen each time a widget asks for one.
class Presenter : public PaymentViewDelegate {
public:
    explicit Presenter(std::shared_ptr<platform::ui::ViewController> root)
        : root_(std::move(root)) {}
    void paymentViewDidRequestToStartFlow() override {
        sheet = PaymentViewController::create();
        root_->present(sheet, false);
    }
    std::shared_ptr<PaymentViewController> sheet;

private:
    std::shared_ptr<platform::ui::ViewController> root_;
};

struct Case {
    const char* name;
    /// The step of the widget the buyer taps.
    const char* widgetStep;
    /// Whether the second widgets load answers before the sheet's opening request (main only).
    bool widgetsAnsweredFirst;
    /// The "Checkout-Token" the flow's later requests carry.
    const char* checkout;
};
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

/// The widgets answer "w-<n>" to the n-th load, with one widget; the second waits for its gate
/// and brings a session. The purchase answer "ct-1", without a session, waits for its own gate
/// and opens the phone screen.
class SheetCheckoutTest : public PaymentFlowTest, public ::testing::WithParamInterface<Case> {
protected:
    SheetCheckoutTest() {
        kit_.server().on("POST", "checkout/oneclick/widgets",
                         [this, loads = std::make_shared<std::atomic<int>>(0)](const Request&) {
                             const int load = ++*loads;
                             if (load == 2)
                                 widgetsGate_.wait();
                             return Answer{.body = R"({"payload":{"checkoutToken":"w-)" +
                                                   std::to_string(load) +
                                                   (load == 2 ? R"(","authToken":"s-2)" : "") +
                                                   R"(","generics":[{"title":"Pay","order":1,)"
                                                   R"("next":"zembriopague://)" +
                                                   GetParam().widgetStep + R"("}]}})"};
                         });
        kit_.server().on("POST", "checkout", [this](const Request&) {
            openingGate_.wait();
            return Answer{.body = R"({"next":"zembriopague://validation/phone",)"
                                  R"("payload":{"checkoutToken":"ct-1"}})"};
        });
        root_->view()->addSubview(paymentView_);
    }
    ~SheetCheckoutTest() override {
        // A test that stopped half-way leaves no answer waiting.
        widgetsGate_.open();
        openingGate_.open();
    }

    std::vector<Request> requests(const std::string& path) {
        std::vector<Request> found;
        for (auto& request : kit_.server().requests())
            if (request.path == path)
                found.push_back(std::move(request));
        return found;
    }
    std::optional<std::string> storedCheckoutToken() const {
        return detail::FacadeAccess::core()->persistence().get<std::string>(
            Persistence::checkoutToken);
    }

    testing::Gate widgetsGate_;
    testing::Gate openingGate_;
    testing::TestScreens screens_;
    testing::UIDriver driver_;
    std::shared_ptr<Presenter> presenter_ = std::make_shared<Presenter>(root_);
    std::shared_ptr<PaymentView> paymentView_ = PaymentView::create();
};

const Case cases[] = {
    {"AWidgetsStepKeepsTheCheckoutOfTheLoadWhoseWidgetWasTapped", "validation/phone", false, "w-1"},
    {"TheOpeningKeepsItsCheckoutWhenTheWidgetsAnswerAfterIt", "main", false, "ct-1"},
    {"TheOpeningKeepsItsCheckoutWhenTheWidgetsAnswerBeforeIt", "main", true, "ct-1"},
};

TEST_P(SheetCheckoutTest, AControllerLetGoWhileTheSheetIsUpLeavesItItsCheckoutAndSession) {
    const auto& c = GetParam();
    const bool opens = std::string(c.widgetStep) == "main";
    paymentView_->setup(presenter_);
    ASSERT_TRUE(kit_.waitFor([&] { return storedCheckoutToken() == "w-1"; }));
    kit_.time().runUntilIdle();
    const auto cells = ZembrioPayView::of(*paymentView_).stackView()->arrangedSubviews();
    ASSERT_EQ(cells.size(), 1u);
    ASSERT_TRUE(driver_.tap(*cells[0]));
    ASSERT_TRUE(presenter_->sheet);
    kit_.time().runUntilIdle();
    if (opens)
        ASSERT_TRUE(kit_.waitFor([&] { return requests("/checkout").size() == 1; }));

    // A second tap: a controller made and let go, which loads the widgets again.
    PaymentViewController::create().reset();
    ASSERT_TRUE(kit_.waitFor([&] { return requests("/checkout/oneclick/widgets").size() == 2; }));
    const auto widgetsAnswer = [&] {
        widgetsGate_.open();
        ASSERT_TRUE(kit_.waitFor([&] { return storedCheckoutToken() == "w-2"; }))
            << "the next sheet starts from the checkout the widgets load opened";
    };
    if (c.widgetsAnsweredFirst)
        widgetsAnswer();
    openingGate_.open();
    ASSERT_TRUE(kit_.waitFor([&] { return screens_.lastScreen() != nullptr; }));
    kit_.time().runUntilIdle();
    if (!c.widgetsAnsweredFirst)
        widgetsAnswer();
    ASSERT_FALSE(HasFatalFailure());

    // The flow goes on: its screen signs the buyer out, a request of the flow's own.
    screens_.lastScreen()->next(Step(Module::logout), true);
    ASSERT_TRUE(kit_.waitFor([&] { return !requests("/logout").empty(); }));
    EXPECT_EQ(platform::net::headerValue(requests("/logout")[0].headers, "Checkout-Token"),
              std::string(c.checkout));
    EXPECT_EQ(platform::net::headerValue(requests("/logout")[0].headers, "Auth-Token"),
              std::nullopt)
        << "the flow has no session of its own";
    if (opens)
        EXPECT_EQ(platform::net::headerValue(requests("/checkout")[0].headers, "Checkout-Token"),
                  "w-1")
            << "the opening carries the checkout kept for it";
    kit_.time().runUntilIdle();
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetCheckoutTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessaline::flowtest
