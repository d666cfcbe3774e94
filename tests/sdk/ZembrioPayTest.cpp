/*
 * Exercises the public ZembrioPay facade and compares its effects with the core behind it, the
 * captured console and the requests at the fake server. The tests cover starting, a refused or
 * repeated start, log output, and the purchase and delegate handed to setupPayment. Because the
 * core is shared by the process, a test that needs a fresh start midway calls reset, while
 * setupPayment is expected to stop the process when no start came before it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include <tessaline/PaymentViewController.hpp>
#include <tessaline/ZembrioPay.hpp>
#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/Json.hpp>
#include <tessaline/platform/net/HTTPHeaderFields.hpp>
#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/testing/KitEnvironment.hpp>

#include "foundation/settings/Settings.hpp"
#include "sdk/ZembrioPayCore.hpp"

namespace tessaline {
namespace {

// Satisfies the delegate interface where the callbacks do not matter. It never calls the
// authorization completion, so a flow that reached that point would wait.
class NoopDelegate : public PaymentDelegate {
public:
    void paymentViewControllerDidFinishWith(PaymentViewController&,
                                            const PaymentCompletionResult&) override {}
    void paymentViewControllerDidRequestAuthorizationFor(
        PaymentViewController&, const Payment&,
        std::function<void(PaymentAuthorizationResult)>) override {}
};

// Death tests match what the dying process writes to stderr, so the log has to be sent there to be
// checked together with the fatal message.
class StderrDestination : public LogDestination {
public:
    void log(const std::string& message, LogLevel, LogLevel) override {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
};

/// The production server is the fake one too: a started kit fetches its offer at once.
Settings withProductionAt(const std::string& address) {
    Settings settings = Settings::current();
    settings.productionURL = address;
    return settings;
}

class ZembrioPayTest : public ::testing::Test {
protected:
    static void reset() { testing::KitEnvironment::reset(); }
    static std::string console() { return platform::Console::captured(); }

    testing::KitEnvironment kit_;
    // Must stay declared after kit_: its initializer asks kit_ for the server address, and being
    // destroyed first it lifts the override while the environment still exists.
    testing::SettingsOverride production_{withProductionAt(kit_.server().baseURL())};
};

TEST_F(ZembrioPayTest, SecondStartWarnsAndKeepsTheFirstCore) {
    ZembrioPay::start("first", Configuration(Configuration::Environment::sandbox()));
    const auto core = detail::FacadeAccess::core();
    ZembrioPay::start("second", Configuration(Configuration::Environment::production()));

    // Comparing the pointers shows that the core was not rebuilt, which equal field values alone
    // would not prove.
    EXPECT_EQ(detail::FacadeAccess::core(), core);
    EXPECT_EQ(core->marketplaceId(), "first");
    EXPECT_EQ(core->configuration().environment.kind(), Configuration::Environment::Kind::sandbox);
    const std::string out = console();
    EXPECT_NE(out.find("\u26A0\uFE0F - start method already called!\n"), std::string::npos);
    // The first and last occurrence coincide only if the warning was logged once.
    EXPECT_EQ(out.find("start method already called!"), out.rfind("start method already called!"));
}

TEST_F(ZembrioPayTest, StartLineAppearsOnlyWhenInfoIsLogged) {
    ZembrioPay::start("shop-1");
    EXPECT_EQ(console().find("Starting with"), std::string::npos)
        << "info is below the default warning level";

    // Without the reset the start below would count as a repeated one and keep the production
    // configuration.
    reset();
    ZembrioPay::setLogLevel(ZembrioPayLogger::Level::info);
    const std::string server = "127.0.0.1:" + std::to_string(kit_.server().port());
    // The address carries a user, a password, a query item with a value and one without. In the
    // log the user part disappears, "token=abc123" becomes "token=…", and the bare "v" stays as it
    // is.
    const auto url =
        platform::URL::parse("http://hostuser:s3cret@" + server + "/api?token=abc123&v");
    ASSERT_TRUE(url);
    ZembrioPay::start("shop-1", Configuration(Configuration::Environment::custom(*url)));
    EXPECT_NE(
        console().find(" - Starting with Marketplace ID: shop-1 - Environment: custom(http://" +
                       server + "/api?token=…&v)\n"),
        std::string::npos)
        << console();
    for (const char* secret : {"hostuser", "s3cret", "abc123"})
        EXPECT_EQ(console().find(secret), std::string::npos) << secret << " logged: " << console();
}

TEST_F(ZembrioPayTest, DefaultConfigurationIsProduction) {
    // The start line is logged at info, so the level has to be lowered from its default for the
    // line to appear.
    ZembrioPay::setLogLevel(ZembrioPayLogger::Level::debug);
    ZembrioPay::start("m");
    EXPECT_EQ(detail::FacadeAccess::core()->configuration().environment.kind(),
              Configuration::Environment::Kind::production);
    EXPECT_NE(console().find("Environment: production\n"), std::string::npos);
}

TEST_F(ZembrioPayTest, SetupPaymentBeforeStartLogsTheErrorAndStops) {
    // The fatal stop says what the error line said.
    const std::string notPrepared = "Method called before SDK was prepared\\. Please make sure "
                                    "you call all needed methods before accessing this method\\.";
    // The statement runs in a child process, so neither its log destination nor its death reaches
    // this one. The expected text is a regular expression, hence the escaped dots, and it requires
    // the error line to come directly before the fatal one.
    EXPECT_DEATH(
        {
            ZembrioPayLogger::shared().setDestinations({std::make_shared<StderrDestination>()});
            ZembrioPay::setupPayment(std::make_shared<PaymentRequest>(100),
                                     std::make_shared<NoopDelegate>());
        },
        "\U0001F534 - " + notPrepared + "\nFatal error: " + notPrepared + "\n");
    EXPECT_EQ(detail::FacadeAccess::core(), nullptr);
}

TEST_F(ZembrioPayTest, AMarketplaceIdThatCannotTravelAsAHeaderDoesNotStartTheKit) {
    // The samples hold a line break with a forged header, a trailing newline, a null and an escape
    // character. The null needs the explicit length 5, since a string built from the literal alone
    // would end at "shop".
    const std::string identifiers[] = {"shop\r\nX-Injected: 1", "shop\n", std::string("shop\0", 5),
                                       "shop\x1b[0m"};
    for (const auto& identifier : identifiers) {
        SCOPED_TRACE(::testing::PrintToString(identifier));
        reset();
        // Remembers where this round's output starts, so that lines from earlier identifiers
        // cannot satisfy or spoil the searches.
        const auto before = console().size();
        ZembrioPay::start(identifier);

        EXPECT_EQ(detail::FacadeAccess::core(), nullptr);
        const std::string out = console().substr(before);
        EXPECT_NE(out.find("\U0001F534 - The Marketplace ID cannot be sent: it holds a control "
                           "character. The SDK was not started.\n"),
                  std::string::npos)
            << out;
        // Each sample begins with "shop", so finding no such text shows that no part of the
        // identifier was logged.
        EXPECT_EQ(out.find("shop"), std::string::npos) << "never echoed: " << out;

        // As before any start.
        EXPECT_EQ(ZembrioPay::offer(), std::nullopt);
        EXPECT_NE(console().substr(before).find("Method called before SDK was initialized."),
                  std::string::npos);
        // A refused start must leave the kit startable, not count as the first start.
        ZembrioPay::start("shop-1");
        ASSERT_NE(detail::FacadeAccess::core(), nullptr);
        EXPECT_EQ(detail::FacadeAccess::core()->marketplaceId(), "shop-1");
    }
    EXPECT_TRUE(kit_.server().waitForRequests(1, 10));
    // Covers the requests of all rounds: none may carry one of the refused identifiers.
    for (const auto& request : kit_.server().requests())
        EXPECT_EQ(platform::net::headerValue(request.headers, "Marketplace-Id"), "shop-1");
}

TEST_F(ZembrioPayTest, ThePurchaseGoesOutAsTheHostLastChangedIt) {
    ZembrioPay::start("market-7");
    auto purchase = std::make_shared<PaymentRequest>(2500);
    purchase->setCustomData({{"order", "A-17"}});
    auto delegate = std::make_shared<NoopDelegate>();
    ZembrioPay::setupPayment(purchase, delegate);
    // The change comes after setupPayment and before the sheet is presented, so the body checked
    // below tells whether the purchase was copied early or read late.
    purchase->setCustomData({{"order", "A-18"}});

    auto root = platform::ui::ViewController::create();
    platform::ui::Application::shared().setRootViewController(root);
    root->present(PaymentViewController::create(), false);
    // Starting the kit also sends requests, so the purchase is looked up by path instead of
    // position. It gives an empty optional until the request arrives, which lets waitFor poll it.
    const auto checkout = [&] {
        for (const auto& request : kit_.server().requests())
            if (request.path == "/checkout")
                return std::optional(request);
        return std::optional<testing::FakeServer::RecordedRequest>();
    };
    ASSERT_TRUE(kit_.waitFor([&] { return checkout().has_value(); }));
    // Both sides are parsed, so key order and spacing in the body do not matter.
    EXPECT_EQ(platform::Json::parse(checkout()->body),
              platform::Json::parse(R"({"amount":2500,"customData":{"order":"A-18"}})"));
}

TEST_F(ZembrioPayTest, SetupPaymentReplacesThePurchaseAndHoldsItByReference) {
    ZembrioPay::start("market-7");
    auto delegate = std::make_shared<NoopDelegate>();
    ZembrioPay::setupPayment(std::make_shared<PaymentRequest>(100), delegate);
    auto purchase = std::make_shared<PaymentRequest>(2500);
    auto secondDelegate = std::make_shared<NoopDelegate>();
    ZembrioPay::setupPayment(purchase, secondDelegate);

    const auto core = detail::FacadeAccess::core();
    ASSERT_TRUE(core->paymentContext());
    EXPECT_EQ(core->paymentContext()->marketplaceId, "market-7");
    // Checked while secondDelegate still owns the object, as the core does not keep it alive.
    EXPECT_EQ(core->delegate(), secondDelegate);

    // Edits the host's object after setup; the core's context must show the change because it
    // shares that object.
    purchase->setCustomData({{"order", "A-17"}});
    EXPECT_EQ(core->paymentContext()->paymentRequest->amount(), 2500);
    EXPECT_EQ(core->paymentContext()->paymentRequest->customData().at("order"), "A-17");

    // Drops the last owner, after which the core must answer null instead of a dangling delegate.
    secondDelegate.reset();
    EXPECT_EQ(core->delegate(), nullptr) << "the host's delegate is held weakly";
}

// Neither a missing nor an empty identifier changes the answer, and nor does having started the
// kit.
TEST_F(ZembrioPayTest, HasSetPaymentAccountIsAlwaysTrue) {
    EXPECT_TRUE(ZembrioPay::hasSetPaymentAccount(std::nullopt));
    EXPECT_TRUE(ZembrioPay::hasSetPaymentAccount(""));
    ZembrioPay::start("m");
    EXPECT_TRUE(ZembrioPay::hasSetPaymentAccount("user-42"));
}

} // namespace
} // namespace tessaline
