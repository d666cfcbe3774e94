#pragma once

// What the road tests share: the sandbox server as the kit's payment server and collector, a
// purchase started from the host's payment view, a buyer who reads, types and taps the screen,
// and the checks every road ends with (screens let go, secrets kept out of events, the console
// and the kit's files).

#include <gtest/gtest.h>

#include "sdk/PaymentFlowFixture.hpp"
#include "support/KitAnswers.hpp"
#include "ui/components/KeypadTestSupport.hpp"

#include "flow/navigation/NavigatableCoordinator.hpp"
#include "flow/navigation/ScreenRegistry.hpp"
#include "foundation/identifiers/Auth.hpp"
#include "foundation/identifiers/DeviceIdentifier.hpp"
#include "foundation/persistence/DefaultStorage.hpp"
#include "foundation/persistence/Persistence.hpp"
#include "foundation/settings/Settings.hpp"
#include "screens/card/AddCardCoordinator.hpp"
#include "screens/card/AddCardView.hpp"
#include "screens/card/CardCell.hpp"
#include "screens/card/ListCardsCoordinator.hpp"
#include "screens/card/ListCardsView.hpp"
#include "screens/onboarding/OnboardingCoordinator.hpp"
#include "screens/onboarding/OnboardingView.hpp"
#include "screens/password/PasswordCoordinator.hpp"
#include "screens/password/PasswordView.hpp"
#include "screens/pay/FinalizeConfirmationCoordinator.hpp"
#include "screens/pay/FinalizeConfirmationView.hpp"
#include "screens/pay/FinalizeCoordinator.hpp"
#include "screens/pay/FinalizeInstallment.hpp"
#include "screens/pay/FinalizeView.hpp"
#include "screens/pay/InstallmentCell.hpp"
#include "screens/pay/InstallmentsCoordinator.hpp"
#include "screens/pay/InstallmentsView.hpp"
#include "screens/pay/OneClickCoordinator.hpp"
#include "screens/pay/OneClickView.hpp"
#include "screens/phone_and_code/InputCodeCoordinator.hpp"
#include "screens/phone_and_code/InputCodeView.hpp"
#include "screens/phone_and_code/InputPhoneCoordinator.hpp"
#include "screens/phone_and_code/InputPhoneView.hpp"
#include "screens/profile/ProfileCoordinator.hpp"
#include "screens/profile/ProfileView.hpp"
#include "screens/reset/ResetInputVerificationCoordinator.hpp"
#include "screens/reset/ResetInputVerificationView.hpp"
#include "screens/reset/ResetInputVerificationViewFull.hpp"
#include "screens/trust_device/TrustDeviceCoordinator.hpp"
#include "screens/trust_device/TrustDeviceView.hpp"
#include "screens/web_view/WebViewCoordinator.hpp"
#include "screens/welcome/WelcomeCoordinator.hpp"
#include "screens/welcome/WelcomeViewReduced.hpp"
#include "ui/components/EmptyStateView.hpp"
#include "ui/generated/Localization.hpp"

#include <tessaline/Tessaline.hpp>
#include <tessaline/sandbox/DemoBuyer.hpp>
#include <tessaline/sandbox/SandboxServer.hpp>
#include <tessaline/testing/KitEnvironment.hpp>
#include <tessaline/testing/SettingsOverride.hpp>
#include <tessaline/testing/TestScreens.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/Button.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>
#include <tessaline/platform/ui/PresentationController.hpp>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace tessaline::e2e {

namespace demo = sandbox::demo;

/// Every flow screen built while it lives, in order, with weak links to its coordinator,
/// controller and view model: each wraps the builder in place and is put back afterwards.
class ScreenLog {
public:
    ScreenLog() {
        watch<WelcomeCoordinator>(ScreenKind::welcome);
        watch<OnboardingCoordinator>(ScreenKind::onboarding);
        watch<InputPhoneCoordinator>(ScreenKind::inputPhone);
        watch<InputCodeCoordinator>(ScreenKind::inputCode);
        watch<ProfileCoordinator>(ScreenKind::profile);
        watch<PasswordCoordinator>(ScreenKind::password);
        watch<AddCardCoordinator>(ScreenKind::addCard);
        watch<ListCardsCoordinator>(ScreenKind::listCards);
        watch<TrustDeviceCoordinator>(ScreenKind::trustDevice);
        watch<FinalizeCoordinator>(ScreenKind::finalize);
        watch<FinalizeConfirmationCoordinator>(ScreenKind::finalizeConfirmation);
        watch<OneClickCoordinator>(ScreenKind::oneClick);
        watch<InstallmentsCoordinator>(ScreenKind::installments);
        watch<ResetInputVerificationCoordinator>(ScreenKind::resetInputVerification);
        watch<WebViewCoordinator>(ScreenKind::webView);
    }

