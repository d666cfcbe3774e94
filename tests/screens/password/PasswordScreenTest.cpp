/*
 * Runs the password step through a real navigator, with network answers scripted by the test and
 * with events and log lines recorded. A step is opened on the sheet, digits go in through the
 * keyboard that the layout shows, and the checks then read the sent requests, the screen on top,
 * the last event and the alert. The first entry reaches its confirmation through the shared slot
 * PendingFirstEntry and not through the step's context, so several checks search the context,
 * events and log for the digits. Delays and transitions run on time_, which has to be advanced
 * before the stack is read.
 */
#include "analytics/AnalyticsTestSupport.hpp"
#include "support/ScreenReadings.hpp"
#include "support/ScreenTestSupport.hpp"
#include "support/SheetTestSupport.hpp"
#include "ui/components/KeypadTestSupport.hpp"

#include "foundation/identifiers/Auth.hpp"
#include "foundation/logger/Log.hpp"
#include "screens/password/PasswordCoordinator.hpp"
#include "screens/password/PasswordViewFull.hpp"
#include "screens/password/PasswordViewReduced.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/ZembrioPayLogger.hpp>
#include <tessaline/testing/KitEnvironment.hpp>
#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/TestScreens.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/net/URLError.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>

#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <typeindex>
#include <vector>

namespace tessaline::sheettest {
namespace {

using platform::net::URLError;
using platform::ui::NavigationController;
using screentest::Reply;
using tessaline::testing::TestScreens;
using testsupport::RecordedLog;
using testsupport::reported;
using testsupport::stepText;

// Digits that appear nowhere else in a test, so that finding them anywhere is a leak.
const std::string kEntry = "4817";
// Differs from kEntry, so it gives a mismatch against a first entry of 4817 and shows which of two
// entries a request carries.
const std::string kOtherEntry = "9052";

/// A running flow over the real navigator and the built-in password screen, with test screens
/// for every other screen, every analytics event and every log line recorded.
class PasswordScreenTest : public SheetTest {
protected:
    void SetUp() override {
        // The navigator has to exist before its navigation controller can be read below. The
        // injector carries client_, whose session is the one that requests() and sentBody() look
        // into.
        navigator_ = startFlow(delegate_, screentest::paymentInjector(client_.client), sheet_);
        navigation_ = navigator_->navigationCoordinator()->navigationController();
        // The logger is shared by the whole process, so TearDown has to undo this or later tests
        // would keep writing into this test's log.
        ZembrioPayLogger::shared().setDestinations({log_});
    }
    void TearDown() override {
        resetLoggerForTesting();
        // The slot is shared too: an entry left in it could be taken by a confirmation that the
        // next test opens.
        PendingFirstEntry::resetForTesting();
    }

