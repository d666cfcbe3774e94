// Every road a buyer can take through the kit, walked as a person would from a tap on the host's
// pay widget to the host's final result, against the sandbox server's buyer state: the screens
// in order, what went over the wire, what the kit stored, what analytics heard, and that the
// flow is let go.

#include "e2e/RoadFixture.hpp"

#include "foundation/identifiers/UsageStatus.hpp"
#include "foundation/identifiers/UserIdentifier.hpp"

#include <tessaline/sandbox/DemoBuyer.hpp>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tessaline::e2e {
namespace {

using Kind = PaymentCompletionResult::Kind;

/// Where the road starts from, on the server and in the kit.
enum class Seed {
    /// No buyer, a kit that never signed in.
    newBuyer,
    /// The demo buyer with a card; the kit signed in; the device not trusted.
    signedIn,
    /// As signedIn, on a device the buyer trusts.
    trusted,
    /// The demo buyer trusts the device, but the kit keeps no token.
    signedOut,
};

/// The identifier the sandbox gives its first buyer.
constexpr const char* kServerUser = "sandbox-user-1";

class RoadsEndToEndTest;
using Walk = void (RoadsEndToEndTest::*)();

struct Road {
    const char* name;
    Seed seed;
    Walk walk;
    /// The screens built, in order.
    std::vector<std::string> screens;
    /// Where the "Auth-Token" sent changes (see authTokenChanges()).
    std::vector<std::string> tokenChanges;
    /// The token the kit keeps at the end, by letter; none when it keeps none.
    std::optional<char> keptToken;
    bool deviceTrusted;
    /// The analytics user identifier the kit keeps at the end.
    std::optional<std::string> userIdentifier;
    /// The host refuses the payment with this message instead of authorizing it.
    std::optional<std::string> refusal = std::nullopt;
    /// The step the flow opens with, as analytics reports it (up to its query).
    std::string firstScreen;
    /// The names of the events the kit logs, in order.
    std::vector<std::string> events;
};

void PrintTo(const Road& road, std::ostream* out) {
    *out << road.name;
}

/// A road test that starts from one of the seeds.
class SeededRoadTest : public RoadTest {
public:
    /// Starts the sandbox server with the buyer state the road starts from, and the answers
    /// to fail.
    void seed(Seed seed, std::vector<Server::Failure> failures = {}) {
        auto buyer = Server::demoBuyer();
        Server::Options options{.failures = std::move(failures)};
        switch (seed) {
        case Seed::newBuyer:
            break;
        case Seed::signedIn:
        case Seed::trusted:
            buyer.serverTokens = {kSeededToken};
            if (seed == Seed::trusted)
                buyer.trustedDevices = {deviceId()};
            storeSignIn(kSeededToken);
            options.buyers = {buyer};
            break;
        case Seed::signedOut:
            buyer.trustedDevices = {deviceId()};
            options.buyers = {buyer};
            break;
        }
        serve(std::move(options));
    }

    /// A new buyer signs up up to the trust screen, which the profile's answer opens.
    void signUpToTrust() {
        tapText(Localization::welcomePrimaryButtonTitle());
        enterPhone();
        enterCode(std::string(demo::smsCode));
        enterPassword(std::string(demo::password));
        enterPassword(std::string(demo::password));
        auto profile = shown<ProfileView>();
        ASSERT_TRUE(profile);
        fill(profile->nameInput()->textField(), std::string(demo::name));
        fill(profile->emailInput()->textField(), std::string(demo::email));
        fill(profile->cpfInput()->textField(), std::string(demo::cpf)); // its last digit sends
    }

    static constexpr const char* kSeededToken = "sandbox-token-seeded-7f3a9c";
};

class RoadsEndToEndTest : public SeededRoadTest, public ::testing::WithParamInterface<Road> {
public:
    // --- The roads ---

    void signUp() {
        signUpToTrust();
        ASSERT_FALSE(HasFatalFailure());
        trust(false);
        // No card yet: the summary's card asks for one.
        auto summary = shownSummary();
        ASSERT_TRUE(summary);
        ASSERT_FALSE(summary->cardView()->cardView()->card());
        ASSERT_TRUE(driver_.tap(*summary->cardView()->cardView()));
        addCard(std::string(demo::cardNumber), expiryIn(5));
        chooseCard(std::string(demo::cardLastFour));
        chooseInstallments(3);
        pay();
        enterPaymentPassword(std::string(demo::password));
    }