    /// The screens built so far, by kind.
    std::vector<std::string> kinds() const {
        std::vector<std::string> names;
        for (const auto& screen : *built_)
            names.emplace_back(toString(screen.kind));
        return names;
    }
    /// "<kind> <part>" for each coordinator, controller or view model still alive.
    std::vector<std::string> alive() const {
        std::vector<std::string> found;
        for (const auto& screen : *built_)
            for (const auto& [part, link] : {std::pair{"coordinator", &screen.coordinator},
                                             std::pair{"controller", &screen.controller},
                                             std::pair{"view model", &screen.model}})
                if (!link->expired())
                    found.push_back(std::string(toString(screen.kind)) + " " + part);
        return found;
    }

private:
    struct Built {
        ScreenKind kind;
        std::weak_ptr<void> coordinator;
        std::weak_ptr<void> controller;
        std::weak_ptr<void> model;
    };

    template <class C> void watch(ScreenKind kind) {
        auto builder = ScreenRegistry::builder(kind);
        ASSERT_TRUE(builder) << toString(kind);
        registrations_.push_back(std::make_unique<testing::ScreenRegistration>(
            kind,
            [built = built_, kind, builder](const Step& step, const Injector& injector,
                                            std::optional<SlideUpScale> scale) -> ScreenResult {
                auto made = builder(step, injector, scale);
                if (made && *made) {
                    auto typed = std::dynamic_pointer_cast<C>(*made);
                    built->push_back(
                        {kind, *made, (*made)->rootViewController(),
                         typed ? std::weak_ptr<void>(typed->viewModel()) : std::weak_ptr<void>()});
                }
                return made;
            }));
    }

    std::shared_ptr<std::vector<Built>> built_ = std::make_shared<std::vector<Built>>();
    std::vector<std::unique_ptr<testing::ScreenRegistration>> registrations_;
};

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

/// A kit started against the sandbox server, whose state the test seeds before the buyer taps
/// the pay widget of the host's payment view.
class RoadTest : public ::testing::Test {
protected:
    using Server = sandbox::SandboxServer;
    static constexpr const char* kUser = "user-42";
    /// How far the clock moves at a time while the buyer waits for the screen to change.
    static constexpr double kStep = 0.05;

    // The sandbox judges a card's expiry by the real date: the kit's clock starts there too.
    RoadTest() { kit_.time().clock().set(static_cast<double>(std::time(nullptr))); }
    ~RoadTest() override {
        if (sandbox_)
            sandbox_->stop();
    }

    // --- The state the road starts from ---

    /// The "Device-Id" the kit sends.
    static std::string deviceId() { return DeviceIdentifier::shared().identifier(); }
    static Persistence defaults() { return Persistence(DefaultStorage::open()); }
    /// The kit keeps the server token for the purchase's user, as after an earlier sign-in.
    static void storeSignIn(const std::string& token) {
        defaults().write(Auth{.userIdentifier = kUser, .authToken = token},
                         Persistence::authentication, StorageExpiry::never());
    }

    /// Starts the sandbox server and makes it the kit's payment server and collector.
    void serve(Server::Options options) {
        auto started = Server::start(std::move(options));
        ASSERT_TRUE(started) << started.error();
        sandbox_ = std::move(*started);
        Settings settings = Settings::current();
        settings.sandboxURL = sandbox_->paymentURL();
        settings.collectorURL = sandbox_->collectorURL();
        settings_.emplace(settings);
    }

