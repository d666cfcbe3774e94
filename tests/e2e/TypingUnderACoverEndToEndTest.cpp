// What the buyer types on the screens that send once their input is complete, while something
// covers the sheet, after the buyer has left, and while the host takes the sheet down: the real
// kit and screens against the fake payment server, the buyer typing on the keyboard that the
// sheet's height gives (the system keyboard at full height, the kit's keypad when reduced).

#include <gtest/gtest.h>

#include "sdk/PaymentFlowFixture.hpp"
#include "support/KitAnswers.hpp"
#include "ui/components/KeypadTestSupport.hpp"

#include "foundation/identifiers/UsageStatus.hpp"
#include "foundation/records/PaymentInfo.hpp"
#include "foundation/step/StepContextualizable.hpp"
#include "foundation/step/StepParser.hpp"
#include "screens/card/AddCardView.hpp"
#include "screens/password/PasswordView.hpp"
#include "screens/pay/FinalizeConfirmationView.hpp"
#include "screens/phone_and_code/InputCodeView.hpp"
#include "screens/phone_and_code/InputPhoneView.hpp"
#include "screens/profile/ProfileView.hpp"
#include "screens/reset/ResetInputVerificationView.hpp"
#include "ui/components/BasicInput.hpp"
#include "ui/components/DigitEntryInput.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/message/MessageView.hpp"
#include "ui/navigation/CloseBarButton.hpp"

#include <tessaline/Tessaline.hpp>
#include <tessaline/testing/KitEnvironment.hpp>
#include <tessaline/testing/TestScreens.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/AlertController.hpp>
#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/NavigationBar.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>
#include <tessaline/platform/ui/PresentationController.hpp>

