// How a payment sheet ends on the two screens that hand a payment token to the host (the one-click
// countdown and the payment password confirmation), when the buyer leaves, looks elsewhere or the
// host answers twice: the real kit, screens, sheet and host, against the fake payment server,
// whose payment answer waits until the test lets it go.

#include <gtest/gtest.h>

#include "sdk/PaymentFlowFixture.hpp"
#include "support/Gate.hpp"
#include "support/KitAnswers.hpp"
#include "ui/components/KeypadTestSupport.hpp"

#include "flow/navigation/NavigationCoordinator.hpp"
#include "flow/navigation/ScreenRegistry.hpp"
#include "flow/navigation/StepNavigator.hpp"
#include "foundation/records/PaymentInfo.hpp"
#include "foundation/step/StepContextualizable.hpp"
#include "foundation/step/StepParser.hpp"
#include "screens/pay/FinalizeConfirmationView.hpp"
#include "screens/pay/FinalizeView.hpp"
#include "screens/pay/OneClickView.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/message/MessageView.hpp"
#include "ui/navigation/CloseBarButton.hpp"

#include <tessaline/Tessaline.hpp>
#include <tessaline/testing/KitEnvironment.hpp>
#include <tessaline/testing/TestScreens.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/net/HTTPHeaderFields.hpp>
#include <tessaline/platform/ui/AlertController.hpp>
#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/NavigationBar.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>
#include <tessaline/platform/ui/PresentationController.hpp>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessaline::e2e {
namespace {

using flowtest::linesHolding;
using platform::ui::kModalTransitionDuration;
using platform::ui::NavigationController;
using testing::FakeServer;
using testing::Gate;

constexpr double kCountdown = 2.5;
/// How far the clock moves at a time while the buyer waits for the screen.
constexpr double kStep = 0.05;
std::string stay() {
    return Localization::cancelPrimaryButtonTitle();
}
std::string leave() {
    return Localization::cancelSecondaryButtonTitle();
}

/// The host: each call of the kit as a line, in order, keeping the authorization's completion.
class Host : public PaymentDelegate {
public:
    void paymentViewControllerDidFinishWith(PaymentViewController& sheet,
                                            const PaymentCompletionResult& result) override {
        using Kind = PaymentCompletionResult::Kind;
        calls.push_back(result.kind() == Kind::success    ? "success"
                        : result.kind() == Kind::canceled ? "canceled"
                                                          : "failure");
        finished.push_back(&sheet);
        // As the controller's own documentation asks of a host, on any outcome.
        if (dismissesOnResult)
            sheet.dismiss(true);
    }
    void paymentViewControllerDidRequestAuthorizationFor(
        PaymentViewController& sheet, const Payment& payment,
        std::function<void(PaymentAuthorizationResult)> completion) override {
        calls.push_back("authorize " + payment.token);
        asked.push_back(&sheet);
        answer = std::move(completion);
    }

    std::vector<std::string> calls;
    std::function<void(PaymentAuthorizationResult)> answer;
    std::vector<const PaymentViewController*> finished; // whose result each was
    std::vector<const PaymentViewController*> asked;    // whose payment each authorization was
    bool dismissesOnResult = false;
};

/// How the payment server answers the payment.
enum class Answer {
    token,
    refusal,
    // A step that replaces the whole stack.
    clearTop,
    // The flow's end in failure, after the server's message.
    abort,
    // The token, and a step the screen goes to once the host has authorized it.
    followUp,
};

constexpr const char* kAbortMessage = "Compra cancelada pela loja";
/// The step a payment's answer names for after its authorization.
constexpr const char* kFollowUp = "zembriopague://profile/edit";
/// The button of the host's own alert.
constexpr const char* kHostAlertButton = "Entendi";
constexpr const char* kHostAlertMessage = "Sua sessão no app expira em breve";

/// The one-click step as the server sends it: a 2.5 s countdown.
Step oneClick() {
    return Step(Module::finalize, "oneclick",
                {
                    {"timeout", "2500"},
                    {"errorNext", "zembriopague://card/list?origin=oneclick"},
                    {"loadingText", "Pagando em instantes"},
                    {"cancelText", "Cancelando"},
                    {"paymentList", R"([{"userPaymentMethodId":"c-7","amount":1990}])"},
                    {"installment", R"({"id":33,"text":"3x","numberOfInstallments":3,)"
                                    R"("selected":true})"},
                });
}

Step confirmation() {
    const PaymentInfo info{
        .paymentList = {PaymentMethod::create("c-7", 1990)},
        .installment = Installment{.identifier = 33, .text = "3x", .number = 3, .selected = true},
        .revenue = std::nullopt,
    };
    return Step(Module::finalize, "confirmation", asStepContext(info, "paymentInfo"));
}

/// A started kit whose purchase opens one payment screen, the host, and the buyer.
class PaymentEndingTest : public ::testing::Test {
protected:
    PaymentEndingTest() {
        kit_.server().on("GET", "offer", FakeServer::Answer{.body = "null"});
        kit_.server().on(
            "POST", "payment",
            [gate = gate_, answer = answer_,
             toOneClick = toOneClick_](const FakeServer::RecordedRequest&) {
                gate->wait();
                auto withStep = [](const Step& next, const char* payment = "tok-1") {
                    return FakeServer::Answer{
                        .body = nlohmann::json{{"next", StepParser::deParse(next)},
                                               {"payload", {{"payment", payment}}}}
                                    .dump()};
                };
                if (*answer == Answer::refusal)
                    return FakeServer::Answer{
                        .status = 422, .body = R"({"message":{"description":"Senha incorreta"}})"};
                if (*answer == Answer::clearTop)
                    return withStep(Step(Module::card, "list", {{"clearTop", "true"}}));
                if (*answer == Answer::abort)
                    return withStep(
                        Step(Module::abort, std::nullopt, {{"message", kAbortMessage}}));
                if (*answer == Answer::followUp)
                    return withStep(Step(Module::finish, std::nullopt, {{"next", kFollowUp}}));
                if (std::exchange(*toOneClick, false))
                    return withStep(oneClick(), "tok-0");
                return FakeServer::Answer{.body = R"({"next":"zembriopague://finish",)"
                                                  R"("payload":{"payment":"tok-1"}})"};
            });
        platform::ui::Application::shared().setRootViewController(root_);
        kit_.start();
        ZembrioPay::setupPayment(std::make_shared<PaymentRequest>(1990), host_);
    }
    ~PaymentEndingTest() override {
        gate_->open();
        openingGate_->open();
        host_->answer = nullptr; // it holds the flow
    }