    /// Starts the kit with the purchase, shows the payment view and taps its pay widget: the
    /// host presents the sheet the kit asks for.
    void tapPayWidget() {
        platform::ui::Application::shared().setRootViewController(root_);
        ZembrioPay::setLogLevel(ZembrioPayLogger::Level::debug);
        Analytics::registerProvider(events_);
        kit_.start();
        purchase_->setExternalUserIdentifier(kUser);
        ZembrioPay::setupPayment(purchase_, host_);
        root_->view()->addSubview(paymentView_);
        paymentView_->setup(presenter_);
        ASSERT_TRUE(kit_.waitFor([&] { return payButton() != nullptr; })) << driver_.dump();
        start_ = kit_.time().now();
        ASSERT_TRUE(driver_.tap(*payButton()));
        ASSERT_TRUE(presenter_->sheet) << "the kit asked the host for the sheet";
    }
    /// The pay button among the widgets the payment view shows, once they show.
    std::shared_ptr<platform::ui::Button> payButton() const {
        for (auto& button : driver_.findAll<platform::ui::Button>())
            if (button->isDescendant(*paymentView_))
                return button;
        return nullptr;
    }

    // --- The buyer ---

    /// Pumps until the predicate holds: answers from the network are waited for in real time,
    /// and the clock moves on, a step at a time, only while no request is under way.
    /// After a fatal failure it gives up at once, so that the walk stops where it failed.
    bool until(const std::function<bool()>& predicate, double virtualSeconds = 20) {
        for (double spent = 0; spent <= virtualSeconds && !HasFatalFailure(); spent += kStep) {
            testsupport::handleEveryAnswer(kit_);
            if (predicate())
                return true;
            kit_.time().advance(kStep);
        }
        return false;
    }
    /// The frontmost visible view of the type, once it shows (another than `other`) and its
    /// push has ended.
    template <class V> std::shared_ptr<V> shown(const V* other = nullptr) {
        if (!until([&] {
                auto view = driver_.find<V>();
                return view && view.get() != other;
            })) {
            if (!HasFatalFailure())
                ADD_FAILURE() << "no " << typeid(V).name() << " on\n" << driver_.dump();
            return nullptr;
        }
        kit_.time().advance(platform::ui::NavigationController::kTransitionDuration);
        return driver_.find<V>();
    }
    bool showsText(const std::string& text) const { return driver_.findText(text) != nullptr; }
    /// Taps the frontmost view that shows the text, once it shows.
    void tapText(const std::string& text) {
        ASSERT_TRUE(until([&] { return showsText(text); })) << text << " not on\n"
                                                            << driver_.dump();
        ASSERT_TRUE(driver_.tap(text)) << text;
    }
    /// Types on the keyboard that shows: the kit's keypad for digits when it is up, else the
    /// system keyboard.
    void type(const std::string& text) {
        for (char c : text) {
            const bool keypad = !driver_.findAll<KeyboardButton>().empty();
            if (keypad && c >= '0' && c <= '9')
                ASSERT_TRUE(keypadtest::tapKey(driver_, KeyboardButtonType::value(c - '0')));
            else
                ASSERT_TRUE(driver_.type(std::string(1, c))) << "no field takes " << c;
        }
    }
    /// Makes the field the one typed into: tapping `target` (the field or the input around it)
    /// unless the keyboard is already up for it.
    void focus(const platform::ui::TextFieldPtr& field, platform::ui::View& target) {
        ASSERT_TRUE(until([&] {
            return driver_.firstResponder() == field ||
                   (driver_.tap(target) && driver_.firstResponder() == field);
        })) << driver_.dump();
    }
    /// Types into the field, after what it already shows.
    void fill(const platform::ui::TextFieldPtr& field, const std::string& text) {
        focus(field, *field);
        type(text);
    }

    /// Types the digits into the input in place of what it shows (a code or password refused
    /// stays in its boxes).
    void enterDigits(BasicInput& input, const std::string& digits) {
        focus(input.textField(), input);
        for (auto left = input.textField()->text().size(); left > 0; --left) {
            const bool keypad = !driver_.findAll<KeyboardButton>().empty();
            ASSERT_TRUE(keypad ? keypadtest::tapKey(driver_, KeyboardButtonType::backspace())
                               : driver_.backspace());
        }
        type(digits);
    }

    // --- The buyer's moves, screen by screen ---

    /// Welcome back: continues as the buyer shown and types the code.
    void welcomeBack() {
        auto welcome = shown<WelcomeViewReduced>();
        ASSERT_TRUE(welcome);
        ASSERT_TRUE(until([&] { return driver_.tap(*welcome->welcomeCell()); }));
        enterCode(std::string(demo::smsCode));
    }
    /// The phone entry in sign-in mode, then the code, wrong first when given.
    void signIn(const std::optional<std::string>& wrongCode) {
        enterPhone();
        if (wrongCode) {
            enterCode(*wrongCode);
            expectAlert(kWrongCode);
        }
        enterCode(std::string(demo::smsCode));
    }
    /// The alert shows the server's message; the buyer closes it.
    void expectAlert(const std::string& message) {
        ASSERT_TRUE(until([&] { return driver_.visibleAlert() != nullptr; })) << driver_.dump();
        EXPECT_EQ(driver_.visibleAlert()->message(), message);
        ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
        kit_.time().advance(2 * platform::ui::kModalTransitionDuration);
    }

