// A merchant's application in miniature: starts the kit against the sandbox server, describes a
// purchase, shows the payment widgets on its own screen, taps the pay button, presents the
// payment sheet when the kit asks for it, pays from the checkout summary as the buyer, authorizes
// the payment token, reports the result, dismisses and releases the sheet and shows the widgets
// reloaded. It prints each screen as it changes and each call the kit makes to it.

#include <tessaline/Tessaline.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/Bundle.hpp>
#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/FileManager.hpp>
#include <tessaline/platform/dispatch/MainLoop.hpp>
#include <tessaline/platform/dispatch/Timer.hpp>
#include <tessaline/platform/security/Keychain.hpp>
#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/Button.hpp>
#include <tessaline/platform/ui/Label.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace {

using namespace tessaline;

constexpr const char* usage = R"usage(usage: host_app [--timeout SECONDS]

Runs one payment as a merchant's application would: starts the kit in the sandbox
environment, describes a purchase, puts the payment view on its own screen, taps the pay button
among the widgets, presents the payment sheet when the kit asks for it, taps "Pagar" on the
checkout summary once it greets the buyer, authorizes the payment token and prints the final
result ("result: success", "result: canceled" or "result: failure (<description>)"); then
dismisses and releases the sheet and waits for the widgets to reload. Prints every screen when it changes and every call the kit makes to the
application. Exits 0 on success, 1 on any other result, 2 on a usage error and 3 when no result,
or no reload, came within the time limit.

The kit is pointed at the sandbox server through the environment (both are required, so that
nothing leaves the machine):
  TESSALINE_SANDBOX_URL    the payment API, e.g. http://127.0.0.1:<port>/api/v1/
  TESSALINE_COLLECTOR_URL  the analytics collector, e.g. http://127.0.0.1:<port>/v1/
scripts/demo starts tools/sandbox_server and sets both.

options:
  --timeout SECONDS  give up after this much real time (default 30)
  --help             this text
)usage";

constexpr int exitSuccess = 0;
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;
constexpr int exitTimedOut = 3;

void say(const std::string& line) {
    platform::Console::print(line);
}

std::string describe(const PaymentCompletionResult& result) {
    switch (result.kind()) {
    case PaymentCompletionResult::Kind::success:
        return "success";
    case PaymentCompletionResult::Kind::canceled:
        return "canceled";
    case PaymentCompletionResult::Kind::failure:
        break;
    }
    return "failure (" + (result.error() ? result.error()->description() : "no error given") + ")";
}

/// The shop's own screen, under the payment sheet.
class ShopController : public platform::ui::ViewController {
public:
    void viewDidLoad() override {
        auto title = std::make_shared<platform::ui::Label>();
        title->setText("Example shop: order A-17, R$ 19,90");
        view()->addSubview(title);
    }
};

/// Prints the screen the UIDriver sees, each time it differs from the one printed last.
class ScreenPrinter {
public:
    void show() {
        auto screen = driver_.dump();
        if (screen == shown_)
            return;
        shown_ = std::move(screen);
        say("screen:\n" + shown_.substr(0, shown_.find_last_not_of('\n') + 1));
    }

private:
    testing::UIDriver driver_;
    std::string shown_;
};

/// The shop's side of the payment: authorizes every token and ends the run on the result.
class Checkout : public PaymentDelegate {
public:
    Checkout(std::shared_ptr<platform::ui::ViewController> root, ScreenPrinter& screens)
        : root_(std::move(root)), screens_(screens) {}

    std::optional<int> exitCode() const { return exitCode_; }

    /// Runs once the sheet is gone after a result.
    void setOnDismissed(std::function<void()> onDismissed) {
        onDismissed_ = std::move(onDismissed);
    }

    /// The sheet is on screen: from now on it can be dismissed.
    void sheetPresented() {
        presented_ = true;
        if (exitCode_)
            dismissSheet();
    }

    void paymentViewControllerDidRequestAuthorizationFor(
        PaymentViewController&, const Payment& payment,
        std::function<void(PaymentAuthorizationResult)> completion) override {
        screens_.show();
        // The token is a secret: its length says that one came.
        say("delegate: paymentViewControllerDidRequestAuthorizationFor (a payment token of " +
            std::to_string(payment.token.size()) + " characters)");
        // A shop would ask its own backend first; the answer comes back on a later turn.
        platform::MainLoop::main().async([completion = std::move(completion)] {
            say("host: payment authorized");
            completion(PaymentAuthorizationResult::success());
        });
    }

    void paymentViewControllerDidFinishWith(PaymentViewController&,
                                            const PaymentCompletionResult& result) override {
        screens_.show();
        say("delegate: paymentViewControllerDidFinishWith");
        say("result: " + describe(result));
        exitCode_ =
            result.kind() == PaymentCompletionResult::Kind::success ? exitSuccess : exitFailure;
        // The kit never dismisses its sheet. A sheet still sliding up is dismissed once it is
        // up; the run ends once it is gone.
        if (presented_)
            dismissSheet();
    }

private:
    void dismissSheet() {
        root_->dismiss(true, [onDismissed = onDismissed_] {
            if (onDismissed)
                onDismissed();
        });
    }

    std::shared_ptr<platform::ui::ViewController> root_;
    ScreenPrinter& screens_;
    bool presented_ = false;
    std::optional<int> exitCode_;
    std::function<void()> onDismissed_;
};

/// The shop's side of the payment view: presents the payment sheet when a tapped widget asks
/// for it, and holds the sheet until the shop lets it go.
class Widgets : public PaymentViewDelegate {
public:
    Widgets(std::shared_ptr<platform::ui::ViewController> root, std::shared_ptr<Checkout> checkout)
        : root_(std::move(root)), checkout_(std::move(checkout)) {}