#include <nlohmann/json.hpp>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tessaline::e2e {
namespace {

using flowtest::RecordingHost;
using platform::ui::kModalTransitionDuration;
using platform::ui::NavigationController;
using testing::FakeServer;
using testing::UIDriver;

/// How far the clock moves at a time while the buyer waits for the screen.
constexpr double kStep = 0.05;
constexpr const char* kHostAlertMessage = "Sua sessão no app expira em breve";
constexpr const char* kHostAlertButton = "Entendi";

class TypingUnderACoverTest;

/// A screen that sends once the buyer has completed its input, as the checkout's answer opens
/// it, and what the buyer types into it.
struct Screen {
    std::string name;
    Step step;
    const char* method;
    const char* path; // where the screen's request goes
    bool reduced;     // opened at the sheet's reduced height: the kit's keypad
    /// The input the buyer completes, on the screen in front.
    std::shared_ptr<BasicInput> (*input)(const UIDriver&);
    /// What the buyer fills in first, elsewhere on the screen or on the screen before; none:
    /// nothing.
    void (TypingUnderACoverTest::*before)();
    std::string typed; // into the input: all but what completes it
    char last;         // what completes it
    bool returnSends;  // the keyboard's return key sends, after `last`
    std::string sent;  // what the request carries once the input is complete
};

void PrintTo(const Screen& screen, std::ostream* out) {
    *out << screen.name;
}

/// What covers the sheet while the buyer tries to complete the input, and how it goes.
enum class Cover { none, leaveQuestion, hostAlert, helpDialog, hostDismissal };
enum class End { none, stay, leave, alertTakenDown, back, slidOut };

struct Row {
    const char* name;
    Cover cover;
    bool typedUnder; // the buyer tries to complete the input while it covers
    End end;
    bool sendsAfter; // once it has gone, completing the input sends, once
};

/// A started kit whose purchase opens the screen under test, the host, and the buyer.
class TypingUnderACoverTest : public ::testing::TestWithParam<Screen> {
protected:
    TypingUnderACoverTest() {
        const auto& screen = GetParam();
        kit_.server().on("GET", "offer", FakeServer::Answer{.body = "null"});
        kit_.server().on(
            "POST", "checkout",
            FakeServer::Answer{.body = nlohmann::json{{"next", StepParser::deParse(screen.step)},
                                                      {"payload", {{"checkoutToken", "ct-1"}}}}
                                           .dump()});
        // A refusal keeps the buyer on the screen: what counts is that the request went out.
        kit_.server().on(screen.method, screen.path,
                         FakeServer::Answer{.status = 422,
                                            .body = R"({"message":)"
                                                    R"({"description":"Recusado"}})"});
        platform::ui::Application::shared().setRootViewController(root_);
        kit_.start();
        ZembrioPay::setupPayment(std::make_shared<PaymentRequest>(1990), host_);
    }
    /// Presents the sheet at the screen's height, once the screen shows fills in what comes
    /// first, puts the focus in the input and types all but what completes it.
    void open() {
        const auto& screen = GetParam();
        sentBefore_ = sent().size();
        // A kit used before opens its sheet at the reduced height.
        if (screen.reduced)
            UsageStatus::shared().recordFirstUse();
        else
            UsageStatus::shared().removeUsage();
        sheet_ = PaymentViewController::create();
        root_->present(sheet_, false);
        ASSERT_TRUE(waitForInput()) << driver_.dump();
        if (screen.before)
            (this->*screen.before)();
        input_ = screen.input(driver_);
        ASSERT_TRUE(input_) << driver_.dump();
        ASSERT_TRUE(focus(*input_));
        ASSERT_EQ(driver_.findAll<KeyboardButton>().empty(), !screen.reduced)
            << "the kit's keypad shows at the reduced height only\n"
            << driver_.dump();
        for (char key : screen.typed)
            ASSERT_TRUE(press(key));
        settle();
        ASSERT_EQ(requests(), 0u) << "the input is not complete yet";
    }
    /// The clock moves on until the screen's input shows.
    bool waitForInput() {
        for (int step = 0; step < 200; ++step) {
            testsupport::handleEveryAnswer(kit_);
            if (GetParam().input(driver_)) {
                kit_.time().advance(NavigationController::kTransitionDuration);
                return true;
            }
            kit_.time().advance(kStep);
        }
        return false;
    }
    bool focus(BasicInput& input) {
        // A digit-by-digit input takes a tap anywhere on it; a text input on its field.
        if (dynamic_cast<detail::DigitEntryInput*>(&input))
            return driver_.tap(input);
        return driver_.tap(*input.textField());
    }
    /// One key of the keyboard in use: the kit's keypad at the reduced height, else the
    /// system's. Answers whether a key took it.
    bool press(char key) {
        if (GetParam().reduced)
            return keypadtest::tapKey(driver_, KeyboardButtonType::value(key - '0'));
        return driver_.type(std::string(1, key));
    }
    /// The buyer tries to complete the input, as far as the keyboard lets it.
    void complete() {
        press(GetParam().last);
        if (GetParam().returnSends)
            driver_.pressReturn();
    }
    /// Lets any delay of the screen pass and the kit handle every answer.
    void settle() {
        kit_.time().advance(1);
        testsupport::handleEveryAnswer(kit_);
    }
    std::string text() const { return input_->text().value_or(""); }
    /// Whether the input still shows what it showed: a sheet that is ending may clear the
    /// entry, never add to it.
    bool untouched(const std::string& shown, bool ending) const {
        return text() == shown || (ending && text().empty());
    }
    /// The requests the server received on the screen's path.
    std::vector<FakeServer::RecordedRequest> sent() {
        std::vector<FakeServer::RecordedRequest> found;
        for (auto& request : kit_.server().requests())
            if (request.path == std::string("/") + GetParam().path)
                found.push_back(std::move(request));
        return found;
    }
    /// Those of the sheet open() showed.
    std::size_t requests() { return sent().size() - sentBefore_; }
    /// Whether the last request carries what the buyer typed, in its body or its query.
    bool carriesTheInput() {
        const auto all = sent();
        if (all.empty())
            return false;
        const auto& last = all.back();
        if (last.body.find(GetParam().sent) != std::string::npos)
            return true;
        for (const auto& [name, value] : last.query)
            if (value == GetParam().sent)
                return true;
        return false;
    }