    void enterPhone() {
        auto screen = shown<InputPhoneView>();
        ASSERT_TRUE(screen);
        fill(screen->phoneInput()->textField(), std::string(demo::phone));
    }
    void enterCode(const std::string& code) {
        auto screen = shown<InputCodeView>();
        ASSERT_TRUE(screen);
        enterDigits(*screen->codeInput(), code);
    }
    /// A password screen's entry: the confirmation is a screen of its own, pushed over the first.
    void enterPassword(const std::string& password) {
        auto screen = shown<PasswordView>(lastPassword_.lock().get());
        ASSERT_TRUE(screen);
        lastPassword_ = screen;
        enterDigits(*screen->passwordInput(), password);
    }
    void trust(bool allow) {
        auto screen = shown<TrustDeviceView>();
        ASSERT_TRUE(screen);
        ASSERT_TRUE(driver_.tap(allow ? *screen->activateButton() : *screen->notNowButton()));
    }
    /// A card expiry "MM/YY" in December, some years from the clock's year.
    std::string expiryIn(int years) {
        const auto year = 1970 + static_cast<int>(kit_.time().now() / 31'556'952) + years;
        return fmt::format("12/{:02}", year % 100);
    }
    void addCard(const std::string& number, const std::string& expiry) {
        auto screen = shown<AddCardView>();
        ASSERT_TRUE(screen);
        fill(screen->cardNumberInput()->textField(), number);
        fill(screen->cardNameInput()->textField(), std::string(demo::cardHolder));
        fill(screen->cardExpirationDateInput()->textField(), expiry);
        fill(screen->cardCvvInput()->textField(), std::string(demo::cardSecurityCode));
        ASSERT_TRUE(driver_.tap(*screen->button()));
    }
    /// Taps the card in the list once it shows.
    void chooseCard(const std::string& lastFour) {
        auto screen = shown<ListCardsView>();
        ASSERT_TRUE(screen);
        tapRowWhere<CardCell>(*screen->tableview(), [&](const CardCell& cell) {
            const auto& card = cell.cardView()->card();
            return card && card->lastFourDigits == lastFour;
        });
    }
    /// Opens the installment options from the summary and taps the one of `count`.
    void chooseInstallments(int count) {
        auto summary = shownSummary();
        ASSERT_TRUE(summary);
        ASSERT_TRUE(driver_.tap(*summary->installmentView()->installmentView()));
        auto screen = shown<InstallmentsView>();
        ASSERT_TRUE(screen);
        const auto prefix = std::to_string(count) + "x";
        tapRowWhere<InstallmentCell>(*screen->tableview(), [&](const InstallmentCell& cell) {
            return cell.installmentLabel()->text().starts_with(prefix);
        });
    }
    template <class Cell>
    void tapRowWhere(platform::ui::TableView& table,
                     const std::function<bool(const Cell&)>& wanted) {
        std::optional<platform::ui::IndexPath> row;
        ASSERT_TRUE(until([&] {
            driver_.dump(); // lays the rows out
            for (const auto& cell : table.visibleCells())
                if (auto typed = std::dynamic_pointer_cast<Cell>(cell); typed && wanted(*typed))
                    row = table.indexPathForCell(*typed);
            return row.has_value();
        })) << driver_.dump();
        ASSERT_TRUE(driver_.tapRow(table, *row));
    }
    /// The checkout summary, once it has loaded.
    std::shared_ptr<FinalizeView> shownSummary() {
        std::shared_ptr<FinalizeView> summary;
        if (!until([&] {
                summary = driver_.find<FinalizeView>();
                return summary && showsText(Localization::finalizeUserHeaderTitle(
                                      std::string(demo::firstName)));
            })) {
            if (!HasFatalFailure())
                ADD_FAILURE() << "no summary on\n" << driver_.dump();
            return nullptr;
        }
        kit_.time().advance(platform::ui::NavigationController::kTransitionDuration);
        return summary;
    }
    void pay() {
        auto summary = shownSummary();
        ASSERT_TRUE(summary);
        ASSERT_TRUE(driver_.tap(*summary->button()));
    }
    void enterPaymentPassword(const std::string& password) {
        auto screen = shown<FinalizeConfirmationView>();
        ASSERT_TRUE(screen);
        enterDigits(*screen->passwordInput(), password);
    }