    /// Presents the sheet on the purchase that opens `screen`, once it shows; the next payment
    /// answer waits for answer().
    void open(const Step& screen) {
        gate_->close();
        paid_ = payments();
        built_ = screens_.builds().size();
        answerOpeningWith(screen, "ct-1", false);
        oneClick_ = screen.endpoint == "oneclick";
        summary_ = screen.module == Module::finalize && screen.endpoint.value_or("").empty();
        sheet_ = PaymentViewController::create();
        root_->present(sheet_, false);
        // The sheet may first change its height: the clock moves on until the screen shows.
        bool shows = false;
        for (int step = 0; step < 200 && !shows; ++step) {
            testsupport::handleEveryAnswer(kit_);
            shows = oneClick_  ? driver_.find<OneClickView>() != nullptr
                    : summary_ ? purchaseButton() != nullptr
                               : driver_.find<FinalizeConfirmationView>() != nullptr;
            if (!shows)
                kit_.time().advance(kStep);
        }
        ASSERT_TRUE(shows) << driver_.dump();
        shownAt_ = kit_.time().now();
        kit_.time().advance(NavigationController::kTransitionDuration);
    }
    /// The checkout summary's purchase button, once the summary is drawn (its greeting shows).
    std::shared_ptr<Button> purchaseButton() {
        auto view = driver_.find<FinalizeView>();
        auto button = view ? view->button() : nullptr;
        if (!button || !button->isEnabled() ||
            !driver_.findText(Localization::finalizeUserHeaderTitle("Ana")))
            return nullptr;
        return button;
    }
    /// What pays: the countdown running out, the summary's purchase button, or the fourth digit
    /// of the password.
    void pay() {
        if (oneClick_) {
            kit_.time().advance(kCountdown);
            return;
        }
        if (summary_) {
            auto button = purchaseButton();
            ASSERT_TRUE(button) << driver_.dump();
            ASSERT_TRUE(driver_.tap(*button));
            return;
        }
        auto input = driver_.find<FinalizeConfirmationView>()->passwordInput();
        ASSERT_TRUE(driver_.tap(*input));
        for (int digit : {4, 8, 1, 7}) {
            if (driver_.findAll<KeyboardButton>().empty())
                ASSERT_TRUE(driver_.type(std::to_string(digit)));
            else
                ASSERT_TRUE(keypadtest::tapKey(driver_, KeyboardButtonType::value(digit)));
        }
    }
    /// The payment server answers (with the token), and the kit handles the answer.
    void answer() {
        gate_->open();
        testsupport::handleEveryAnswer(kit_);
        kit_.time().advance(NavigationController::kTransitionDuration);
    }
    /// Touches the screen's close button; true when the leave dialog then shows.
    bool close() {
        auto bar = driver_.navigationBar();
        auto button = std::dynamic_pointer_cast<CloseBarButton>(
            bar && bar->topItem() ? bar->topItem()->leftBarButtonItem() : nullptr);
        EXPECT_TRUE(button) << driver_.dump();
        if (button)
            driver_.tap(*button);
        kit_.time().advance(kModalTransitionDuration);
        return driver_.find<MessageView>() != nullptr;
    }
    /// Answers the leave dialog.
    void choose(const std::string& button) {
        ASSERT_TRUE(driver_.tap(button)) << driver_.dump();
        kit_.time().advance(kModalTransitionDuration);
    }
    /// The payments the server received.
    std::size_t payments() { return requestsTo("/payment").size(); }
    /// The payments the server received for the sheet open() showed.
    std::size_t paid() { return payments() - paid_; }
    /// Touches the help button; the help dialog comes up unless `fadingIn`.
    void openHelpDialog(bool fadingIn = false) {
        auto help = driver_.navigationBar()->topItem()->rightBarButtonItem();
        ASSERT_TRUE(help);
        ASSERT_TRUE(driver_.tap(*help));
        if (fadingIn)
            return;
        kit_.time().advance(kModalTransitionDuration);
        ASSERT_TRUE(driver_.find<MessageView>());
    }
    /// "Abrir central de ajuda" on the help dialog: the help page.
    void openHelp() {
        openHelpDialog();
        ASSERT_TRUE(driver_.tap(Localization::infoDisplayerModalPrimaryButtonTitle()));
        kit_.time().advance(NavigationController::kTransitionDuration);
        ASSERT_EQ(screens_.builds().size(), built_ + 1);
        EXPECT_EQ(screens_.builds().back().step.module, Module::help);
    }
    /// Back from the help page to the screen.
    void goBack() {
        Core::navigator()->navigationCoordinator()->popLast(true);
        kit_.time().advance(NavigationController::kTransitionDuration);
        ASSERT_TRUE(oneClick_ ? driver_.find<OneClickView>() != nullptr
                              : driver_.find<FinalizeConfirmationView>() != nullptr);
    }
    /// The host's own alert over the sheet, as an application shows one over whatever is on
    /// screen, up.
    void presentHostAlert(const std::string& message) {
        askForHostAlert(message);
        kit_.time().advance(kModalTransitionDuration);
        ASSERT_TRUE(driver_.visibleAlert()) << driver_.dump();
    }
    /// The host asks for its own alert over the sheet; `shown` runs once it is up.
    void askForHostAlert(const std::string& message, std::function<void()> shown = nullptr) {
        auto alert = platform::ui::AlertController::create(
            std::nullopt, message, platform::ui::AlertController::Style::alert);
        alert->addAction(platform::ui::AlertAction::create(
            kHostAlertButton, platform::ui::AlertAction::Style::defaultStyle, nullptr));
        sheet_->present(alert, true, std::move(shown));
    }
    /// From now on the opening (checkout) answers with `screen` and the checkout `token`; when
    /// `held`, only once the test opens openingGate_.
    void answerOpeningWith(const Step& screen, const std::string& token, bool held) {
        openingGate_->close();
        if (!held)
            openingGate_->open();
        kit_.server().on(
            "POST", "checkout",
            [gate = openingGate_, body = nlohmann::json{{"next", StepParser::deParse(screen)},
                                                        {"payload", {{"checkoutToken", token}}}}
                                             .dump()](const FakeServer::RecordedRequest&) {
                gate->wait();
                return FakeServer::Answer{.body = body};
            });
    }
    /// The requests the server received on `path`, from the `from`th on.
    std::vector<FakeServer::RecordedRequest> requestsTo(const std::string& path,
                                                        std::size_t from = 0) {
        std::vector<FakeServer::RecordedRequest> found;
        for (auto& request : kit_.server().requests())
            if (request.path == path)
                found.push_back(std::move(request));
        found.erase(found.begin(),
                    found.begin() + static_cast<std::ptrdiff_t>(std::min(from, found.size())));
        return found;
    }
    /// The host closes the sheet and lets it go.
    void dismiss() {
        host_->answer = nullptr;
        root_->dismiss(false);
        kit_.time().runUntilIdle();
        sheet_.reset();
    }