    void reset() {
        welcomeBack();
        trust(false);
        pay();
        ASSERT_TRUE(shown<FinalizeConfirmationView>());
        tapText(Localization::finalizeConfirmationSecondaryButtonTitle());
        auto verification = shown<ResetInputVerificationView>();
        ASSERT_TRUE(verification);
        fill(verification->cpfInput()->textField(), std::string(demo::cpf));
        if (auto full = std::dynamic_pointer_cast<ResetInputVerificationViewFull>(verification))
            ASSERT_TRUE(driver_.tap(*full->button()));
        else
            ASSERT_TRUE(keypadtest::tapKey(driver_, KeyboardButtonType::done()));
        enterCode(std::string(demo::smsCode));
        enterPassword(std::string(demo::newPassword));
        enterPassword(std::string(demo::newPassword));
        pay();
        enterPaymentPassword(std::string(demo::newPassword));
    }

    void trustAndCardList() {
        welcomeBack();
        trust(true);
        auto summary = shownSummary();
        ASSERT_TRUE(summary);
        ASSERT_TRUE(driver_.tap(*summary->cardView()->cardView()));
        auto list = shown<ListCardsView>();
        ASSERT_TRUE(list);
        ASSERT_TRUE(until([&] { return !list->button()->isHidden(); }));
        ASSERT_TRUE(driver_.tap(*list->button()));
        addCard(std::string(demo::secondCardNumber), expiryIn(4));
        chooseCard(std::string(demo::secondCardLastFour));
        pay();
    }

    /// The countdown runs out on the clock, and only then the payment goes.
    void oneClick() {
        ASSERT_TRUE(shown<OneClickView>());
        kit_.time().advance(4);
        testsupport::handleEveryAnswer(kit_);
        EXPECT_TRUE(sandbox_->payments().empty()) << "paid before the countdown ran out";
    }

    void notMe() {
        auto oneClick = shown<OneClickView>();
        ASSERT_TRUE(oneClick);
        ASSERT_TRUE(driver_.tap(*oneClick->cancelButton()));
        ASSERT_TRUE(shownSummary());
        tapText(Localization::finalizeUserHeaderDetailButton());
        tapText(Localization::finalizeLogoutSecondaryButtonTitle());
        signIn(std::nullopt);
        pay();
    }

    void wrongPassword() {
        welcomeBack();
        trust(false);
        pay();
        enterPaymentPassword("9999");
        expectAlert(kWrongPassword);
        enterPaymentPassword(std::string(demo::password));
    }

    void wrongCode() {
        tapText(Localization::welcomeSecondaryButtonTitle());
        signIn("000000");
        pay();
    }

