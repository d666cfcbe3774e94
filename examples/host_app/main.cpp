// A merchant's application in miniature: starts the kit against the sandbox server, describes a
// purchase, shows the payment widgets on its own screen and, for each purchase of the walk, taps
// the pay button, presents the payment sheet when the kit asks for it, lets the buyer walk a road
// through the sheet, authorizes (or refuses) the payment token, checks the result, dismisses and
// releases the sheet and waits for the widgets to reload. It prints each screen as it changes, each
// thing the buyer does and each call the kit makes to it, and nothing the buyer types in secret.

#include "Buyer.hpp"
#include "KitWarnings.hpp"
#include "RoadList.hpp"
#include "Roads.hpp"
#include "ScreenPrinter.hpp"
#include "Shop.hpp"

#include <tessaline/Tessaline.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/Bundle.hpp>
#include <tessaline/platform/FileManager.hpp>
#include <tessaline/platform/dispatch/MainLoop.hpp>
#include <tessaline/platform/dispatch/Timer.hpp>
#include <tessaline/platform/security/Keychain.hpp>
#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/Button.hpp>
#include <tessaline/platform/ui/Label.hpp>

#include <tessaline/sandbox/DemoBuyer.hpp>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace {

using namespace tessaline;
using host::say;

constexpr const char* usage = R"usage(usage: host_app [--road NAME] [--timeout SECONDS] [--dumps]

Runs purchases as a merchant's application would: starts the kit in the sandbox environment,
describes a purchase and puts the payment view on its own screen. For each purchase it taps the
pay button among the widgets, presents the payment sheet when the kit asks for it, and plays the
buyer on the sheet: it reads each screen and types the phone, the SMS code, passwords, the CPF
and test cards, and taps as a person would. It authorizes each payment token (the refused road:
refuses it), prints each result ("result: success", "result: canceled" or "result: failure
(<description>)") and checks it against the one the road ends with; then dismisses and releases
the sheet and waits for the widgets to reload before the next purchase. Prints the screen in front
when what it shows changes (its title, texts, fields, buttons, rows and alerts), each thing the
buyer does and every call the kit makes to the application; never a code, password, card number,
security code, token or CPF. Exits 0 when every purchase ended as expected, 1 when one did not, 2
on a usage error and 3 when the widgets could not load (they show their error state), or when a
purchase did not end, or the widgets did not reload, within the time limit. The last line sums up
the roads: how many ended as expected, and which did not.

Without --road it walks every road in turn on one device and data folder, each purchase starting
from the state the one before left, on a sandbox server that knows no buyer yet. With --road it
walks that road alone; every road but sign-up then needs the server started with --known-buyer,
and starts with a short prelude purchase that signs that buyer in (and trusts the device where
the road needs it).

The kit is pointed at the sandbox server through the environment (both are required, so that
nothing leaves the machine):
  TESSALINE_SANDBOX_URL    the payment API, e.g. http://127.0.0.1:<port>/api/v1/
  TESSALINE_COLLECTOR_URL  the analytics collector, e.g. http://127.0.0.1:<port>/v1/
The kit's requests to 127.0.0.1 go through a proxy too when http_proxy or ALL_PROXY is set, unless
no_proxy names 127.0.0.1. scripts/demo starts tools/sandbox_server, sets both variables and adds
127.0.0.1 to no_proxy.

options:
  --road NAME        walk one road (--road list names them)
  --timeout SECONDS  give up on a purchase after this much real time (default 60)
  --dumps            print each screen as the UI driver's whole dump of the window instead
  -h, --help         this text
)usage";

constexpr int exitSuccess = 0;
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;
constexpr int exitTimedOut = 3;

/// The first button the payment view shows, once it shows one; with `looks`, only a button that
/// shows just that (the error state's try-again button is not the pay button).
std::shared_ptr<platform::ui::Button> payButton(const testing::UIDriver& driver,
                                                const PaymentView& paymentView,
                                                const std::optional<std::string>& looks) {
    for (auto& button : driver.findAll<platform::ui::Button>())
        if (button->isDescendant(paymentView) && (!looks || button->debugText() == looks))
            return button;
    return nullptr;
}