    void paymentViewDidRequestToStartFlow() override {
        say("delegate: paymentViewDidRequestToStartFlow");
        // The kit has recorded the tapped widget's step: the sheet's flow starts there.
        sheet_ = PaymentViewController::create();
        root_->present(sheet_, true, [checkout = checkout_] { checkout->sheetPresented(); });
        say("host: payment sheet presented");
    }

    /// Lets the sheet go; the kit then reloads the payment view's widgets.
    void releaseSheet() {
        sheet_.reset();
        say("host: payment sheet released");
    }

private:
    std::shared_ptr<platform::ui::ViewController> root_;
    std::shared_ptr<Checkout> checkout_;
    std::shared_ptr<PaymentViewController> sheet_;
};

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

/// The checkout summary's purchase button, once the summary greets the buyer: the button shows
/// while the summary still loads, and a tap then pays nothing.
platform::ui::ViewPtr purchaseButton(const testing::UIDriver& driver) {
    const bool greeted = !driver
                              .findAll([](const platform::ui::View& view) {
                                  auto label = dynamic_cast<const platform::ui::Label*>(&view);
                                  return label && label->text().starts_with("Olá, ");
                              })
                              .empty();
    return greeted ? driver.findText("Pagar") : nullptr;
}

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

int run(double timeoutSeconds, const std::string& sandboxURL) {
    auto folder = TemporaryFolder::make();
    if (!folder) {
        std::fprintf(stderr, "host_app: cannot make a temporary folder\n");
        return exitFailure;
    }

    // The host's side of the platform, before the kit starts.
    platform::Bundle::setMain({.identifier = "com.example.shop", .shortVersion = "4.2.0"});
    platform::FileManager::setDocumentsDirectory(folder->path() / "Documents");
    platform::security::Keychain::setStorageDirectory(folder->path() / "Keychain");
    auto root = std::make_shared<ShopController>();
    platform::ui::Application::shared().setRootViewController(root);

    ZembrioPay::setLogLevel(ZembrioPayLogger::Level::warning);
    ZembrioPay::start("marketplace-1", Configuration(Configuration::Environment::sandbox()));
    say("host: kit started against " + sandboxURL);

    auto purchase = std::make_shared<PaymentRequest>(1990); // in cents
    purchase->setExternalUserIdentifier("user-42");
    purchase->setCustomData({{"order", "A-17"}});
    purchase->setContact(Contact{.name = "Ana", .email = "ana@example.com"});
    ScreenPrinter screens;
    auto checkout = std::make_shared<Checkout>(root, screens);
    ZembrioPay::setupPayment(purchase, checkout);
    say("host: purchase of 1990 cents for user-42, order A-17");

    const std::optional<Offer> offer = ZembrioPay::offer();
    say(offer ? "host: offer \"" + offer->description + "\""
              : "host: no offer yet (it is fetched when the kit starts)");

    // The payment widgets on the shop's own screen, once the kit knows the purchase.
    auto paymentView = PaymentView::create();
    root->view()->addSubview(paymentView);
    auto widgets = std::make_shared<Widgets>(root, checkout);
    paymentView->setup(widgets);
    say("host: payment view set up");

    enum class Phase { waitingForWidgets, waitingForSummary, paying, waitingForReload, done };
    Phase phase = Phase::waitingForWidgets;
    std::optional<std::string> tapped; // what the pay button showed
    checkout->setOnDismissed([&] {
        say("host: payment sheet dismissed");
        widgets->releaseSheet();
        phase = Phase::waitingForReload;
    });

    // Each screen once, as it changes; a person taps the pay button once the widgets show, then
    // pays from the checkout summary.
    testing::UIDriver driver;
    auto watcher = platform::Timer::scheduledTimer(0.01, true, [&](platform::Timer&) {
        screens.show();
        if (phase == Phase::waitingForSummary) {
            auto purchase = purchaseButton(driver);
            if (purchase && driver.tap(*purchase)) {
                say("host: checkout summary shown; tapped \"Pagar\"");
                phase = Phase::paying;
            }
            return;
        }
        if (phase != Phase::waitingForWidgets && phase != Phase::waitingForReload)
            return;
        auto button = payButton(driver, *paymentView, tapped);
        if (!button)
            return;
        if (phase == Phase::waitingForReload) {
            say("host: widgets reloaded");
            phase = Phase::done;
            platform::MainLoop::main().stop();
            return;
        }
        say("host: widgets shown; tapping the pay button");
        phase = Phase::waitingForSummary;
        tapped = button->debugText();
        driver.tap(*button);
    });

    // The process clock is the real one here, so this is real time.
    auto deadline = platform::Timer::scheduledTimer(
        timeoutSeconds, false, [](platform::Timer&) { platform::MainLoop::main().stop(); });
    platform::MainLoop::main().run();
    watcher->invalidate();
    deadline->invalidate();
    screens.show();

    if (!checkout->exitCode() || phase != Phase::done) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", timeoutSeconds);
        say(std::string("host_app: gave up: ") +
            (checkout->exitCode() ? "the widgets did not reload" : "no result") + " within " +
            seconds + " seconds");
        return exitTimedOut;
    }
    return *checkout->exitCode();
}

} // namespace

int main(int argc, char** argv) {
    double timeoutSeconds = 30;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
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
        return usageError(arg == "--timeout" ? "missing value for --timeout"
                                             : "unknown option " + std::string(arg));
    }
    const auto sandboxURL = environment("TESSALINE_SANDBOX_URL");
    if (!sandboxURL || !environment("TESSALINE_COLLECTOR_URL"))
        return usageError("TESSALINE_SANDBOX_URL and TESSALINE_COLLECTOR_URL must be set");
    return run(timeoutSeconds, *sandboxURL);
}