    /// What the kit keeps once the road has ended: the token for the purchase's user (one the
    /// server still honours), whether the device is trusted, no checkout token after the
    /// payment, the usage dates and the analytics user.
    void expectStores(const Road& road, const std::vector<std::string>& tokens) {
        const auto auth = defaults().get<Auth>(Persistence::authentication);
        if (road.keptToken) {
            const auto index = static_cast<std::size_t>(*road.keptToken - 'A');
            ASSERT_TRUE(auth) << "the kit keeps its token";
            ASSERT_LT(index, tokens.size());
            EXPECT_EQ(auth->userIdentifier, kUser);
            EXPECT_EQ(auth->authToken, tokens[index]);
            const auto buyer = sandbox_->buyer(std::string(demo::phoneTransport));
            ASSERT_TRUE(buyer);
            EXPECT_NE(std::ranges::find(buyer->serverTokens, auth->authToken),
                      buyer->serverTokens.end())
                << "a token the server still honours";
        } else {
            EXPECT_FALSE(auth);
        }
        EXPECT_EQ(defaults().get<bool>(Persistence::deviceTrusted), road.deviceTrusted);
        EXPECT_FALSE(defaults().get<std::string>(Persistence::checkoutToken))
            << "the payment leaves no checkout token";
        const auto usage = UsageStatus::shared().usage();
        ASSERT_TRUE(usage);
        EXPECT_LE(usage->firstUsageDate.timeIntervalSince1970(), start_);
        ASSERT_TRUE(usage->firstAuthReceived && usage->lastAuthUpdateDate);
        EXPECT_GE(usage->lastAuthUpdateDate->timeIntervalSince1970(), start_)
            << "a token arrived on the road";
        const auto user = UserIdentifier::shared().persistence().get<std::optional<std::string>>(
            Persistence::userIdentifier);
        ASSERT_TRUE(user) << "written at each purchase and sign-in";
        EXPECT_EQ(*user, road.userIdentifier);
    }
};

TEST_P(RoadsEndToEndTest, TheBuyerWalksTheRoadToTheHostsResult) {
    const auto& road = GetParam();
    seed(road.seed);
    tapPayWidget();
    (this->*road.walk)();
    if (HasFatalFailure()) {
        ADD_FAILURE() << "stopped after the screens " << ::testing::PrintToString(screens_.kinds())
                      << "\nand the requests " << ::testing::PrintToString(requests());
        return;
    }

    // The host answers the authorization the kit asked for, and hears the result.
    ASSERT_TRUE(until([&] { return !host_->authorizations.empty(); })) << driver_.dump();
    ASSERT_EQ(host_->authorizations.size(), 1u);
    const auto payments = sandbox_->payments();
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(host_->authorizations[0].token, payments[0].paymentToken);
    EXPECT_EQ(host_->authorizations[0].controller, presenter_->sheet.get());
    EXPECT_TRUE(host_->finishes.empty()) << "nothing ends before the host answers";
    // A host lets the completion go once it has called it.
    std::exchange(host_->authorizations[0].completion, nullptr)(
        road.refusal ? PaymentAuthorizationResult::failure(PaymentAuthorizationError(*road.refusal))
                     : PaymentAuthorizationResult::success());
    ASSERT_TRUE(until([&] { return !host_->finishes.empty(); })) << driver_.dump();
    ASSERT_EQ(host_->finishes.size(), 1u);
    EXPECT_EQ(host_->finishes[0].controller, presenter_->sheet.get());
    const auto& result = host_->finishes[0].result;
    EXPECT_EQ(result.kind(), road.refusal ? Kind::failure : Kind::success);
    if (road.refusal) {
        auto refusal = std::dynamic_pointer_cast<const PaymentAuthorizationError>(result.error());
        ASSERT_TRUE(refusal) << (result.error() ? result.error()->description() : "no error");
        EXPECT_EQ(refusal->message, road.refusal);
    }
    EXPECT_EQ(screens_.kinds(), road.screens);

    // On the wire: the token the kit holds on every request from the one after its answer, and
    // the purchase's checkout token on each of the purchase's requests once the purchase's
    // answer gave it (the purchase itself carries the widgets' one).
    std::vector<std::string> tokens;
    EXPECT_EQ(authTokenChanges(&tokens), road.tokenChanges) << ::testing::PrintToString(requests());
    const auto exchanges = apiExchanges();
    const auto purchase = std::ranges::find_if(exchanges, [](const Server::Exchange& exchange) {
        return exchange.method == "POST" && exchange.path == "/api/v1/checkout";
    });
    ASSERT_NE(purchase, exchanges.end());
    EXPECT_EQ(purchase->checkoutToken, sandbox_->widgetsAnswers().at(0).checkoutToken);
    for (auto exchange = std::next(purchase); exchange != exchanges.end(); ++exchange)
        EXPECT_EQ(exchange->checkoutToken, payments[0].checkoutToken)
            << exchange->method << " " << exchange->path;
    for (const auto& exchange : exchanges)
        EXPECT_EQ(exchange.deviceId, deviceId()) << exchange.method << " " << exchange.path;

    expectStores(road, tokens);
    releaseSheet();

    // Analytics: the collector hears what the kit logged, in order, and no secret.
    flushAnalytics();
    expectSecretsKept({std::string(demo::smsCode), std::string(demo::password),
                       std::string(demo::newPassword), "000000", "9999",
                       std::string(demo::cardNumber), "4111 1111 1111 1111",
                       std::string(demo::secondCardNumber), "5555 5555 5555 4444",
                       std::string(demo::cardSecurityCode)});
    EXPECT_EQ(loggedEvents(), road.events);
    expectEventsDelivered();
    // One opening and one end each road. Payment answers stored within the same second reach the
    // collector in any order: the finish is looked for among them.
    const auto opened = receivedEvents("Init Completed");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].value("First Screen", "").starts_with(road.firstScreen)) << opened[0];
    const auto completed = receivedEvents("Payment Completed");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].value("Payment Status", ""), road.refusal ? "ERROR" : "SUCCESS");
    EXPECT_TRUE(std::ranges::any_of(receivedEvents("Payment Received"), [](const auto& event) {
        return event.value("Next", "").ends_with("FINISH?PAYMENTDATA=***");
    })) << "the finish step reported, its payment token masked";
}