    testing::KitEnvironment kit_;
    testing::TestScreens screens_{
        sheettest::allScreenKindsBut({ScreenKind::oneClick, ScreenKind::finalizeConfirmation})};
    testing::UIDriver driver_;
    std::shared_ptr<platform::ui::ViewController> root_ = platform::ui::ViewController::create();
    std::shared_ptr<Host> host_ = std::make_shared<Host>();
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
    // Holds the opening's answer back where a test asks (answerOpeningWith()).
    std::shared_ptr<Gate> openingGate_ = std::make_shared<Gate>();
    // How the server answers the payment; set before the payment is sent.
    std::shared_ptr<Answer> answer_ = std::make_shared<Answer>(Answer::token);
    // Whether the next payment is answered with the one-click step; set before it is sent.
    std::shared_ptr<bool> toOneClick_ = std::make_shared<bool>(false);
    std::shared_ptr<PaymentViewController> sheet_;
    bool oneClick_ = false;
    bool summary_ = false;  // the checkout summary
    double shownAt_ = 0;    // when the screen open() waited for came, to within kStep
    std::size_t paid_ = 0;  // payments before open()
    std::size_t built_ = 0; // test screens built before open()
};

// --- The one-click countdown runs only while its screen shows, uncovered ---

enum class Cover {
    helpPage,
    helpDialog,
    leaveDialog,
    hostAlert,
    // The payment of the screen before (the password confirmation) names the one-click step
    // while that screen's leave dialog is up: the one-click screen waits for the buyer's answer.
    leaveDialogBelow,
};

struct Interruption {
    const char* name;
    Cover cover;
    std::optional<std::string> answer; // the dialog's button; none: back from the help page
    double runsMeanwhile;              // what the countdown runs while covering and uncovering
    bool pays;
};

class OneClickCountdownTest : public PaymentEndingTest {};

TEST_F(OneClickCountdownTest, APageOrADialogPausesItAndComingBackGoesOnWithTheRest) {
    const std::vector<Interruption> cases{
        {"the help page, then back", Cover::helpPage, std::nullopt, 0, true},
        {"the help dialog held longer than the countdown, then \"Voltar\"", Cover::helpDialog,
         Localization::infoDisplayerModalSecondaryButtonTitle(), 0, true},
        {"the leave dialog held longer than the countdown, then staying", Cover::leaveDialog,
         stay(), 0, true},
        {"the leave dialog, then leaving", Cover::leaveDialog, leave(), 0, false},
        {"the host's own alert held longer than the countdown, then gone", Cover::hostAlert,
         kHostAlertButton, 0, true},
        {"named under the screen before's leave dialog, opened once the buyer stays",
         Cover::leaveDialogBelow, stay(), 0, true},
        {"named under the screen before's leave dialog, never opened once the buyer leaves",
         Cover::leaveDialogBelow, leave(), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host_->calls.clear();
        double rest = kCountdown;
        std::size_t paidBefore = 0;
        if (c.cover == Cover::leaveDialogBelow) {
            *toOneClick_ = true;
            open(confirmation());
            pay();
            ASSERT_TRUE(close());
            // The answer comes under the dialog: nothing moves under it.
            gate_->open();
            testsupport::handleEveryAnswer(kit_);
            kit_.time().advance(NavigationController::kTransitionDuration);
            ASSERT_FALSE(driver_.find<OneClickView>()) << driver_.dump();
            paidBefore = 1;
        } else {
            open(oneClick());
            kit_.time().advance(1);
            // The countdown started when the screen came.
            rest = kCountdown - (kit_.time().now() - shownAt_) - c.runsMeanwhile;
        }
        switch (c.cover) {
        case Cover::helpPage:
            openHelp();
            break;
        case Cover::helpDialog:
            openHelpDialog();
            break;
        case Cover::leaveDialog:
            ASSERT_TRUE(close());
            break;
        case Cover::hostAlert:
            presentHostAlert(kHostAlertMessage);
            break;
        case Cover::leaveDialogBelow:
            break;
        }
        if (c.answer != leave()) {
            kit_.time().advance(10);
            testsupport::handleEveryAnswer(kit_);
            EXPECT_EQ(paid(), paidBefore) << "nothing while the screen is covered";
            EXPECT_TRUE(host_->calls.empty());
        }

        if (c.cover == Cover::hostAlert)
            ASSERT_TRUE(driver_.tapAlertAction(kHostAlertButton));
        if (c.answer && c.cover != Cover::hostAlert)
            choose(*c.answer);
        else if (!c.answer)
            goBack();
        if (c.cover == Cover::leaveDialogBelow) {
            // The screen comes once the dialog has gone; its countdown runs as it slides in.
            kit_.time().advance(NavigationController::kTransitionDuration);
            EXPECT_EQ(driver_.find<OneClickView>() != nullptr, c.answer == stay())
                << driver_.dump();
            rest -= NavigationController::kTransitionDuration;
        }
        if (c.cover == Cover::hostAlert)
            kit_.time().advance(kModalTransitionDuration);
        kit_.time().advance(rest - 2 * kStep);
        testsupport::handleEveryAnswer(kit_);
        EXPECT_EQ(paid(), paidBefore) << "the time left is not cut short";
        kit_.time().advance(4 * kStep);
        if (c.pays) {
            ASSERT_TRUE(kit_.waitFor([&] { return paid() == paidBefore + 1; }));
            answer();
            EXPECT_EQ(host_->calls, std::vector<std::string>{"authorize tok-1"});
        } else {
            kit_.time().advance(10);
            testsupport::handleEveryAnswer(kit_);
            EXPECT_EQ(paid(), paidBefore) << "no payment after leaving";
            EXPECT_EQ(host_->calls, std::vector<std::string>{"canceled"});
        }
        dismiss();
    }
}

/// How the host takes the sheet down around the step that opens the one-click screen.
struct Departure {
    const char* name;
    bool fromPassword;         // the password payment's answer names it; else the opening's
    bool animated;             // the host's dismissal
    bool answeredWhileLeaving; // the answer is handled before the dismissal has ended
};

TEST_F(OneClickCountdownTest, ItNeverRunsOnASheetTheHostTakesDownAndARetrySheetPaysOnce) {
    const std::vector<Departure> cases{
        {"the opening's answer names it while the sheet slides out", false, true, true},
        {"the password payment's answer names it while the sheet slides out", true, true, true},
        {"the opening's answer, the sheet dismissed without animation", false, false, false},
        {"the password payment's answer, handled once the sheet has gone", true, true, false},
    };
    // The one-click screens built, and how many of them have their view (and countdown).
    std::vector<std::weak_ptr<platform::ui::ViewController>> oneClicks;
    const auto loaded = [&oneClicks] {
        return std::count_if(oneClicks.begin(), oneClicks.end(), [](const auto& screen) {
            auto controller = screen.lock();
            return controller && controller->isViewLoaded();
        });
    };
    testing::ScreenRegistration watching(
        ScreenKind::oneClick,
        [&oneClicks, real = ScreenRegistry::builder(ScreenKind::oneClick)](
            const Step& step, const Injector& injector, std::optional<SlideUpScale> scale) {
            auto built = real(step, injector, scale);
            if (built)
                oneClicks.push_back((*built)->rootViewController());
            return built;
        });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host_->calls.clear();
        host_->asked.clear();
        oneClicks.clear();
        const auto paymentsBefore = payments() + (c.fromPassword ? 1 : 0);
        std::shared_ptr<PaymentViewController> retry;
        [&] {
            if (c.fromPassword) {
                *toOneClick_ = true;
                open(confirmation());
                pay();
            } else {
                // The buyer taps the pay widget.
                answerOpeningWith(oneClick(), "ct-1", true);
                const auto opened = requestsTo("/checkout").size();
                sheet_ = PaymentViewController::create();
                root_->present(sheet_, false);
                kit_.time().runUntilIdle();
                ASSERT_TRUE(kit_.waitFor([&] { return requestsTo("/checkout").size() > opened; }));
            }
            // The host takes the sheet down at once (its own timeout, a deep link, a gesture).
            root_->dismiss(c.animated);
            kit_.time().advance(c.answeredWhileLeaving ? 0.1 : 1);
            ASSERT_EQ(sheet_->isBeingDismissed(), c.answeredWhileLeaving);
            // The answer comes; from now on the server answers every payment at once.
            openingGate_->open();
            gate_->open();
            testsupport::handleEveryAnswer(kit_);
            kit_.time().advance(1);
            ASSERT_FALSE(root_->presentedViewController()) << "the sheet has gone";
            EXPECT_EQ(loaded(), 0) << "no screen on a sheet the host takes down";
            kit_.time().advance(10);
            testsupport::handleEveryAnswer(kit_);
            kit_.time().advance(1);
            EXPECT_EQ(payments(), paymentsBefore) << "nothing pays, however long the clock runs";
            EXPECT_TRUE(host_->asked.empty());

            // The host opens a new sheet for a retry: it pays, and only it.
            answerOpeningWith(oneClick(), "ct-2", false);
            retry = PaymentViewController::create();
            root_->present(retry, false);
            ASSERT_TRUE(kit_.waitFor([&] {
                kit_.time().advance(kStep);
                return driver_.find<OneClickView>() != nullptr;
            })) << driver_.dump();
            kit_.time().advance(10);
            testsupport::handleEveryAnswer(kit_);
            kit_.time().advance(1);
        }();
        // The checkout of each payment the one-click screens made.
        std::vector<std::string> paidFor;
        for (const auto& payment : requestsTo("/payment", paymentsBefore))
            paidFor.push_back(
                platform::net::headerValue(payment.headers, "Checkout-Token").value_or("none"));
        EXPECT_EQ(paidFor, std::vector<std::string>{"ct-2"}) << "the retry's payment only";
        EXPECT_EQ(host_->asked, std::vector<const PaymentViewController*>{retry.get()});
        dismiss();
    }
}

// --- Leaving while the payment is answered or authorized, and a host that answers twice ---

class PaymentScreenEndingTest : public PaymentEndingTest,
                                public ::testing::WithParamInterface<bool> {
protected:
    Step screen() const { return GetParam() ? oneClick() : confirmation(); }
};

INSTANTIATE_TEST_SUITE_P(Screens, PaymentScreenEndingTest, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "OneClick" : "PasswordConfirmation");
});