    void cover(Cover cover) {
        switch (cover) {
        case Cover::none:
            return;
        case Cover::leaveQuestion: {
            auto bar = driver_.navigationBar();
            auto close = std::dynamic_pointer_cast<CloseBarButton>(
                bar && bar->topItem() ? bar->topItem()->leftBarButtonItem() : nullptr);
            ASSERT_TRUE(close) << driver_.dump();
            ASSERT_TRUE(driver_.tap(*close));
            kit_.time().advance(kModalTransitionDuration);
            ASSERT_TRUE(driver_.find<MessageView>()) << driver_.dump();
            return;
        }
        case Cover::helpDialog: {
            auto bar = driver_.navigationBar();
            auto help = bar && bar->topItem() ? bar->topItem()->rightBarButtonItem() : nullptr;
            ASSERT_TRUE(help) << driver_.dump();
            ASSERT_TRUE(driver_.tap(*help));
            kit_.time().advance(kModalTransitionDuration);
            ASSERT_TRUE(driver_.find<MessageView>()) << driver_.dump();
            return;
        }
        case Cover::hostAlert: {
            // As an application shows one over whatever is on screen.
            auto alert = platform::ui::AlertController::create(
                std::nullopt, kHostAlertMessage, platform::ui::AlertController::Style::alert);
            alert->addAction(platform::ui::AlertAction::create(
                kHostAlertButton, platform::ui::AlertAction::Style::defaultStyle, nullptr));
            sheet_->present(alert, true);
            kit_.time().advance(kModalTransitionDuration);
            ASSERT_TRUE(driver_.visibleAlert()) << driver_.dump();
            return;
        }
        case Cover::hostDismissal:
            // The buyer types while the sheet slides out.
            root_->dismiss(true);
            kit_.time().advance(kModalTransitionDuration / 2);
            ASSERT_TRUE(root_->presentedViewController());
            return;
        }
    }
    void end(End end) {
        switch (end) {
        case End::none:
            return;
        case End::stay:
        case End::leave:
        case End::back:
            ASSERT_TRUE(driver_.tap(end == End::stay ? Localization::cancelPrimaryButtonTitle()
                                    : end == End::leave
                                        ? Localization::cancelSecondaryButtonTitle()
                                        : Localization::infoDisplayerModalSecondaryButtonTitle()))
                << driver_.dump();
            break;
        case End::alertTakenDown:
            ASSERT_TRUE(driver_.tapAlertAction(kHostAlertButton)) << driver_.dump();
            break;
        case End::slidOut:
            break;
        }
        kit_.time().advance(kModalTransitionDuration);
        EXPECT_FALSE(driver_.find<MessageView>()) << driver_.dump();
        auto alert = driver_.visibleAlert();
        EXPECT_FALSE(alert && alert->message() == kHostAlertMessage) << driver_.dump();
    }
    /// The host takes the sheet down and lets it go.
    void takeDown() {
        root_->dismiss(false);
        kit_.time().runUntilIdle();
        sheet_.reset();
        input_.reset();
    }

public:
    // What the buyer fills in before the input under test, named by the screens' table.