const Road roads[] = {
    {.name = "SignUp",
     .seed = Seed::newBuyer,
     .walk = &RoadsEndToEndTest::signUp,
     .screens = {"onboarding", "inputPhone", "inputCode", "password", "password", "profile",
                 "trustDevice", "finalize", "addCard", "listCards", "finalize", "installments",
                 "finalize", "finalizeConfirmation"},
     .tokenChanges = {"none", "A after POST signup"},
     .keptToken = 'A',
     .deviceTrusted = false,
     .userIdentifier = std::nullopt,
     .firstScreen = "ZEMBRIOPAGUE://LOGIN",
     .events = {"Sdk Initialized",
                "Widget Initialized",
                "Widget - Cell Clicked",
                "Sdk Opened",
                "Init Completed",
                "Onboarding Screen - Button Clicked",
                "Phone Number Screen - Button Clicked",
                "Code Validation Screen - Button Clicked",
                "New Password Screen - Button Clicked",
                "New Password Screen - Button Clicked",
                "Profile Screen - Button Clicked",
                "Safe Device Screen - Button Clicked",
                "Checkout Summary Screen  - Button Clicked",
                "Card Screen - Button Clicked",
                "My Cards Screen - Button Clicked",
                "Checkout Summary Screen  - Button Clicked",
                "Checkout Summary Screen  - Button Clicked",
                "Payment Requested",
                "Payment Received",
                "Password Screen - Button Clicked",
                "Payment Requested",
                "Payment Received",
                "Payment Completed",
                "Widget Initialized"}},
    {.name = "Reset",
     .seed = Seed::signedIn,
     .walk = &RoadsEndToEndTest::reset,
     .screens = {"welcome", "inputCode", "trustDevice", "finalize", "finalizeConfirmation",
                 "resetInputVerification", "inputCode", "password", "password", "finalize",
                 "finalizeConfirmation"},
     .tokenChanges = {"A", "B after POST login/validate"},
     .keptToken = 'B',
     .deviceTrusted = false,
     .userIdentifier = kServerUser,
     .firstScreen = "ZEMBRIOPAGUE://WELCOME?",
     .events = {"Sdk Initialized",
                "Widget Initialized",
                "Widget - Cell Clicked",
                "Sdk Opened",
                "Init Completed",
                "Welcome Back - Button Clicked",
                "Code Validation Screen - Button Clicked",
                "Safe Device Screen - Button Clicked",
                "Checkout Summary Screen  - Button Clicked",
                "Payment Requested",
                "Payment Received",
                "Password Screen - Button Clicked",
                "Code Validation Screen - Button Clicked",
                "New Password Screen - Button Clicked",
                "New Password Screen - Button Clicked",
                "Checkout Summary Screen  - Button Clicked",
                "Payment Requested",
                "Payment Received",
                "Password Screen - Button Clicked",
                "Payment Requested",
                "Payment Received",
                "Payment Completed",
                "Widget Initialized"}},
    {.name = "TrustAndCardList",
     .seed = Seed::signedIn,
     .walk = &RoadsEndToEndTest::trustAndCardList,
     .screens = {"welcome", "inputCode", "trustDevice", "finalize", "listCards", "addCard",
                 "listCards", "finalize"},
     .tokenChanges = {"A", "B after POST login/validate"},
     .keptToken = 'B',
     .deviceTrusted = true,
     .userIdentifier = kServerUser,
     .firstScreen = "ZEMBRIOPAGUE://WELCOME?",
     .events = {"Sdk Initialized", "Widget Initialized", "Widget - Cell Clicked", "Sdk Opened",
                "Init Completed", "Welcome Back - Button Clicked",
                "Code Validation Screen - Button Clicked", "Safe Device Screen - Button Clicked",
                "Checkout Summary Screen  - Button Clicked", "My Cards Screen - Button Clicked",
                "Card Screen - Button Clicked", "My Cards Screen - Button Clicked",
                "Checkout Summary Screen  - Button Clicked", "Payment Requested",
                "Payment Received", "Payment Completed", "Widget Initialized"}},
    {.name = "OneClick",
     .seed = Seed::trusted,
     .walk = &RoadsEndToEndTest::oneClick,
     .screens = {"oneClick"},
     .tokenChanges = {"A"},
     .keptToken = 'A',
     .deviceTrusted = true,
     .userIdentifier = kServerUser,
     .firstScreen = "ZEMBRIOPAGUE://FINALIZE/ONECLICK?",
     .events = {"Sdk Initialized", "Widget Initialized", "Widget - Cell Clicked", "Sdk Opened",
                "Payment Requested", "Init Completed", "Payment Received", "Payment Completed",
                "Widget Initialized"}},
    {.name = "NotMe",
     .seed = Seed::trusted,
     .walk = &RoadsEndToEndTest::notMe,
     .screens = {"oneClick", "finalize", "inputPhone", "inputCode", "finalize"},
     .tokenChanges = {"A", "none after POST logout", "B after POST login/auth"},
     .keptToken = 'B',
     .deviceTrusted = true,
     .userIdentifier = kServerUser,
     .firstScreen = "ZEMBRIOPAGUE://FINALIZE/ONECLICK?",
     .events = {"Sdk Initialized", "Widget Initialized", "Widget - Cell Clicked", "Sdk Opened",
                "Payment Requested", "Init Completed", "Payment Canceled",
                "Checkout Summary Screen  - Button Clicked", "Phone Number Screen - Button Clicked",
                "Code Validation Screen - Button Clicked",
                "Checkout Summary Screen  - Button Clicked", "Payment Requested",
                "Payment Received", "Payment Completed", "Widget Initialized"}},
    {.name = "RefusedAuthorization",
     .seed = Seed::trusted,
     .walk = &RoadsEndToEndTest::oneClick,
     .screens = {"oneClick"},
     .tokenChanges = {"A"},
     .keptToken = 'A',
     .deviceTrusted = true,
     .userIdentifier = kServerUser,
     .refusal = "Saldo insuficiente",
     .firstScreen = "ZEMBRIOPAGUE://FINALIZE/ONECLICK?",
     .events = {"Sdk Initialized", "Widget Initialized", "Widget - Cell Clicked", "Sdk Opened",
                "Payment Requested", "Init Completed", "Payment Received", "Payment Completed",
                "Widget Initialized"}},
    {.name = "WrongPaymentPassword",
     .seed = Seed::signedIn,
     .walk = &RoadsEndToEndTest::wrongPassword,
     .screens = {"welcome", "inputCode", "trustDevice", "finalize", "finalizeConfirmation"},
     .tokenChanges = {"A", "B after POST login/validate"},
     .keptToken = 'B',
     .deviceTrusted = false,
     .userIdentifier = kServerUser,
     .firstScreen = "ZEMBRIOPAGUE://WELCOME?",
     .events = {"Sdk Initialized", "Widget Initialized", "Widget - Cell Clicked", "Sdk Opened",
                "Init Completed", "Welcome Back - Button Clicked",
                "Code Validation Screen - Button Clicked", "Safe Device Screen - Button Clicked",
                "Checkout Summary Screen  - Button Clicked", "Payment Requested",
                "Payment Received", "Password Screen - Button Clicked", "Payment Requested",
                "Payment Received", "Password Screen - Button Clicked", "Payment Requested",
                "Payment Received", "Payment Completed", "Widget Initialized"}},
    {.name = "WrongSmsCode",
     .seed = Seed::signedOut,
     .walk = &RoadsEndToEndTest::wrongCode,
     .screens = {"onboarding", "inputPhone", "inputCode", "finalize"},
     .tokenChanges = {"none", "A after POST login/auth"},
     .keptToken = 'A',
     .deviceTrusted = true,
     .userIdentifier = kServerUser,
     .firstScreen = "ZEMBRIOPAGUE://LOGIN",
     .events = {"Sdk Initialized", "Widget Initialized", "Widget - Cell Clicked", "Sdk Opened",
                "Init Completed", "Onboarding Screen - Button Clicked",
                "Phone Number Screen - Button Clicked", "Code Validation Screen - Button Clicked",
                "Code Validation Screen - Button Clicked",
                "Checkout Summary Screen  - Button Clicked", "Payment Requested",
                "Payment Received", "Payment Completed", "Widget Initialized"}},
};