    /// Shows a password step over whatever the sheet shows; answers the screen on top.
    std::shared_ptr<PasswordViewController> open(StepContext context) {
        navigator_->navigate(Step(Module::pin, std::nullopt, std::move(context)), nullptr, true);
        time_.advance(NavigationController::kTransitionDuration);
        return top();
    }
    std::shared_ptr<PasswordViewController> top() const {
        const auto& stack = navigation_->viewControllers();
        // Null for an empty stack and also when the top screen is of another kind, so tests check
        // the pointer before using it.
        return stack.empty() ? nullptr
                             : std::dynamic_pointer_cast<PasswordViewController>(stack.back());
    }
    static bool isReduced(PasswordViewController& screen) {
        return std::dynamic_pointer_cast<PasswordViewReduced>(screen.view()) != nullptr;
    }
    /// Types the digits on the keyboard the layout shows, then lets the full layout's own delay
    /// and any stack change pass.
    void enter(PasswordViewController& screen, const std::string& digits) {
        // The tap puts the input in focus before any digit is sent. A failed ASSERT in this helper
        // returns from enter() only, and the calling test goes on.
        ASSERT_TRUE(driver_.tap(*screen.customView()->passwordInput()));
        for (char digit : digits) {
            // The reduced layout has its own keypad, so its keys are tapped one by one.
            // Subtracting '0' turns the character '7' into the number 7, which holds for decimal
            // digits only.
            if (isReduced(screen))
                ASSERT_TRUE(keypadtest::tapKey(driver_, KeyboardButtonType::value(digit - '0')));
            else
                ASSERT_TRUE(driver_.type(std::string(1, digit)));
        }
        // The two times are added because the stack change starts only once the 0.1 s delay has
        // run out.
        time_.advance(0.1 + NavigationController::kTransitionDuration);
    }
    /// What shows the confirmation's progress: "idle" or the status text.
    static std::string progress(PasswordViewController& screen) {
        // The full layout shows its status inside the button, the reduced one in a separate
        // loading view. Status texts come back in quotes, so a text that happened to read idle
        // could not be taken for the hidden state.
        std::shared_ptr<StatusView> status;
        if (auto full = std::dynamic_pointer_cast<PasswordViewFull>(screen.view()))
            status = full->button()->statusView();
        else
            status = std::dynamic_pointer_cast<PasswordViewReduced>(screen.view())->loading();
        return status->isHidden() ? "idle" : "\"" + status->messageLabel()->text() + "\"";
    }
    std::map<std::string, std::string> lastEvent() const {
        // EXPECT records the failure but does not stop, so the empty case must also return before
        // back() is called on an empty list.
        EXPECT_FALSE(analytics_.events().empty());
        if (analytics_.events().empty())
            return {};
        auto parameters =
            tessaline::testing::describe(analytics_.events().back()->formattedParameters());
        // Removed so that tests can compare the whole map with just Screen Mode, Success and Next
        // Screen; a further unexpected parameter then fails the comparison.
        parameters.erase("Marketplace Id");
        return parameters;
    }
    // An index past the last request makes at() throw, so tests assert requests() first.
    platform::Json sentBody(std::size_t index) const {
        const auto body = client_.session->requests().at(index).httpBody;
        return body ? platform::Json::parse(*body) : platform::Json();
    }
    std::size_t requests() const { return client_.session->requests().size(); }
    // Empty both when no alert is visible and when the visible alert has no message.
    std::optional<std::string> alertMessage() const {
        auto alert = driver_.visibleAlert();
        return alert ? alert->message() : std::nullopt;
    }
    /// Whether the digits show up in a log line, an event or the context of a built step.
    bool leaked(const std::string& digits) const {
        // A plain substring search, so the digits are also found inside a longer text or number.
        for (const auto& line : log_->lines)
            if (line.find(digits) != std::string::npos)
                return true;
        for (const auto& event : analytics_.events())
            for (const auto& [key, value] :
                 tessaline::testing::describe(event->formattedParameters()))
                if (value.find(digits) != std::string::npos)
                    return true;
        // Only password screens still on the stack are searched. A first-entry screen that
        // clearTop has removed is not reached here.
        for (const auto& controller : navigation_->viewControllers())
            if (auto screen = std::dynamic_pointer_cast<PasswordViewController>(controller))
                if (stepText(screen->viewModel()->step()).find(digits) != std::string::npos)
                    return true;
        return false;
    }