/// The texts the payment view shows, its buttons' titles aside, one after the other.
std::string shownText(const testing::UIDriver& driver, const PaymentView& paymentView) {
    std::string shown;
    for (auto& label : driver.findAll<platform::ui::Label>())
        if (label->isDescendant(paymentView) && !label->text().empty())
            shown += (shown.empty() ? "" : " ") + label->text();
    return shown;
}

/// Runs the purchases one after the other on the main loop, each from a tap on the pay button to
/// the widgets reloaded after its result, and stops the loop at the end or on the first fault.
class Walk {
public:
    /// Made before the widgets begin to load: the kit's warnings from then on are theirs.
    Walk(std::vector<host::Purchase> purchases, double timeoutSeconds, host::Shop& shop,
         std::shared_ptr<PaymentView> paymentView, host::ScreenPrinter::Form screenForm,
         const host::KitWarnings& kitWarnings)
        : purchases_(std::move(purchases)), timeoutSeconds_(timeoutSeconds), shop_(shop),
          paymentView_(std::move(paymentView)), screens_(host::typedSecrets(), screenForm),
          kitWarnings_(kitWarnings), warningsBeforeLoad_(kitWarnings.printed()),
          outcomes_(purchases_.size()) {
        shop_.setOnSheetGone([this](const PaymentCompletionResult& result) { finished(result); });
    }

    /// Before the kit's call is printed: what the host or the buyer did that led to it, and the
    /// screen.
    void beforeCall() {
        sayUntold();
        screens_.show();
    }

    /// Runs the main loop until the walk ends; answers the exit status.
    int run() {
        armDeadline();
        ticker_ =
            platform::Timer::scheduledTimer(kTick, true, [this](platform::Timer&) { tick(); });
        platform::MainLoop::main().run();
        ticker_->invalidate();
        if (deadline_)
            deadline_->invalidate();
        screens_.show();
        say(host::summary(purchases_, outcomes_));
        return exitCode_.value_or(exitTimedOut);
    }

private:
    static constexpr double kTick = 0.05;
    // The screen must have stood still this many ticks before the buyer acts on it: a screen
    // still sliding in is read once it is there.
    static constexpr int kSettledTicks = 3;

    enum class Phase { waitingForWidgets, inSheet, waitingForReload };

    const host::Purchase& purchase() const { return purchases_[index_]; }

    void tick() {
        if (exitCode_)
            return;
        settled_ = screens_.show() ? 0 : settled_ + 1;
        switch (phase_) {
        case Phase::waitingForWidgets:
            if (auto button = payButton(driver_, *paymentView_, tapped_)) {
                say("== purchase " + std::to_string(index_ + 1) + " of " +
                    std::to_string(purchases_.size()) + ": " + purchase().title + " ==");
                shop_.setRefusal(purchase().refusal);
                phase_ = Phase::inSheet;
                move_ = 0;
                // The pay button asks for the sheet at once; the widgets' error state shows a
                // button as well, whose tap asks for none.
                const int asked = shop_.sheetsAsked();
                // Read before the tap: a tap on the try-again button takes the error state away.
                const std::string shown = shownText(driver_, *paymentView_);
                untold_ = "host: widgets shown; tapping the pay button";
                driver_.tap(*button);
                untold_.reset();
                if (shop_.sheetsAsked() == asked)
                    return widgetsFailed(button->debugText(), shown);
                tapped_ = button->debugText();
            }
            return;
        case Phase::inSheet:
            if (move_ < purchase().moves.size() && settled_ >= kSettledTicks) {
                // A tap can bring the kit's call at once: the move is told before it.
                untold_ = "buyer: " + purchase().moves[move_].says;
                if (purchase().moves[move_].act(buyer_)) {
                    sayUntold();
                    ++move_;
                    settled_ = 0;
                }
                untold_.reset();
            }
            return;
        case Phase::waitingForReload:
            if (payButton(driver_, *paymentView_, tapped_)) {
                say("host: widgets reloaded");
                if (++index_ == purchases_.size())
                    return end(exitSuccess);
                phase_ = Phase::waitingForWidgets;
                armDeadline();
            }
            return;
        }
    }