INSTANTIATE_TEST_SUITE_P(Roads, RoadsEndToEndTest, ::testing::ValuesIn(roads),
                         [](const auto& info) { return std::string(info.param.name); });

class FailingGreetingEndToEndTest;

/// A way to the checkout summary.
struct WayToSummary {
    const char* name;
    Seed seed;
    void (FailingGreetingEndToEndTest::*walk)();
};

void PrintTo(const WayToSummary& way, std::ostream* out) {
    *out << way.name;
}

/// The summary's request for the buyer's name fails with the server's message.
class FailingGreetingEndToEndTest : public SeededRoadTest,
                                    public ::testing::WithParamInterface<WayToSummary> {
public:
    void fromTrustScreen() {
        welcomeBack();
        trust(true);
    }
    void fromTrustScreenAfterSignUp() {
        signUpToTrust();
        ASSERT_FALSE(HasFatalFailure());
        trust(false);
    }
    void fromCodeOnTrustedDevice() {
        tapText(Localization::welcomeSecondaryButtonTitle());
        signIn(std::nullopt);
    }

    static constexpr const char* kMessage = "Não foi possível carregar seus dados";
};

TEST_P(FailingGreetingEndToEndTest, TheSummaryAlertsTheServersMessageBeforeTheBuyerCanPay) {
    seed(GetParam().seed,
         {{.method = "GET", .path = "/api/v1/user/info", .status = 422, .description = kMessage}});
    tapPayWidget();
    (this->*GetParam().walk)();
    ASSERT_FALSE(HasFatalFailure());

    // A buyer quick to pay taps "Pagar" from the moment it shows, while the summary slides in.
    ASSERT_TRUE(until([&] {
        driver_.tap(Localization::finalizePrimaryButtonTitle());
        return driver_.visibleAlert() != nullptr;
    })) << driver_.dump();
    EXPECT_EQ(driver_.visibleAlert()->message(), kMessage);
    EXPECT_TRUE(sandbox_->payments().empty());
    EXPECT_TRUE(host_->authorizations.empty());
    ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
    // The summary still draws, greeting no one.
    std::shared_ptr<FinalizeView> summary;
    ASSERT_TRUE(until([&] {
        summary = driver_.find<FinalizeView>();
        return summary && showsText(Localization::finalizeUserHeaderTitle(""));
    })) << driver_.dump();

    releaseSheet();
}

const WayToSummary waysToSummary[] = {
    {"TrustScreen", Seed::signedIn, &FailingGreetingEndToEndTest::fromTrustScreen},
    {"TrustScreenAfterSignUp", Seed::newBuyer,
     &FailingGreetingEndToEndTest::fromTrustScreenAfterSignUp},
    {"CodeOnTrustedDevice", Seed::signedOut,
     &FailingGreetingEndToEndTest::fromCodeOnTrustedDevice},
};

INSTANTIATE_TEST_SUITE_P(Ways, FailingGreetingEndToEndTest, ::testing::ValuesIn(waysToSummary),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessaline::e2e