    static constexpr const char* kWrongCode = "Código inválido";
    static constexpr const char* kWrongPassword = "Senha incorreta";

    // --- What the road left ---

    /// The requests to the payment API, in order.
    std::vector<Server::Exchange> apiExchanges() const {
        std::vector<Server::Exchange> found;
        for (auto& exchange : sandbox_->exchanges())
            if (exchange.path.starts_with("/api/v1/"))
                found.push_back(std::move(exchange));
        return found;
    }
    /// Each request to the payment API as "METHOD path status", without the API's root.
    std::vector<std::string> requests() const {
        std::vector<std::string> lines;
        for (const auto& exchange : apiExchanges())
            lines.push_back(exchange.method + " " + exchange.path.substr(8) + " " +
                            std::to_string(exchange.status));
        return lines;
    }
    /// The "Auth-Token" the kit sends, request after request (the offer aside): the first
    /// request's token, then each other one as "<token> after METHOD path" of the request before
    /// it (the one whose answer brought it, as requests may go out together). Tokens are named
    /// A, B, ... in order of first use, "none" when absent; `names` receives them by letter.
    std::vector<std::string> authTokenChanges(std::vector<std::string>* names = nullptr) const {
        std::vector<std::string> changes, seen;
        const Server::Exchange* previous = nullptr;
        const auto exchanges = apiExchanges();
        for (const auto& exchange : exchanges) {
            // Asked for at the kit's start, beside the widgets.
            if (exchange.path == "/api/v1/offer")
                continue;
            if (previous && previous->authToken == exchange.authToken) {
                previous = &exchange;
                continue;
            }
            std::string name = "none";
            if (exchange.authToken) {
                auto at = std::find(seen.begin(), seen.end(), *exchange.authToken);
                if (at == seen.end())
                    at = seen.insert(seen.end(), *exchange.authToken);
                name = std::string(1, static_cast<char>('A' + (at - seen.begin())));
            }
            changes.push_back(previous ? name + " after " + previous->method + " " +
                                             previous->path.substr(8)
                                       : name);
            previous = &exchange;
        }
        if (names)
            *names = seen;
        return changes;
    }

    /// Lets the analytics buffer upload every event the kit logged: flushes run on the clock,
    /// one batch at a time. A flush asked for while the last answer is still on its way does
    /// nothing, and the next one sends the batch.
    void flushAnalytics() {
        const auto logged = events_->events.size();
        for (int flush = 0; flush < 200 && sandbox_->events().size() < logged; ++flush) {
            const auto before = sandbox_->events().size();
            kit_.time().advance(15);
            kit_.waitFor([&] { return sandbox_->events().size() > before; }, 0.5);
        }
        ASSERT_EQ(sandbox_->events().size(), logged);
    }
    /// The names of the events the kit logged, in order.
    std::vector<std::string> loggedEvents() const {
        std::vector<std::string> names;
        for (const auto& event : events_->events)
            names.push_back(event->name());
        return names;
    }
    /// The collector received every event the kit logged, oldest first: in the kit's order
    /// wherever their times differ (events stored within the same second have no order of
    /// their own).
    void expectEventsDelivered() const {
        const auto logged = loggedEvents();
        const auto received = sandbox_->events();
        ASSERT_EQ(received.size(), logged.size());
        std::vector<bool> taken(logged.size());
        std::vector<std::pair<std::int64_t, std::size_t>> placed; // time, index in the kit's order
        for (const auto& event : received) {
            const auto name = event.value("event_type", "");
            std::size_t index = 0;
            while (index < logged.size() && (taken[index] || logged[index] != name))
                ++index;
            ASSERT_LT(index, logged.size()) << "never logged: " << event.dump();
            taken[index] = true;
            placed.emplace_back(event.value("time", std::int64_t{0}), index);
        }
        std::vector<std::string> misplaced;
        for (std::size_t a = 0; a < placed.size(); ++a)
            for (std::size_t b = a + 1; b < placed.size(); ++b)
                if (placed[a].first > placed[b].first ||
                    (placed[a].first < placed[b].first && placed[a].second > placed[b].second))
                    misplaced.push_back(logged[placed[a].second] + " before " +
                                        logged[placed[b].second]);
        EXPECT_EQ(misplaced, std::vector<std::string>{});
    }
    /// The properties of each event of that name the collector received.
    std::vector<nlohmann::json> receivedEvents(const std::string& name) const {
        std::vector<nlohmann::json> found;
        for (const auto& event : sandbox_->events())
            if (event.value("event_type", "") == name)
                found.push_back(event.value("event_properties", nlohmann::json::object()));
        return found;
    }