    void finished(const PaymentCompletionResult& result) {
        // Releasing the sheet loads the widgets again.
        warningsBeforeLoad_ = kitWarnings_.printed();
        shop_.releaseSheet();
        const auto& moves = purchase().moves;
        if (move_ < moves.size())
            return fault("ended before the buyer " + moves[move_].says);
        if (result.kind() != purchase().expected)
            return fault("ended in " + host::describe(result) + ", not " + expected());
        const auto& refusal = purchase().refusal;
        if (refusal && (!result.error() || !result.error()->description().contains(*refusal)))
            return fault("ended without the shop's reason");
        outcomes_[index_] = "";
        say("host: " + purchase().title + " ended as expected (" + expected() + ")");
        phase_ = Phase::waitingForReload;
    }

    void sayUntold() {
        if (untold_)
            say(*untold_);
        untold_.reset();
    }

    std::string expected() const { return host::kindName(purchase().expected); }

    void armDeadline() {
        if (deadline_)
            deadline_->invalidate();
        // The process clock is the real one here, so this is real time.
        deadline_ = platform::Timer::scheduledTimer(timeoutSeconds_, false,
                                                    [this](platform::Timer&) { gaveUp(); });
    }

    void gaveUp() {
        std::string waitingFor;
        switch (phase_) {
        case Phase::waitingForWidgets:
            waitingFor = "the widgets";
            break;
        case Phase::inSheet:
            waitingFor = move_ < purchase().moves.size()
                             ? "a screen on which the buyer " + purchase().moves[move_].says
                             : "the result";
            break;
        case Phase::waitingForReload:
            waitingFor = "the widgets to reload";
            break;
        }
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", timeoutSeconds_);
        say("host_app: gave up on " + purchase().title + " after " + seconds +
            " seconds, waiting for " + waitingFor);
        // A purchase that ended as expected keeps its outcome; only its widgets did not reload.
        if (phase_ != Phase::waitingForReload)
            outcomes_[index_] = "gave up waiting for " + waitingFor;
        end(exitTimedOut);
    }

    /// The tap on what the widgets show asked for no sheet: they show their error state, whose
    /// text was `shown`; waiting would not bring them. The kit warns of no refusal (a 422, say)
    /// and tells the host no status, so its warnings are pointed to only when there are some.
    void widgetsFailed(const std::optional<std::string>& tapped, const std::string& shown) {
        say("host: the widgets show their error state: tapping " +
            (tapped ? "\"" + *tapped + "\"" : std::string("their button")) +
            " asked for no payment sheet");
        outcomes_[index_] = "the widgets could not load";
        const bool warned = kitWarnings_.printed() > warningsBeforeLoad_;
        say("host_app: gave up on " + purchase().title + ": the widgets could not load" +
            (shown.empty() ? "" : ", showing \"" + shown + "\"") +
            (warned ? " (the warnings above say why)"
                    : " (the kit printed no warning while they loaded)"));
        end(exitTimedOut);
    }

    /// The purchase did not end as expected: says why, and the walk ends.
    void fault(const std::string& why) {
        outcomes_[index_] = why;
        say("host_app: " + purchase().title + " " + why);
        end(exitFailure);
    }

    void end(int code) {
        exitCode_ = code;
        platform::MainLoop::main().stop();
    }

    std::vector<host::Purchase> purchases_;
    double timeoutSeconds_;
    host::Shop& shop_;
    std::shared_ptr<PaymentView> paymentView_;
    host::ScreenPrinter screens_;
    const host::KitWarnings& kitWarnings_;
    int warningsBeforeLoad_;
    host::Buyer buyer_;
    testing::UIDriver driver_;

    std::size_t index_ = 0;
    Phase phase_ = Phase::waitingForWidgets;
    std::size_t move_ = 0;
    // What the host or the buyer is doing, told before the kit's call it brings, if any.
    std::optional<std::string> untold_;
    int settled_ = 0;
    std::optional<std::string> tapped_; // what the pay button showed
    std::optional<int> exitCode_;
    // Each purchase's end: none while not walked, empty as expected, else why not.
    std::vector<std::optional<std::string>> outcomes_;
    std::shared_ptr<platform::Timer> ticker_;
    std::shared_ptr<platform::Timer> deadline_;
};