/// What the buyer, the server and the host do, in order, and what the host hears.
struct Race {
    const char* name;
    std::vector<std::string> moves;
    std::vector<std::string> hostHears;
    Answer answer = Answer::token;
};

TEST_P(PaymentScreenEndingTest, ATokenReachesTheHostOnlyWhenTheBuyerStaysAndThenTheSheetStays) {
    const std::vector<Race> races{
        {"the answer waits under the leave dialog; the buyer stays",
         {"close", "answer", "stay", "authorized"},
         {"authorize tok-1", "success"}},
        {"the answer waits under the leave dialog; the buyer leaves",
         {"close", "answer", "leave"},
         {"canceled"}},
        {"the buyer leaves before the answer", {"close", "leave", "answer"}, {"canceled"}},
        {"closing while the host authorizes does nothing",
         {"answer", "close (nothing)", "authorized", "close (nothing)"},
         {"authorize tok-1", "success"}},
        {"a refusal waits under the leave dialog; the buyer stays and reads it, then goes on",
         {"close", "answer", "no alert", "stay", "alert", "ok", "next step"},
         {},
         Answer::refusal},
        {"a refusal waits under the leave dialog; the buyer leaves and it goes with the flow",
         {"close", "answer", "leave", "no alert", "no step"},
         {"canceled"},
         Answer::refusal},
        {"a refusal waits under the help dialog; \"Voltar\" tapped twice shows it once",
         {"help", "answer", "no alert", "voltar twice", "alert", "ok", "next step"},
         {},
         Answer::refusal},
        {"a refusal comes while the help dialog fades in, answered at once",
         {"help (fading in)", "refusal at once", "voltar", "settle", "alert", "ok", "next step"},
         {},
         Answer::refusal},
        {"a refusal waits while the help page is open, and shows once the buyer is back",
         {"help", "answer", "help page (double tap)", "no alert", "back", "alert", "ok",
          "next step"},
         {},
         Answer::refusal},
        // Nothing moves under a dialog, and what goes on afterwards finds a live sheet.
        {"a step that replaces the stack waits under the leave dialog; the buyer stays",
         {"close", "answer", "no step", "stay", "cleared", "close", "leave"},
         {"canceled"},
         Answer::clearTop},
        {"a step that replaces the stack waits under the leave dialog; the buyer leaves",
         {"close", "answer", "leave", "no step"},
         {"canceled"},
         Answer::clearTop},
        {"a step that replaces the stack waits under the help dialog until \"Voltar\"",
         {"help", "answer", "no step", "voltar", "settle", "cleared", "close", "leave"},
         {"canceled"},
         Answer::clearTop},
        // The host takes the sheet down while the help dialog is up.
        {"the host dismisses the sheet over a waiting refusal: nothing goes up over its screen",
         {"help", "answer", "host dismisses", "nothing over the host"},
         {},
         Answer::refusal},
        {"the host dismisses the sheet over a waiting token: it comes after the dismissal, once",
         {"help", "answer", "host dismisses", "nothing over the host", "authorized"},
         {"authorize tok-1", "success"}},
        // A host that dismisses the controller from its result's callback takes the sheet down.
        {"the buyer leaves, and the host dismisses from the callback",
         {"dismisses on its result", "close", "leave", "sheet gone", "answer"},
         {"canceled"}},
        {"the buyer stays, and the host dismisses from the callback",
         {"dismisses on its result", "close", "answer", "stay", "authorized", "sheet gone"},
         {"authorize tok-1", "success"}},
        // An abort belongs to the sheet, not to the screen that asked.
        {"an abort's message waits under the help dialog and shows over the help page",
         {"help", "answer", "no alert", "help page (double tap)", "abort alert", "ok"},
         {"failure"},
         Answer::abort},
        {"an abort's message, then the host dismisses from the callback",
         {"dismisses on its result", "answer", "abort alert", "ok", "sheet gone"},
         {"failure"},
         Answer::abort},
        // The host's own presentation holds no result: the host may wait for it to go.
        {"the host's own alert over the sheet while it authorizes: the result still comes",
         {"answer", "host alert", "authorized", "result under the host's alert"},
         {"authorize tok-1", "success"}},
        // The host makes the next controller while it authorizes this sheet's payment.
        {"the host makes the next controller, then authorizes: this sheet's result names it",
         {"answer", "host dismisses", "next controller", "authorized", "this sheet's result"},
         {"authorize tok-1", "success"}},
        {"the host presents the next controller, then declines: this sheet's result names it",
         {"answer", "host dismisses", "next controller presented", "declined",
          "this sheet's result"},
         {"authorize tok-1", "failure"}},
        // A result that waits for the sheet outlives the next controller the host makes.
        {"a success waits behind the help dialog; the host dismisses and makes the next "
         "controller in one turn",
         {"answer", "help", "authorized", "host dismisses animated and makes the next controller",
          "this sheet's result"},
         {"authorize tok-1", "success"}},
        {"the host authorizes, then dismisses and makes the next controller before the result",
         {"answer", "authorized, the result still to come",
          "host dismisses animated and makes the next controller", "this sheet's result"},
         {"authorize tok-1", "success"}},
        {"the buyer leaves, and during the question's fade the host dismisses and makes the next "
         "controller",
         {"close", "leave, the question fading",
          "host dismisses animated and makes the next controller", "answer", "this sheet's result"},
         {"canceled"}},
        {"the host dismisses and presents the next controller while the payment is under way: "
         "its token still reaches the host",
         {"host dismisses", "next controller presented", "answer", "asked for this sheet",
          "authorized", "this sheet's result"},
         {"authorize tok-1", "success"}},
        // A dialog of the kit that the host takes down is let go as answered.
        {"the host dismisses the controller over the leave question: the sheet closes again",
         {"close", "host dismisses the controller", "close", "leave", "answer"},
         {"canceled"}},
        {"the host dismisses the controller over the help dialog: the sheet closes again",
         {"help", "host dismisses the controller", "close", "leave", "answer"},
         {"canceled"}},
        {"an abort's message waits under the help dialog; the host dismisses the sheet",
         {"help", "answer", "host dismisses", "nothing over the host"},
         {"failure"},
         Answer::abort},
        // The host's presentation, asked while a dialog of the kit fades, goes up first.
        {"a refusal waits under the help dialog; the host presents its alert during the fade",
         {"help", "answer", "voltar", "host alert during the fade", "host's alert up",
          "host's alert taken down", "alert", "ok", "next step"},
         {},
         Answer::refusal},
        {"nothing waits under the help dialog; the host presents its alert during the fade",
         {"help", "voltar", "host alert during the fade", "host's alert up",
          "host's alert taken down", "answer", "alert", "ok", "next step"},
         {},
         Answer::refusal},
    };
    for (const auto& race : races) {
        SCOPED_TRACE(race.name);
        host_->calls.clear();
        host_->finished.clear();
        host_->asked.clear();
        *answer_ = race.answer;
        host_->dismissesOnResult = false;
        std::shared_ptr<PaymentViewController> next;
        auto makeNext = [&] {
            answerOpeningWith(Step(Module::card, "list"), "ct-2", false);
            next = PaymentViewController::create();
        };
        bool hostAlertShown = false;
        open(screen());
        const auto before = platform::Console::captured().size();
        pay();
        // A move that cannot go on ends its race, not the table.
        [&] {
            for (const auto& move : race.moves) {
                SCOPED_TRACE(move);
                if (move == "close") {
                    ASSERT_TRUE(close());
                    EXPECT_TRUE(host_->calls.empty());
                } else if (move == "close (nothing)") {
                    EXPECT_FALSE(close()) << "no leave dialog";
                } else if (move == "answer") {
                    answer();
                    kit_.time().advance(1);
                } else if (move == "stay" || move == "leave") {
                    choose(move == "stay" ? stay() : leave());
                    kit_.time().advance(NavigationController::kTransitionDuration);
                } else if (move == "authorized") {
                    ASSERT_TRUE(host_->answer);
                    host_->answer(PaymentAuthorizationResult::success());
                    kit_.time().advance(1);
                } else if (move == "help" || move == "help (fading in)") {
                    openHelpDialog(move != "help");
                } else if (move == "refusal at once") {
                    gate_->open();
                    testsupport::handleEveryAnswer(kit_);
                } else if (move == "voltar" || move == "voltar twice") {
                    for (int tap = 0; tap < (move == "voltar" ? 1 : 2); ++tap)
                        ASSERT_TRUE(
                            driver_.tap(Localization::infoDisplayerModalSecondaryButtonTitle()))
                            << driver_.dump();
                    if (move == "voltar twice")
                        kit_.time().advance(kModalTransitionDuration);
                } else if (move == "settle") {
                    kit_.time().advance(2 * kModalTransitionDuration);
                } else if (move == "help page (double tap)") {
                    for (int tap = 0; tap < 2; ++tap)
                        ASSERT_TRUE(
                            driver_.tap(Localization::infoDisplayerModalPrimaryButtonTitle()));
                    kit_.time().advance(NavigationController::kTransitionDuration +
                                        kModalTransitionDuration);
                    ASSERT_EQ(screens_.builds().size(), built_ + 1) << "one help page";
                    EXPECT_EQ(screens_.builds().back().step.module, Module::help);
                    built_ = screens_.builds().size();
                } else if (move == "back") {
                    goBack();
                } else if (move == "no alert") {
                    kit_.time().advance(kModalTransitionDuration);
                    EXPECT_FALSE(driver_.visibleAlert()) << driver_.dump();
                } else if (move == "alert") {
                    kit_.time().advance(kModalTransitionDuration);
                    auto alert = driver_.visibleAlert();
                    ASSERT_TRUE(alert) << driver_.dump();
                    EXPECT_EQ(alert->message(), "Senha incorreta");
                    EXPECT_FALSE(driver_.find<MessageView>()) << "the leave dialog has gone";
                    EXPECT_EQ(screens_.builds().size(), built_) << "nothing moves before its OK";
                } else if (move == "ok") {
                    ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
                    kit_.time().advance(kModalTransitionDuration +
                                        NavigationController::kTransitionDuration);
                    EXPECT_FALSE(driver_.visibleAlert());
                } else if (move == "next step") {
                    // The one-click screen goes to its "errorNext"; the password confirmation lets
                    // the buyer type again.
                    if (GetParam()) {
                        ASSERT_EQ(screens_.builds().size(), built_ + 1);
                        EXPECT_EQ(screens_.builds().back().step.module, Module::card);
                        EXPECT_EQ(screens_.builds().back().step.endpoint, "list");
                    } else {
                        EXPECT_EQ(screens_.builds().size(), built_);
                        EXPECT_TRUE(driver_.find<FinalizeConfirmationView>()) << driver_.dump();
                    }
                } else if (move == "no step") {
                    kit_.time().advance(10);
                    EXPECT_FALSE(driver_.visibleAlert());
                    EXPECT_EQ(screens_.builds().size(), built_);
                } else if (move == "cleared") {
                    kit_.time().advance(NavigationController::kTransitionDuration);
                    ASSERT_EQ(screens_.builds().size(), built_ + 1);
                    EXPECT_EQ(screens_.builds().back().step.module, Module::card);
                    EXPECT_EQ(Core::navigator()
                                  ->navigationCoordinator()
                                  ->navigationController()
                                  ->viewControllers()
                                  .size(),
                              1u);
                    built_ = screens_.builds().size();
                } else if (move == "host dismisses") {
                    const auto heard = host_->calls.size();
                    root_->dismiss(false);
                    EXPECT_EQ(host_->calls.size(), heard) << "nothing inside the host's own call";
                    kit_.time().advance(kModalTransitionDuration);
                } else if (move == "nothing over the host" || move == "sheet gone") {
                    kit_.time().advance(10);
                    EXPECT_FALSE(root_->presentedViewController()) << driver_.dump();
                    EXPECT_FALSE(driver_.visibleAlert());
                } else if (move == "dismisses on its result") {
                    host_->dismissesOnResult = true;
                } else if (move == "abort alert") {
                    kit_.time().advance(NavigationController::kTransitionDuration +
                                        kModalTransitionDuration);
                    auto alert = driver_.visibleAlert();
                    ASSERT_TRUE(alert) << driver_.dump();
                    EXPECT_EQ(alert->message(), kAbortMessage);
                    EXPECT_TRUE(host_->calls.empty()) << "the host hears of it after \"OK\"";
                } else if (move == "next controller" || move == "next controller presented") {
                    makeNext();
                    if (move == "next controller presented") {
                        root_->present(next, false);
                        // This sheet's payment may still be under way.
                        ASSERT_TRUE(kit_.waitFor([&] {
                            return screens_.builds().size() == built_ + 1;
                        })) << driver_.dump();
                        kit_.time().advance(1);
                        ASSERT_EQ(screens_.builds().size(), built_ + 1) << "the next sheet runs";
                        built_ = screens_.builds().size();
                    }
                } else if (move == "declined") {
                    ASSERT_TRUE(host_->answer);
                    host_->answer(PaymentAuthorizationResult::failure(
                        PaymentAuthorizationError("Saldo insuficiente")));
                    kit_.time().advance(10);
                } else if (move == "host alert") {
                    presentHostAlert("Confirmando com o banco");
                } else if (move == "result under the host's alert") {
                    kit_.time().advance(10);
                    ASSERT_FALSE(host_->calls.empty());
                    EXPECT_EQ(host_->calls.back(), "success");
                    ASSERT_TRUE(driver_.tapAlertAction(kHostAlertButton));
                    kit_.time().advance(kModalTransitionDuration);
                } else if (move == "this sheet's result") {
                    kit_.time().advance(10);
                    ASSERT_FALSE(host_->finished.empty());
                    EXPECT_EQ(host_->finished.back(), sheet_.get());
                } else if (move == "authorized, the result still to come") {
                    ASSERT_TRUE(host_->answer);
                    host_->answer(PaymentAuthorizationResult::success());
                    // The screen shows its success for half a second first.
                    kit_.time().advance(0.2);
                    EXPECT_TRUE(host_->finished.empty());
                } else if (move == "host dismisses animated and makes the next controller") {
                    root_->dismiss(true);
                    makeNext();
                } else if (move == "leave, the question fading") {
                    ASSERT_TRUE(driver_.tap(leave())) << driver_.dump();
                    kit_.time().advance(kModalTransitionDuration / 3);
                } else if (move == "asked for this sheet") {
                    ASSERT_FALSE(host_->asked.empty())
                        << "the host is asked to authorize the token";
                    EXPECT_EQ(host_->asked.back(), sheet_.get());
                } else if (move == "host dismisses the controller") {
                    // Dismissing a controller that presents takes down what it presents.
                    sheet_->dismiss(true);
                    kit_.time().advance(kModalTransitionDuration);
                    EXPECT_EQ(root_->presentedViewController(), sheet_) << "the sheet stays";
                    EXPECT_FALSE(driver_.find<MessageView>()) << driver_.dump();
                } else if (move == "host alert during the fade") {
                    kit_.time().advance(kModalTransitionDuration / 3);
                    askForHostAlert(kHostAlertMessage,
                                    [&hostAlertShown] { hostAlertShown = true; });
                } else if (move == "host's alert up") {
                    kit_.time().advance(3 * kModalTransitionDuration);
                    EXPECT_TRUE(hostAlertShown) << "its completion ran";
                    auto alert = driver_.visibleAlert();
                    ASSERT_TRUE(alert) << driver_.dump();
                    EXPECT_EQ(alert->message(), std::string(kHostAlertMessage));
                } else if (move == "host's alert taken down") {
                    ASSERT_TRUE(driver_.tapAlertAction(kHostAlertButton)) << driver_.dump();
                } else {
                    FAIL() << "no such move";
                }
            }
        }();
        // Whatever the race left waiting, the server answers now.
        gate_->open();
        kit_.time().advance(10);
        testsupport::handleEveryAnswer(kit_);
        EXPECT_EQ(host_->calls, race.hostHears);
        EXPECT_EQ(std::count(host_->finished.begin(), host_->finished.end(), sheet_.get()),
                  race.hostHears.empty() ? 0 : 1)
            << "one result, this sheet's";
        EXPECT_EQ(paid(), 1u);
        // The flow itself drops what comes after the buyer left: the sheet never hears of it.
        EXPECT_EQ(linesHolding("The payment sheet already reported its result (canceled): a "
                               "later authorization request is ignored.",
                               before),
                  0);
        dismiss();
    }
}