    /// Whether the text holds the secret as a value of its own: not inside a longer run of
    /// letters or digits, nor inside a random identifier (a short code may well be part of one).
    static bool holds(const std::string& raw, const std::string& secret) {
        static const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)); };
        static const std::regex uuid("[0-9A-Fa-f]{8}(-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12}");
        const auto text = std::regex_replace(raw, uuid, "<id>");
        for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 1)) {
            const bool startsAlone = at == 0 || !word(text[at - 1]);
            const auto end = at + secret.size();
            if (startsAlone && (end == text.size() || !word(text[end])))
                return true;
        }
        return false;
    }
    /// No event and no console line holds a secret or a server token, no payment token shows
    /// but masked, and none of the kit's files holds a secret.
    void expectSecretsKept(const std::vector<std::string>& secrets) {
        std::vector<std::string> tokens;
        authTokenChanges(&tokens);
        std::vector<std::string> paymentTokens;
        for (const auto& payment : sandbox_->payments())
            paymentTokens.push_back(payment.paymentToken);

        for (const auto& event : sandbox_->events()) {
            const auto text = event.dump();
            for (const auto& secret : secrets)
                EXPECT_FALSE(holds(text, secret)) << "an event holds " << secret << ": " << text;
            for (const auto& token : tokens)
                EXPECT_EQ(text.find(token), std::string::npos) << "an event holds a server token";
            for (const auto& token : paymentTokens)
                EXPECT_EQ(text.find(token), std::string::npos) << "an event holds " << token;
        }
        const auto console = platform::Console::captured();
        for (const auto& secret : secrets)
            EXPECT_FALSE(holds(console, secret)) << "the console holds " << secret << ":\n"
                                                 << console;
        for (const auto& token : tokens)
            EXPECT_EQ(console.find(token), std::string::npos) << "the console holds a token";

        for (const auto& folder : {kit_.stores().documents(), kit_.stores().keychain()})
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
                if (!entry.is_regular_file())
                    continue;
                std::ifstream in(entry.path(), std::ios::binary);
                const std::string bytes{std::istreambuf_iterator<char>(in), {}};
                for (const auto& secret : secrets)
                    EXPECT_FALSE(holds(bytes, secret)) << entry.path() << " holds " << secret;
            }
    }

    /// The host closes the sheet and lets it go; then no screen of the flow is left.
    void releaseSheet() {
        root_->dismiss(false);
        kit_.time().runUntilIdle();
        presenter_->sheet.reset();
        kit_.time().advance(1);
        testsupport::handleEveryAnswer(kit_);
        EXPECT_EQ(screens_.alive(), std::vector<std::string>{});
    }

    testing::KitEnvironment kit_;
    std::unique_ptr<Server> sandbox_;
    std::optional<testing::SettingsOverride> settings_;
    ScreenLog screens_;
    testing::UIDriver driver_;
    std::shared_ptr<platform::ui::ViewController> root_ = platform::ui::ViewController::create();
    std::shared_ptr<PaymentRequest> purchase_ = std::make_shared<PaymentRequest>(1990);
    std::shared_ptr<flowtest::RecordingHost> host_ = std::make_shared<flowtest::RecordingHost>();
    std::shared_ptr<SheetPresenter> presenter_ = std::make_shared<SheetPresenter>(root_);
    std::shared_ptr<PaymentView> paymentView_ = PaymentView::create();
    /// What the kit logged, as it logged it: what the collector must receive.
    std::shared_ptr<flowtest::RecordingEvents> events_ =
        std::make_shared<flowtest::RecordingEvents>();
    std::weak_ptr<PasswordView> lastPassword_;
    /// The clock when the buyer tapped the widget.
    double start_ = 0;
};

} // namespace tessaline::e2e