    // Declared first, so the temporary stores are built before the other fields here and destroyed
    // after them.
    tessaline::testing::TemporaryStores stores_;
    screentest::ScriptedClient client_;
    // Password screens are left real, so builds() stays empty until the flow goes on to some other
    // kind of screen. Tests use that to show that nothing has opened yet.
    TestScreens screens_{allScreenKindsBut({ScreenKind::password})};
    tessaline::testing::RecordedAnalytics analytics_;
    std::shared_ptr<RecordedLog> log_ = std::make_shared<RecordedLog>();
    // Full height unless the height is changed before a screen opens, as openLayout() does.
    std::shared_ptr<FakeSheet> sheet_ = std::make_shared<FakeSheet>(SlideUpScale::fullScreen);
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    std::shared_ptr<StepNavigator> navigator_;
    std::shared_ptr<NavigationController> navigation_;
    tessaline::testing::UIDriver driver_;
};

// --- The mode ---

struct ModeCase {
    // One row of the mode table: mode goes into the step's context, and the fields after it are
    // what the built screen must answer.
    const char* name;
    std::optional<std::string> mode; // none: no "mode" key
    // None when the screen ends up without a mode, which covers a missing key, an empty text and
    // an unknown word alike.
    std::optional<std::string> asString;
    std::type_index configuration;
    PreferredScale scale;
    bool back;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter in failure
// messages, so it must stay in the namespace of ModeCase.
void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.name;
}

class PasswordModeTest : public PasswordScreenTest,
                         public ::testing::WithParamInterface<ModeCase> {};

TEST_P(PasswordModeTest, TheModeDecidesTheTextsTheHeightTheWayBackAndWhetherTheSlotIsTaken) {
    const auto& c = GetParam();
    // An entry left pending by an earlier first-entry screen.
    PendingFirstEntry::shared().store("2468", nullptr);
    StepContext context;
    // The key is added only when the row has a value. NoMode therefore has no key at all, while
    // EmptyMode has the key with an empty text.
    if (c.mode)
        context["mode"] = *c.mode;

    // Builds the screen without the navigator. The sheet height passed in is reduced for every
    // row, so an expected full screen cannot simply be that height handed back.
    auto made = PasswordCoordinator::create<PasswordCoordinator>(
        Step(Module::pin, std::nullopt, context), *screentest::paymentInjector(client_.client),
        SlideUpScale::reduced);
    ASSERT_TRUE(made);
    const auto& screen = **made;
    const auto mode = screen.viewModel()->mode();

    EXPECT_EQ(mode ? std::optional(mode->asString()) : std::nullopt, c.asString);
    const auto configuration = screen.viewModel()->viewConfiguration();
    // typeid is applied to the object and not to the pointer, so it gives the configuration's
    // actual class.
    EXPECT_EQ(std::type_index(typeid(*configuration)), c.configuration);
    EXPECT_EQ(screen.preferredScale(), c.scale);
    EXPECT_EQ(screen.canHaveBackNavigation(), c.back);
    // A screen without a mode counts as no confirmation; the && also keeps isConfirmation() from
    // being called on an empty mode.
    const bool confirmation = mode && mode->isConfirmation();
    EXPECT_EQ(screen.viewController()->isConfirmation(), confirmation);
    // A confirmation takes the pending entry, never what its text carries; any other screen
    // empties the slot.
    EXPECT_EQ(mode ? mode->password() : std::nullopt,
              confirmation ? std::optional<std::string>("2468") : std::nullopt);
    EXPECT_FALSE(PendingFirstEntry::shared().isPending());
}

const auto kFull = PreferredScale::fixed(SlideUpScale::fullScreen);
const auto kFlexible = PreferredScale::flexible();

// The colon makes a mode a confirmation. For "register:1234" the text must read back as
// "register:" and the password must be 2468 from the slot, not 1234. Rows without a usable mode
// get the register configuration but, unlike register itself, a flexible height. The name
// function's results become part of the test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Modes, PasswordModeTest,
    ::testing::Values(ModeCase{"Register", "register", "register",
                               typeid(RegisterPasswordViewConfiguration), kFull, false},
                      ModeCase{"Reset", "reset", "reset", typeid(ResetPasswordViewConfiguration),
                               kFlexible, false},
                      ModeCase{"RegisterConfirmation", "register:", "register:",
                               typeid(RegisterPasswordConfirmationViewConfiguration), kFull, true},
                      ModeCase{"ResetConfirmation", "reset:", "reset:",
                               typeid(ResetPasswordConfirmationViewConfiguration), kFlexible,
                               false},
                      ModeCase{"DigitsAfterTheColon", "register:1234", "register:",
                               typeid(RegisterPasswordConfirmationViewConfiguration), kFull, true},
                      ModeCase{"AnotherMode", "login", std::nullopt,
                               typeid(RegisterPasswordViewConfiguration), kFlexible, false},
                      ModeCase{"EmptyMode", "", std::nullopt,
                               typeid(RegisterPasswordViewConfiguration), kFlexible, false},
                      ModeCase{"NoMode", std::nullopt, std::nullopt,
                               typeid(RegisterPasswordViewConfiguration), kFlexible, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Both layouts ---

/// A mode on a sheet height that gives one of the two layouts.
struct Layout {
    const char* name;
    // Given without the colon; the confirmation's mode is this text with ":" added.
    const char* mode;
    SlideUpScale sheet;
    const char* screenMode; // the event's
    const char* path;       // where the confirmed password goes
};

void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.name;
}

// Register prefers a fixed full screen in the mode table, so it is paired with that height only.
// Reset is flexible and is paired with both heights, which brings in the reduced layout.
const Layout kRegisterFull{"RegisterFull", "register", SlideUpScale::fullScreen, "NEW PASSWORD",
                           "signup"};
const Layout kResetFull{"ResetFull", "reset", SlideUpScale::fullScreen, "RESET PASSWORD",
                        "reset/password"};
const Layout kResetReduced{"ResetReduced", "reset", SlideUpScale::reduced, "RESET PASSWORD",
                           "reset/password"};

class PasswordLayoutTest : public PasswordScreenTest, public ::testing::WithParamInterface<Layout> {
protected:
    std::shared_ptr<PasswordViewController> openLayout(StepContext context = {}) {
        // Set before open(), because the layout is expected to follow the height in force when the
        // screen is built. The mode on the next line replaces any mode in the given context.
        sheet_->height = GetParam().sheet;
        context["mode"] = GetParam().mode;
        auto screen = open(std::move(context));
        EXPECT_TRUE(screen);
        if (screen) {
            EXPECT_EQ(isReduced(*screen), GetParam().sheet == SlideUpScale::reduced);
        }
        return screen;
    }
    /// The first entry made; answers the confirmation screen.
    std::shared_ptr<PasswordViewController> confirmation(StepContext context = {}) {
        auto first = openLayout(std::move(context));
        if (!first)
            return nullptr;
        enter(*first, kEntry);
        auto shown = top();
        // If the entry opened nothing, top() is still the first screen. Null is returned then, so
        // the caller's ASSERT_TRUE stops the test at that point.
        return shown != first ? shown : nullptr;
    }
};

TEST_P(PasswordLayoutTest, TheFirstEntryOpensTheConfirmationAtOnceKeepingTheStepAndNoSecret) {
    const StepContext context{
        {"origin", "summary"}, {"clearTop", "true"}, {"shouldAnimateback", "true"}};
    auto first = openLayout(context);
    ASSERT_TRUE(first);

    enter(*first, kEntry);

    EXPECT_EQ(requests(), 0u);
    EXPECT_EQ(first->customView()->passwordInput()->text(), "");
    EXPECT_EQ(progress(*first), "idle") << "no loading or success";
    auto confirming = top();
    ASSERT_TRUE(confirming && confirming != first);
    EXPECT_TRUE(confirming->isConfirmation());
    auto expected = context;
    // For example, "register" becomes "register:". The other keys must arrive unchanged, and since
    // the whole map is compared, the digits cannot hide under an extra key.
    expected["mode"] = std::string(GetParam().mode) + ":";
    EXPECT_EQ(confirming->viewModel()->step().context, expected);
    EXPECT_EQ(navigation_->viewControllers().size(), 1u) << "the step's clearTop holds";
    EXPECT_EQ(lastEvent(),
              (std::map<std::string, std::string>{
                  {"Screen Mode", "String \"" + std::string(GetParam().screenMode) + "\""},
                  {"Success", "String \"TRUE\""},
                  {"Next Screen", reported(Step(Module::pin, std::nullopt, expected))},
              }));
    EXPECT_FALSE(leaked(kEntry));

    // The new root received the entry: the same digits are the password.
    enter(*confirming, kEntry);
    // The context carried no digits, so a request after 4817 shows that the entry came through the
    // slot; a mismatch would have sent nothing.
    ASSERT_EQ(requests(), 1u);
    // The dumped text is searched because the place of the password differs: register nests it in
    // passwordStep, reset has it at the top. The search expects the dump to put no space after the
    // colon.
    EXPECT_NE(sentBody(0).dump().find("\"password\":\"" + kEntry + "\""), std::string::npos);
    EXPECT_FALSE(leaked(kEntry));
}

TEST_P(PasswordLayoutTest, AMatchingConfirmationSendsThePasswordAndStoresTheAnswersToken) {
    auto confirming = confirmation();
    ASSERT_TRUE(confirming);
    enter(*confirming, kEntry);

    ASSERT_EQ(requests(), 1u);
    const auto sent = client_.session->requests()[0];
    // The slash in front makes the path match from the start of a segment and not from the middle
    // of a longer word.
    EXPECT_TRUE(sent.url.path().ends_with(std::string("/") + GetParam().path));
    auto body = sentBody(0);
    const platform::Json pair = {{"password", kEntry}, {"passwordConfirmation", kEntry}};
    // Register sends the pair inside passwordStep next to deviceInfo, and the size of 2 rules out
    // anything more. Reset sends the bare pair. The mode is turned into a std::string because ==
    // on two char pointers would compare addresses.
    if (std::string(GetParam().mode) == "register") {
        EXPECT_EQ(body["passwordStep"], pair);
        EXPECT_TRUE(body["deviceInfo"].is_object());
        EXPECT_EQ(body.size(), 2u);
    } else {
        EXPECT_EQ(body, pair);
    }
    const bool reduced = isReduced(*confirming);
    const std::string loading = Localization::passwordPrimaryButtonLoading();
    // The request is still unanswered here, so the loading text must be showing.
    EXPECT_EQ(progress(*confirming), "\"" + loading + "\"");

    client_.answerRequestTo(
        GetParam().path,
        R"({"next":"zembriopague://device/trust","payload":{"authToken":"tok-9"}})");
    // The answer holds only the token tok-9, so the user id in the stored value does not come from
    // it.
    EXPECT_EQ(screentest::defaultsStore().get<Auth>(Persistence::authentication),
              (Auth{"user-1", "tok-9"}));
    EXPECT_EQ(progress(*confirming), "\"" + Localization::passwordPrimaryButtonSuccess() + "\"");
    EXPECT_EQ(lastEvent().at("Success"), "String \"TRUE\"");
    EXPECT_EQ(lastEvent().at("Next Screen"), reported(Step(Module::device, "trust")));
    EXPECT_EQ(lastEvent().at("Screen Mode"),
              "String \"" + std::string(GetParam().screenMode) + "\"");
    // Stops 0.01 s short of the limit to pin it from below. The next advance adds the missing 0.01
    // s and then the transition, after which exactly one screen must have been built.
    time_.advance(0.49);
    EXPECT_TRUE(screens_.builds().empty()) << "the success shows for 0.5 s";

    time_.advance(0.01 + NavigationController::kTransitionDuration);
    ASSERT_EQ(screens_.builds().size(), 1u);
    EXPECT_EQ(screens_.builds()[0].kind, ScreenKind::trustDevice);
    if (reduced) {
        EXPECT_EQ(progress(*confirming), "idle");
    }
    EXPECT_FALSE(driver_.visibleAlert());
}

TEST_P(PasswordLayoutTest, AMismatchShowsOnlyUnderTheDigitsAndTheFirstEntryStillConfirms) {
    auto confirming = confirmation();
    ASSERT_TRUE(confirming);
    enter(*confirming, kOtherEntry);
    const auto& input = *confirming->customView()->passwordInput();
    // Checked before the clock moves on by a second, since the animation may have ended by then.
    EXPECT_TRUE(input.layer().animation("shake"));
    time_.advance(1);

    EXPECT_EQ(requests(), 0u);
    EXPECT_EQ(input.text(), "");
    EXPECT_FALSE(input.messageContainer()->isHidden());
    EXPECT_EQ(input.messageLabel()->text(), Localization::errorPasswordsDontMatch());
    EXPECT_EQ(input.messageLabel()->textColor(), Palette::lipstick());
    EXPECT_FALSE(driver_.visibleAlert());
    EXPECT_EQ(lastEvent(),
              (std::map<std::string, std::string>{
                  {"Screen Mode", "String \"" + std::string(GetParam().screenMode) + "\""},
                  {"Success", "String \"FALSE\""},
                  {"Next Screen", "Absent"},
              }));

    // Typed on the same confirmation screen. The count goes from 0 to 1 because the mismatch sent
    // nothing and did not use up the first entry 4817.
    enter(*confirming, kEntry);
    EXPECT_EQ(requests(), 1u);
}

TEST_P(PasswordLayoutTest, AFailedRequestShowsTheErrorStateThenTheAlertThenTheServersStep) {
    auto confirming = confirmation();
    ASSERT_TRUE(confirming);
    enter(*confirming, kEntry);
    // The 400 makes this a failure even though the body names a next step. That step has to wait:
    // no screen is built while the alert is up, and the phone screen follows once OK is tapped.
    client_.answerRequestTo(
        GetParam().path,
        R"({"message":{"description":"Senha fraca"},"next":"zembriopague://validation/phone"})",
        400);

    EXPECT_EQ(progress(*confirming), "idle");
    const auto& input = *confirming->customView()->passwordInput();
    EXPECT_EQ(input.text(), "");
    EXPECT_TRUE(input.layer().animation("shake"));
    EXPECT_EQ(lastEvent().at("Success"), "String \"FALSE\"");
    EXPECT_EQ(alertMessage(), "Senha fraca");
    EXPECT_TRUE(screens_.builds().empty());

    ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
    time_.advance(1);
    ASSERT_EQ(screens_.builds().size(), 1u);
    EXPECT_EQ(screens_.builds()[0].kind, ScreenKind::inputPhone);
}

TEST_P(PasswordLayoutTest, AnAnswerWithoutPayloadShowsItsTextUnderTheDigitsAndInTheAlert) {
    auto confirming = confirmation();
    ASSERT_TRUE(confirming);
    enter(*confirming, kEntry);
    // The answer names a next step but brings no payload, so it is handled as an error. Unlike the
    // failed request above, its step is not followed after the alert is closed.
    client_.answerRequestTo(GetParam().path, R"({"next":"zembriopague://device/trust"})");

    EXPECT_EQ(confirming->customView()->passwordInput()->messageLabel()->text(),
              Localization::errorMissingPayload());
    EXPECT_EQ(alertMessage(), Localization::errorMissingPayload());
    ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
    time_.advance(1);
    EXPECT_TRUE(screens_.builds().empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, PasswordLayoutTest,
                         ::testing::Values(kRegisterFull, kResetFull, kResetReduced),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Without a mode ---

TEST_F(PasswordScreenTest, WithoutAModeFourDigitsOpenTheSameStepAgainAndSendAndLogNothing) {
    for (const auto& context : {StepContext{{"mode", "login"}, {"origin", "summary"}},
                                StepContext{{"origin", "summary"}}}) {
        // The size tells the rounds apart in a failure message: 2 for the unknown mode, 1 for the
        // missing one.
        SCOPED_TRACE(context.size());
        auto screen = open(context);
        ASSERT_TRUE(screen);
        // Counted anew in each round, because the screens of the first round are still on the
        // stack in the second.
        const auto shown = navigation_->viewControllers().size();

        enter(*screen, kEntry);

        auto again = top();
        ASSERT_TRUE(again && again != screen);
        EXPECT_EQ(navigation_->viewControllers().size(), shown + 1);
        // The context must be the very same, with no colon added to "login" and no mode put in
        // where there was none.
        EXPECT_EQ(again->viewModel()->step().context, context);
        EXPECT_FALSE(again->isConfirmation());
    }
    // Checked after the loop, so the zero covers both rounds.
    EXPECT_EQ(requests(), 0u);
    EXPECT_TRUE(analytics_.events().empty());
    EXPECT_FALSE(PendingFirstEntry::shared().isPending());
}

// --- The pending first entry ---

TEST_F(PasswordScreenTest, AnAbandonedFirstEntryGoesWithItsScreenAndTheKitsReset) {
    auto model = std::make_shared<PasswordViewModel>(
        Step(Module::pin, std::nullopt, {{"mode", "register"}}), client_.client,
        screentest::defaultsStore(), screentest::purchase());
    std::function<void()> neverCalled;
    // Keeping go without calling it leaves the navigation undone, so no confirmation takes the
    // entry. The callback is still held when the model is reset, so the slot has to empty even
    // then.
    model->submit(kEntry, [&](std::optional<Step>, std::function<void()> go) { neverCalled = go; });
    ASSERT_TRUE(PendingFirstEntry::shared().isPending());

    // The sheet closed before the confirmation screen was built.
    model.reset();
    EXPECT_FALSE(PendingFirstEntry::shared().isPending());

    // Stored directly this time, with no view model behind it, so it is the kit's reset that must
    // empty the slot.
    PendingFirstEntry::shared().store(kEntry, nullptr);
    tessaline::testing::KitEnvironment::reset();
    EXPECT_FALSE(PendingFirstEntry::shared().isPending());
}

TEST_F(PasswordScreenTest, BackOnTheFirstEntryANewEntryReplacesTheOneConfirmedBefore) {
    // Without clearTop in the context the first screen stays on the stack below its confirmation,
    // which lets popToRoot come back to the same object.
    auto first = open({{"mode", "register"}});
    ASSERT_TRUE(first);
    enter(*first, kEntry);
    auto confirming = top();
    ASSERT_TRUE(confirming && confirming != first);

    // Going back to the first entry and typing another one replaces it.
    navigator_->navigationCoordinator()->popToRoot(false);
    time_.runUntilIdle();
    ASSERT_EQ(top(), first);
    enter(*first, kOtherEntry);
    auto second = top();
    // The test still holds the earlier confirmation, so the new screen is also compared with that
    // one and not only with the first.
    ASSERT_TRUE(second && second != first && second != confirming);
    enter(*second, kOtherEntry);
    // Had the second confirmation kept 4817, typing 9052 would be a mismatch and no request would
    // be sent.
    ASSERT_EQ(requests(), 1u);
    EXPECT_EQ(sentBody(0)["passwordStep"]["password"], kOtherEntry);
}

} // namespace
} // namespace tessaline::sheettest