TEST_P(PaymentScreenEndingTest, AHostThatAnswersTwiceEndsTheSheetOnceWithItsFirstAnswer) {
    open(screen());
    pay();
    answer();
    ASSERT_TRUE(host_->answer);
    const auto before = platform::Console::captured().size();

    auto completion = host_->answer;
    completion(PaymentAuthorizationResult::success());
    completion(
        PaymentAuthorizationResult::failure(PaymentAuthorizationError("Saldo insuficiente")));
    kit_.time().advance(2);
    completion(PaymentAuthorizationResult::failure(std::nullopt));
    kit_.time().advance(2);

    EXPECT_EQ(host_->calls, (std::vector<std::string>{"authorize tok-1", "success"}));
    EXPECT_EQ(linesHolding("The payment authorization's completion was called again: only its "
                           "first call counts.",
                           before),
              2);
}

// --- A step for after the payment, on a sheet the host took down ---

/// The real checkout summary, whose payment's answer names a step for after its authorization.
class CheckoutSummaryEndingTest : public PaymentEndingTest {
protected:
    CheckoutSummaryEndingTest() {
        testsupport::answerTheSummary(kit_.server());
        *answer_ = Answer::followUp;
    }

    testing::ScreenRegistration realSummary_{ScreenKind::finalize,
                                             builtInScreenBuilders().at(ScreenKind::finalize)};
};