/// A folder of its own under the system's temporary folder, removed with the object.
class TemporaryFolder {
public:
    static std::optional<TemporaryFolder> make() {
        std::error_code error;
        auto base = std::filesystem::temp_directory_path(error);
        if (error)
            return std::nullopt;
        std::string name = (base / "host_app-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr)
            return std::nullopt;
        return TemporaryFolder(name);
    }
    TemporaryFolder(TemporaryFolder&& other) noexcept : path_(std::move(other.path_)) {
        other.path_.clear();
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(TemporaryFolder&&) = delete;
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    explicit TemporaryFolder(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

int usageError(const std::string& problem) {
    std::fprintf(stderr, "host_app: %s\n\n%s", problem.c_str(), usage);
    return exitUsage;
}

int run(std::vector<host::Purchase> purchases, double timeoutSeconds,
        host::ScreenPrinter::Form screenForm, const std::string& sandboxURL) {
    auto folder = TemporaryFolder::make();
    if (!folder) {
        std::fprintf(stderr, "host_app: cannot make a temporary folder\n");
        return exitFailure;
    }

    // The host's side of the platform, before the kit starts.
    platform::Bundle::setMain({.identifier = "com.example.shop", .shortVersion = "4.2.0"});
    platform::FileManager::setDocumentsDirectory(folder->path() / "Documents");
    platform::security::Keychain::setStorageDirectory(folder->path() / "Keychain");
    auto root = std::make_shared<host::ShopController>();
    platform::ui::Application::shared().setRootViewController(root);

    ZembrioPay::setLogLevel(ZembrioPayLogger::Level::warning);
    ZembrioPay::start("marketplace-1", Configuration(Configuration::Environment::sandbox()));
    auto kitWarnings =
        std::make_shared<host::KitWarnings>(ZembrioPayLogger::shared().destinations());
    ZembrioPayLogger::shared().setDestinations({kitWarnings});
    say("host: kit started against " + sandboxURL);

    auto purchase = std::make_shared<PaymentRequest>(1990); // in cents
    purchase->setExternalUserIdentifier("user-42");
    purchase->setCustomData({{"order", "A-17"}});
    // The shop knows its customer's name and e-mail; the kit fills them in where it asks.
    purchase->setContact(Contact{.name = std::string(sandbox::demo::name),
                                 .email = std::string(sandbox::demo::email)});
    std::unique_ptr<Walk> walk;
    auto shop = std::make_shared<host::Shop>(root, [&walk] {
        if (walk)
            walk->beforeCall();
    });
    ZembrioPay::setupPayment(purchase, shop);
    say("host: purchase of 1990 cents for user-42, order A-17");

    const std::optional<Offer> offer = ZembrioPay::offer();
    say(offer ? "host: offer \"" + offer->description + "\""
              : "host: no offer yet (it is fetched when the kit starts)");

    // The payment widgets on the shop's own screen, once the kit knows the purchase.
    auto paymentView = PaymentView::create();
    root->view()->addSubview(paymentView);
    walk = std::make_unique<Walk>(std::move(purchases), timeoutSeconds, *shop, paymentView,
                                  screenForm, *kitWarnings);
    paymentView->setup(shop);
    say("host: payment view set up");
    return walk->run();
}

} // namespace

int main(int argc, char** argv) {
    double timeoutSeconds = 60;
    std::optional<std::string> road;
    auto screenForm = host::ScreenPrinter::Form::read;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return exitSuccess;
        }
        if (arg == "--timeout" && i + 1 < argc) {
            const std::string_view text = argv[++i];
            auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), timeoutSeconds);
            if (error != std::errc() || end != text.data() + text.size() || !(timeoutSeconds > 0))
                return usageError("not a number of seconds: " + std::string(text));
            continue;
        }
        if (arg == "--dumps") {
            screenForm = host::ScreenPrinter::Form::dump;
            continue;
        }
        if (arg == "--road" && i + 1 < argc) {
            road = argv[++i];
            continue;
        }
        return usageError(arg == "--timeout" || arg == "--road"
                              ? "missing value for " + std::string(arg)
                              : "unknown option " + std::string(arg));
    }
    if (road == "list") {
        std::fputs(host::roadList, stdout);
        return exitSuccess;
    }
    auto purchases = host::purchasesFor(road);
    if (!purchases)
        return usageError("no road named " + *road + " (--road list names them)");
    const auto sandboxURL = environment("TESSALINE_SANDBOX_URL");
    if (!sandboxURL || !environment("TESSALINE_COLLECTOR_URL"))
        return usageError("TESSALINE_SANDBOX_URL and TESSALINE_COLLECTOR_URL must be set");
    return run(std::move(*purchases), timeoutSeconds, screenForm, *sandboxURL);
}