    /// The new password's first entry, which opens its confirmation.
    void enterNewPassword() {
        auto first = GetParam().input(driver_);
        ASSERT_TRUE(first && focus(*first));
        for (char key : GetParam().typed + GetParam().last)
            ASSERT_TRUE(press(key));
        for (int step = 0; step < 200; ++step) {
            auto shown = GetParam().input(driver_);
            if (shown && shown != first)
                break;
            kit_.time().advance(kStep);
        }
        kit_.time().advance(NavigationController::kTransitionDuration);
        ASSERT_NE(GetParam().input(driver_), first) << "the confirmation shows\n" << driver_.dump();
    }
    void fillCard() {
        auto form = driver_.find<AddCardView>();
        ASSERT_TRUE(form);
        for (const auto& [input, text] : {std::pair{form->cardNumberInput(), "4111111111111111"},
                                          std::pair{form->cardNameInput(), "ANA SOUZA"},
                                          std::pair{form->cardExpirationDateInput(), "1227"}}) {
            ASSERT_TRUE(driver_.tap(*input->textField()));
            ASSERT_TRUE(driver_.type(text));
        }
    }
    void fillNameAndEmail() {
        auto form = driver_.find<ProfileView>();
        ASSERT_TRUE(form);
        ASSERT_TRUE(driver_.tap(*form->nameInput()->textField()));
        ASSERT_TRUE(driver_.type("Jo Silva"));
        ASSERT_TRUE(driver_.tap(*form->emailInput()->textField()));
        ASSERT_TRUE(driver_.type("jo@example.com"));
    }

protected:
    testing::KitEnvironment kit_;
    testing::TestScreens screens_{sheettest::allScreenKindsBut(
        {ScreenKind::finalizeConfirmation, ScreenKind::password, ScreenKind::inputCode,
         ScreenKind::inputPhone, ScreenKind::resetInputVerification, ScreenKind::addCard,
         ScreenKind::profile})};
    UIDriver driver_;
    std::shared_ptr<platform::ui::ViewController> root_ = platform::ui::ViewController::create();
    std::shared_ptr<RecordingHost> host_ = std::make_shared<RecordingHost>();
    std::shared_ptr<PaymentViewController> sheet_;
    std::shared_ptr<BasicInput> input_;
    std::size_t sentBefore_ = 0; // the screen's requests before open()
};

TEST_P(TypingUnderACoverTest, NothingTypedReachesTheScreenUnderACoverOrAfterTheBuyerLeft) {
    const std::vector<Row> rows{
        {"nothing covers the sheet: the input completes and is sent", Cover::none, false, End::none,
         true},
        {"the leave question, then \"Continuar pagando\": typing goes on where it was",
         Cover::leaveQuestion, false, End::stay, true},
        {"the host's alert, taken down: typing goes on where it was", Cover::hostAlert, false,
         End::alertTakenDown, true},
        {"typed under the leave question: nothing, then \"Continuar pagando\" and it is sent "
         "once",
         Cover::leaveQuestion, true, End::stay, true},
        {"typed after \"Sair\": nothing", Cover::leaveQuestion, false, End::leave, false},
        {"typed under the host's alert: nothing, then it is taken down and it is sent once",
         Cover::hostAlert, true, End::alertTakenDown, true},
        {"typed under the help dialog: nothing, then \"Voltar\" and it is sent once",
         Cover::helpDialog, true, End::back, true},
        {"typed while the host takes the sheet down: nothing", Cover::hostDismissal, true,
         End::slidOut, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        host_->finishes.clear();
        open();
        if (HasFatalFailure())
            return;
        const auto shown = text();
        const bool ending = row.end == End::leave || row.end == End::slidOut;
        cover(row.cover);
        if (HasFatalFailure())
            return;
        if (row.typedUnder) {
            complete();
            settle();
            EXPECT_TRUE(untouched(shown, ending))
                << "nothing typed under the cover reaches the input, which shows \"" << text()
                << "\" instead of \"" << shown << "\"";
            EXPECT_EQ(requests(), 0u) << "no request under the cover";
        }
        end(row.end);
        complete();
        settle();
        if (row.sendsAfter) {
            EXPECT_EQ(requests(), 1u) << "sent once, as typed";
            EXPECT_TRUE(carriesTheInput()) << "the whole input, what came before the cover too";
        } else {
            EXPECT_TRUE(untouched(shown, ending)) << "nothing reaches the input, which shows \""
                                                  << text() << "\" instead of \"" << shown << "\"";
            EXPECT_EQ(requests(), 0u) << "no request";
        }
        if (row.end == End::leave) {
            ASSERT_EQ(host_->finishes.size(), 1u);
            EXPECT_EQ(host_->finishes[0].result.kind(), PaymentCompletionResult::Kind::canceled);
        } else if (row.end != End::slidOut) {
            EXPECT_TRUE(host_->finishes.empty()) << "the flow goes on";
        }
        takeDown();
    }
}

/// The input `input` answers on the screen whose view is a V, when it shows.
template <class V, auto input> std::shared_ptr<BasicInput> inputOf(const UIDriver& driver) {
    auto view = driver.find<V>();
    return view ? std::shared_ptr<BasicInput>(((*view).*input)()) : nullptr;
}

Step paymentConfirmation() {
    const PaymentInfo info{
        .paymentList = {PaymentMethod::create("c-7", 1990)},
        .installment = Installment{.identifier = 33, .text = "3x", .number = 3, .selected = true},
        .revenue = std::nullopt,
    };
    return Step(Module::finalize, "confirmation", asStepContext(info, "paymentInfo"));
}

std::vector<Screen> screens() {
    using T = TypingUnderACoverTest;
    const Step code(Module::validation, "code", {{"phone", "11987654321"}, {"mode", "signIn"}});
    const Step newPassword(Module::pin, std::nullopt, {{"mode", "reset"}});
    std::vector<Screen> all;
    // The screens that take digits have both layouts.
    for (bool reduced : {false, true}) {
        const std::string height = reduced ? "Reduced" : "Full";
        all.push_back({"PaymentPassword" + height, paymentConfirmation(), "POST", "payment",
                       reduced,
                       &inputOf<FinalizeConfirmationView, &FinalizeConfirmationView::passwordInput>,
                       nullptr, "481", '7', false, R"("password":"4817")"});
        all.push_back({"NewPassword" + height, newPassword, "POST", "reset/password", reduced,
                       &inputOf<PasswordView, &PasswordView::passwordInput>, &T::enterNewPassword,
                       "481", '7', false, R"("passwordConfirmation":"4817")"});
        all.push_back({"SmsCode" + height, code, "POST", "login/auth", reduced,
                       &inputOf<InputCodeView, &InputCodeView::codeInput>, nullptr, "12345", '6',
                       false, R"("123456")"});
        all.push_back({"Phone" + height, Step(Module::validation, "phone"), "GET", "login/info",
                       reduced, &inputOf<InputPhoneView, &InputPhoneView::phoneInput>, nullptr,
                       "1198765432", '1', false, "5511987654321"});
        all.push_back({"CpfCheck" + height, Step(Module::reset), "POST", "reset/verification",
                       reduced,
                       &inputOf<ResetInputVerificationView, &ResetInputVerificationView::cpfInput>,
                       nullptr, "1234567890", '9', false, "123.456.789-09"});
    }
    // The forms take the whole height.
    all.push_back({"NewCardFull", Step(Module::card, "add", {{"insertion", "true"}}), "POST",
                   "cards", false, &inputOf<AddCardView, &AddCardView::cardCvvInput>, &T::fillCard,
                   "12", '3', true, R"("cvv":"123")"});
    all.push_back({"ProfileFull", Step(Module::profile), "POST", "signup", false,
                   &inputOf<ProfileView, &ProfileView::cpfInput>, &T::fillNameAndEmail,
                   "1234567890", '9', false, "12345678909"});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Screens, TypingUnderACoverTest, ::testing::ValuesIn(screens()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tessaline::e2e