TEST_F(CheckoutSummaryEndingTest, ItEndsWithTheHostsAnswerWhenTheHostTookTheSheetDown) {
    struct Case {
        const char* name;
        bool makesNext; // the host makes the next controller while it authorizes
    };
    const std::vector<Case> cases{
        {"the host dismisses the sheet while it authorizes", false},
        {"the host dismisses the sheet and makes the next controller while it authorizes", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host_->calls.clear();
        host_->finished.clear();
        std::shared_ptr<PaymentViewController> next;
        [&] {
            open(Step(Module::finalize));
            pay();
            answer();
            ASSERT_TRUE(host_->answer) << driver_.dump();
            root_->dismiss(false);
            kit_.time().advance(kModalTransitionDuration);
            if (c.makesNext) {
                answerOpeningWith(Step(Module::card, "list"), "ct-2", false);
                next = PaymentViewController::create();
            }
            host_->answer(PaymentAuthorizationResult::success());
            kit_.time().advance(10);
            EXPECT_EQ(screens_.builds().size(), built_)
                << "no screen for a sheet that has gone, such as "
                << toString(screens_.builds().back().step.module);
            if (!next)
                return;
            // The next sheet opens on its own first screen, with nothing of this purchase.
            root_->present(next, false);
            ASSERT_TRUE(kit_.waitFor([&] {
                kit_.time().advance(kStep);
                return screens_.builds().size() > built_ &&
                       screens_.builds().back().step.module == Module::card;
            }));
            kit_.time().advance(1);
            std::shared_ptr<NavigationController> stack;
            for (const auto& child : next->children())
                if (auto navigation = std::dynamic_pointer_cast<NavigationController>(child))
                    stack = navigation;
            ASSERT_TRUE(stack);
            EXPECT_EQ(stack->viewControllers().size(), 1u) << "its own first screen only";
        }();
        EXPECT_EQ(host_->calls, (std::vector<std::string>{"authorize tok-1", "success"}));
        EXPECT_EQ(host_->finished, std::vector<const PaymentViewController*>{sheet_.get()});
        dismiss();
    }
}

} // namespace
} // namespace tessaline::e2e
