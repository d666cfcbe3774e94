/*
 * Drives the SMS code step as a user would: the step is pushed through the real navigator, digits
 * go in on the visible keyboard, and a scripted client holds each request until the test answers
 * it. After that the tests read what came out: the request's path and body, the logged events, the
 * two stores, the alert, and the screens built next. Most cases follow the order open, enter,
 * answer or reply, then advance time, since transitions and the pause after a success have to run
 * out before the navigation stack can be judged. Parameter tables carry the same walk through
 * modes, heights, failures and resends.
 */
#include "analytics/AnalyticsTestSupport.hpp"
#include "support/ScreenReadings.hpp"
#include "support/ScreenTestSupport.hpp"
#include "support/SheetTestSupport.hpp"
#include "ui/components/KeypadTestSupport.hpp"

#include "analytics/events/ScreenInteractionEvents.hpp"
#include "foundation/identifiers/Auth.hpp"
#include "foundation/identifiers/UserIdentifier.hpp"
#include "screens/phone_and_code/InputCodeCoordinator.hpp"
#include "screens/phone_and_code/InputCodeViewFull.hpp"
#include "screens/phone_and_code/InputCodeViewReduced.hpp"
#include "ui/generated/Asset.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/message/MessageView.hpp"

#include <tessaline/DeviceInfo.hpp>
#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/TestScreens.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/net/URLError.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>
#include <tessaline/platform/ui/PresentationController.hpp>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tessaline::sheettest {
namespace {

using Unordered = nlohmann::json;
using platform::net::URLError;
using platform::ui::NavigationController;
using screentest::defaultsStore;
using screentest::Reply;
using tessaline::testing::TestScreens;
using testsupport::face;

// The user id here differs from the "user-1" expected in the stored Auth, so a test can tell which
// of the two ended up in which store.
constexpr const char* kAnswer =
    R"({"next":"zembriopague://device/trust","payload":{"authToken":"tok-9","userId":"u-7"}})";

/// One logged event of the screen, as text: its button, then its success and next screen when
/// it has them ("CODE SUBMITTED true device").
std::string describe(const AnalyticsEvent& event) {
    // The casts are tried in turn because the buttons sit on two unrelated event types, and the
    // texts the tests compare are built from these fields.
    if (const auto* code =
            dynamic_cast<const CodeValidationScreenButtonClickedAnalyticsEvent*>(&event)) {
        std::string text(toString(code->button));
        // Success has three states: absent adds nothing, as in "DIDNT GET THE CODE", while a
        // present false is still written, as in "CODE SUBMITTED false".
        if (code->success)
            text += *code->success ? " true" : " false";
        if (code->next)
            text += " " + std::string(toString(code->next->module));
        return text;
    }
    if (const auto* popUp = dynamic_cast<const ResendCodePopUpButtonClickedAnalyticsEvent*>(&event))
        return "popUp " + std::string(toString(popUp->button));
    // An event of another type shows by its name, so an unexpected one breaks the comparison of
    // the whole list instead of passing unseen.
    return event.name();
}

// A button without a title reads as "", which lets the reset dialog's untitled button be compared
// like the others.
std::string titleOf(const Button& button) {
    return button.title(platform::ui::ControlState::normal).value_or("");
}

/// A running flow over the real navigator and the built-in SMS code screen, with test screens
/// for every other screen and every analytics event recorded. The sheet starts at full height.
class InputCodeScreenTest : public SheetTest {
protected:
    // The client, sheet and delegate are members with initializers, so they exist before the flow
    // starts here. The navigation controller is kept because the tests read its stack directly.
    void SetUp() override {
        navigator_ = startFlow(delegate_, screentest::paymentInjector(client_.client), sheet_);
        navigation_ = navigator_->navigationCoordinator()->navigationController();
    }

    /// Shows the code step; with `below`, over the phone screen, which it can go back to.
    std::shared_ptr<InputCodeCoordinator> open(StepContext context, bool below = false) {
        // The phone screen's push runs to its end before the code step is pushed, which leaves a
        // settled stack of two with the code screen on top.
        if (below) {
            navigator_->navigate(Step(Module::validation, "phone"), nullptr, true);
            time_.advance(NavigationController::kTransitionDuration);
        }
        navigator_->navigate(Step(Module::validation, "code", std::move(context)), nullptr, true);
        // The push has to finish before the top of the stack is read below.
        time_.advance(NavigationController::kTransitionDuration);
        if (navigation_->viewControllers().empty())
            return nullptr;
        // The coordinator is reached through the top controller's delegate. If another kind of
        // screen is on top, the cast gives null and so does this method, so callers assert the
        // result before using it.
        auto controller = std::dynamic_pointer_cast<InputCodeViewController>(
            navigation_->viewControllers().back());
        return controller ? std::dynamic_pointer_cast<InputCodeCoordinator>(controller->delegate())
                          : nullptr;
    }
    // Null when the screen has the other layout; the tests use this pair of casts to tell which
    // layout was built.
    static std::shared_ptr<InputCodeViewFull> full(const InputCodeCoordinator& screen) {
        return std::dynamic_pointer_cast<InputCodeViewFull>(screen.viewController()->view());
    }
    static std::shared_ptr<InputCodeViewReduced> reduced(const InputCodeCoordinator& screen) {
        return std::dynamic_pointer_cast<InputCodeViewReduced>(screen.viewController()->view());
    }
    /// Types the digits on the keyboard the screen shows: the kit's keypad or the system's.
    void enter(const InputCodeCoordinator& screen, const std::string& digits) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes
        // on and fails at its next check.
        for (char digit : digits) {
            // The keypad wants a number, so '6' - '0' becomes the key for 6; the string must hold
            // nothing but 0 to 9. The layout is looked up again for each digit.
            if (reduced(screen))
                ASSERT_TRUE(keypadtest::tapKey(driver_, KeyboardButtonType::value(digit - '0')));
            else
                ASSERT_TRUE(driver_.type(std::string(1, digit)));
        }
    }
    // The texts keep the order of logging. Tests compare the complete list, so an extra or
    // repeated event fails as surely as a missing one.
    std::vector<std::string> events() const {
        std::vector<std::string> texts;
        for (const auto& event : analytics_.events())
            texts.push_back(describe(*event));
        return texts;
    }
    std::optional<std::string> alertMessage() const {
        // None stands both for no visible alert and for an alert that has no message.
        auto alert = driver_.visibleAlert();
        return alert ? alert->message() : std::nullopt;
    }
    std::size_t sent() const { return client_.session->requests().size(); }
    // Calling back() on an empty list is undefined, so check sent() with an ASSERT before using
    // this or lastBody().
    std::string lastPath() const { return client_.session->requests().back().url.path(); }
    Unordered lastBody() const {
        // A request without a body reads as JSON null, which does not equal the empty object {}. A
        // resend expected to send {} therefore fails if it sends no body.
        const auto body = client_.session->requests().back().httpBody;
        return body ? Unordered::parse(*body) : Unordered();
    }
    /// Taps the button for a code that did not arrive and waits for the dialog.
    std::shared_ptr<MessageView> openDialog(const InputCodeCoordinator& screen) {
        // Works with the full layout only, since the button is taken from that view. EXPECT is
        // used because an ASSERT cannot stand in a function that returns a value.
        auto view = full(screen);
        EXPECT_TRUE(view && driver_.tap(*view->resendButton()));
        // The dialog is looked for once its presentation has run.
        time_.advance(platform::ui::kModalTransitionDuration);
        return driver_.find<MessageView>();
    }
    // Two levels of absence: the outer none means nothing was written, while an inner none means
    // the identifier was written as absent. Collapsing them would hide the difference between a
    // sign-in and the other modes.
    static std::optional<std::optional<std::string>> storedUser() {
        return UserIdentifier::shared().persistence().get<std::optional<std::string>>(
            Persistence::userIdentifier);
    }

    // Declared before the client and the screens, so the temporary stores are in place when those
    // are built and are removed after them.
    tessaline::testing::TemporaryStores stores_;
    screentest::ScriptedClient client_;
    // The code screen is left out of the replaced kinds and stays real, so builds() lists just the
    // screens reached before or after it, never the code screen itself.
    TestScreens screens_{allScreenKindsBut({ScreenKind::inputCode})};
    tessaline::testing::RecordedAnalytics analytics_;
    // Tests change the height through this pointer, and must do so before open() because the
    // layout is picked while the screen comes up.
    std::shared_ptr<FakeSheet> sheet_ = std::make_shared<FakeSheet>(SlideUpScale::fullScreen);
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    // Null until SetUp has started the flow, as is the navigation controller below.
    std::shared_ptr<StepNavigator> navigator_;
    std::shared_ptr<NavigationController> navigation_;
    tessaline::testing::UIDriver driver_;
};

// --- The four modes ---

/// What a mode decides: the texts, the height, the code request and what its answer stores.
struct Mode {
    // Becomes the suffix of the test's name, so it may hold letters, digits and underscores but no
    // spaces.
    const char* name;
    StepContext context;
    // The texts are kept as functions and called inside the test body, so no localized text is
    // looked up while the parameter table is being built.
    const std::string& (*title)();
    const std::string& (*primaryButton)();
    const std::string& (*resendButton)();
    PreferredScale scale;
    const char* phoneShown;
    const char* path;
    // Built on demand for the same reason: most bodies include the device information, which is
    // then read while the test runs.
    std::function<Unordered()> body;
    // In a row, std::nullopt empties the outer level, while an std::optional<std::string> is
    // wrapped as a value that was written.
    std::optional<std::optional<std::string>> storedUser; // none: the user store is untouched
};

// Lets a failure message name the row; without it GoogleTest would print the struct as raw bytes.
void PrintTo(const Mode& mode, std::ostream* out) {
    *out << mode.name;
}

Unordered device() {
    return Unordered(DeviceInfo::deviceInfo());
}

// The parameter comes in through a second base, so these cases share the set-up and helpers of the
// plain fixture.
class InputCodeModeTest : public InputCodeScreenTest, public ::testing::WithParamInterface<Mode> {};

// One walk through the whole step: the texts and height on arrival, the request after the sixth
// digit, the stores after the answer, and finally the next screen. Each stage depends on the one
// before it, hence the ASSERTs on the screen, the view and the request count.
TEST_P(InputCodeModeTest, TheModeChoosesTheTextsTheHeightTheRequestAndWhatIsStored) {
    const auto& c = GetParam();
    auto screen = open(c.context);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->preferredScale(), c.scale);
    // Expected in each mode although nothing lies below the code screen here, so the answer does
    // not hang on the depth of the stack.
    EXPECT_TRUE(screen->canHaveBackNavigation());
    auto view = full(*screen);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->titleLabel()->text(), c.title());
    EXPECT_EQ(titleOf(*view->button()), c.primaryButton());
    EXPECT_EQ(titleOf(*view->resendButton()), c.resendButton());
    EXPECT_EQ(view->phoneLabel()->text(), c.phoneShown);

    // The sixth digit submits the code by itself: a request is expected although the primary
    // button is not tapped.
    enter(*screen, "123456");
    ASSERT_EQ(sent(), 1u);
    EXPECT_EQ(lastPath(), c.path);
    EXPECT_EQ(lastBody(), c.body());
    client_.answer(kAnswer);

    // The token comes from the answer but the user does not: "user-1" is kept here even though the
    // answer says "u-7", which goes to the separate user store and only when signing in.
    EXPECT_EQ(defaultsStore().get<Auth>(Persistence::authentication),
              (Auth{.userIdentifier = "user-1", .authToken = "tok-9"}));
    EXPECT_EQ(storedUser(), c.storedUser);
    // Half a second passes with the success text showing, and then the next screen needs its own
    // transition.
    time_.advance(0.5 + NavigationController::kTransitionDuration);
    ASSERT_EQ(screens_.builds().size(), 1u);
    EXPECT_EQ(screens_.builds()[0].kind, ScreenKind::trustDevice);
}

// The phones come in different shapes to pin the rewriting. The sign-up row's "(11) 98765-4321"
// has the eleven digits 11987654321 and is sent with 55 in front, as 5511987654321. Sign-up is the
// one row that demands a fixed full height; the others are flexible.
INSTANTIATE_TEST_SUITE_P(
    Modes, InputCodeModeTest,
    ::testing::Values(Mode{"SignUp",
                           {{"phone", "(11) 98765-4321"}, {"mode", "signUp"}},
                           &Localization::codeValidationTitle,
                           &Localization::codeValidationPrimaryButtonTitle,
                           &Localization::codeValidationSecondaryButtonTitle,
                           PreferredScale::fixed(SlideUpScale::fullScreen),
                           "(11) 98765-4321",
                           "/api/v1/signup",
                           [] {
                               // Sign-up alone nests the phone and the code in "phoneStep";
                               // signing in sends the same two fields at the top level.
                               return Unordered{
                                   {"phoneStep",
                                    {{"phone", "5511987654321"}, {"phonePin", "123456"}}},
                                   {"deviceInfo", device()}};
                           },
                           std::nullopt},
                      Mode{"SignIn",
                           {{"phone", "5511987654321"}, {"mode", "signIn"}},
                           &Localization::codeValidationTitle,
                           &Localization::codeVerificationPrimaryButtonTitle,
                           &Localization::codeVerificationSecondaryButtonTitle,
                           PreferredScale::flexible(),
                           "(11) 98765-4321",
                           "/api/v1/login/auth",
                           [] {
                               // The phone already starts with 55, so it is sent unchanged, while
                               // the label drops the prefix and shows the rest formatted.
                               return Unordered{{"phone", "5511987654321"},
                                                {"phonePin", "123456"},
                                                {"deviceInfo", device()}};
                           },
                           std::optional<std::string>("u-7")},
                      Mode{"Welcome",
                           {{"phone", "(11) 9****-4321"}, {"mode", "welcome"}},
                           &Localization::codeValidationTitle,
                           &Localization::codeVerificationPrimaryButtonTitle,
                           &Localization::codeVerificationSecondaryButtonTitle,
                           PreferredScale::flexible(),
                           "(11) 9****-4321",
                           "/api/v1/login/validate",
                           [] {
                               // The phone stays out of the body: the step holds one masked with
                               // asterisks, which the screen can show but not send.
                               return Unordered{{"phonePin", "123456"}, {"deviceInfo", device()}};
                           },
                           std::nullopt},
                      Mode{"Reset",
                           {{"phone", "5511987654321"}, {"mode", "reset"}},
                           &Localization::retrievePasswordTitle,
                           &Localization::codeValidationPrimaryButtonTitle,
                           &Localization::codeValidationSecondaryButtonTitle,
                           PreferredScale::flexible(),
                           "5511987654321",
                           "/api/v1/reset/pin",
                           [] {
                               // The smallest body: neither the phone nor the device information
                               // goes with a reset code.
                               return Unordered{{"phonePin", "123456"}};
                           },
                           std::nullopt},
                      Mode{"NoModeSignsIn",
                           {{"phone", "11987654321"}},
                           &Localization::codeValidationTitle,
                           &Localization::codeVerificationPrimaryButtonTitle,
                           &Localization::codeVerificationSecondaryButtonTitle,
                           PreferredScale::flexible(),
                           "(11) 98765-4321",
                           "/api/v1/login/auth",
                           [] {
                               // Eleven digits without the prefix lead to the same body as the row
                               // that already had it.
                               return Unordered{{"phone", "5511987654321"},
                                                {"phonePin", "123456"},
                                                {"deviceInfo", device()}};
                           },
                           std::optional<std::string>("u-7")},
                      Mode{"AModeInAnotherCaseSignsIn",
                           {{"phone", "11987654321"}, {"mode", "SIGNUP"}},
                           &Localization::codeValidationTitle,
                           &Localization::codeVerificationPrimaryButtonTitle,
                           &Localization::codeVerificationSecondaryButtonTitle,
                           PreferredScale::flexible(),
                           "(11) 98765-4321",
                           "/api/v1/login/auth",
                           [] {
                               // The mode's text is matched with its case, so "SIGNUP" is not
                               // "signUp". It falls back to signing in, with the same expectations
                               // as the row without a mode.
                               return Unordered{{"phone", "5511987654321"},
                                                {"phonePin", "123456"},
                                                {"deviceInfo", device()}};
                           },
                           std::optional<std::string>("u-7")}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers the inner level of absence: a sign-in replaces the stored user even when the answer names
// none.
TEST_F(InputCodeScreenTest, ASignInAnswerWithoutUserIdentifierWritesItAbsent) {
    // An earlier value is needed here; without it the test could not show that an old identifier
    // is overwritten rather than left in place.
    UserIdentifier::shared().persistence().write(
        std::optional<std::string>("earlier"), Persistence::userIdentifier, StorageExpiry::never());
    auto screen = open({{"phone", "11987654321"}});
    ASSERT_TRUE(screen);
    enter(*screen, "123456");
    // The payload is present but empty, which still counts as a success, unlike an answer with no
    // payload at all.
    client_.answer(R"({"next":"zembriopague://device/trust","payload":{}})");

    // The outer level is set and the inner one is empty: the entry was written, and written as
    // absent.
    EXPECT_EQ(storedUser(), std::make_optional(std::optional<std::string>()));
    EXPECT_FALSE(defaultsStore().get<Auth>(Persistence::authentication)) << "no token, none kept";
}

TEST_F(InputCodeScreenTest, WithoutAPhoneTheScreenShowsNoneAndSendsNothing) {
    // The phone is what makes the step's arguments. Without it the mode is lost as well, so the
    // checks below expect the fixed full height and the button title of a sign-up, not those of
    // "welcome".
    auto screen = open({{"mode", "welcome"}});
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->preferredScale(), PreferredScale::fixed(SlideUpScale::fullScreen));
    auto view = full(*screen);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->titleLabel()->text(), Localization::codeValidationTitle());
    EXPECT_EQ(titleOf(*view->button()), Localization::codeValidationPrimaryButtonTitle());
    EXPECT_EQ(view->phoneLabel()->text(), "");

    // The missing phone is noticed only when the code is submitted; the attempt is still logged,
    // as a failure.
    enter(*screen, "123456");
    EXPECT_EQ(alertMessage(), Localization::errorMissingParameter());
    EXPECT_EQ(events(), std::vector<std::string>{"CODE SUBMITTED false"});
    // The first alert has to be closed and gone before the dialog can be opened over the screen.
    ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
    time_.advance(1);

    ASSERT_TRUE(openDialog(*screen));
    ASSERT_TRUE(driver_.tap(Localization::codeResendPrimaryButtonTitle()));
    // Leaves room for two transitions in a row, the dialog going away and the alert coming in.
    time_.advance(platform::ui::kModalTransitionDuration * 2);
    EXPECT_EQ(alertMessage(), Localization::errorMissingParameter());
    EXPECT_EQ(face(*view->resendButton()), "normal") << "the error state";
    EXPECT_EQ(sent(), 0u);
}

// --- The layout ---

class InputCodeLayoutTest : public InputCodeScreenTest,
                            public ::testing::WithParamInterface<SlideUpScale> {};

// The height is read once, when the screen opens. Later changes of height must not swap the view,
// which would throw away the digits typed so far.
TEST_P(InputCodeLayoutTest, TheSheetsHeightChoosesTheLayoutOnceForGood) {
    const bool fullHeight = GetParam() == SlideUpScale::fullScreen;
    sheet_->height = GetParam();
    auto screen = open({{"phone", "11987654321"}, {"mode", "welcome"}});
    ASSERT_TRUE(screen);
    // The two casts are checked as opposites, so exactly one layout must be there for each height.
    EXPECT_EQ(full(*screen) != nullptr, fullHeight);
    EXPECT_EQ(reduced(*screen) != nullptr, !fullHeight);
    EXPECT_EQ(driver_.firstResponder(),
              screen->viewController()->customView()->codeInput()->textField())
        << "the keyboard is up once the sheet has its height";

    // Holding the first view keeps it alive, so a rebuilt view could not end up at the same
    // address and pass the comparison below.
    auto view = screen->viewController()->view();
    // Goes to the opposite height and reports the change by hand, as a sheet being dragged would.
    sheet_->height = fullHeight ? SlideUpScale::reduced : SlideUpScale::fullScreen;
    screen->viewController()->viewDidScale();
    EXPECT_EQ(screen->viewController()->view(), view);
}

INSTANTIATE_TEST_SUITE_P(Heights, InputCodeLayoutTest,
                         ::testing::Values(SlideUpScale::reduced, SlideUpScale::fullScreen),
                         [](const auto& info) {
                             return info.param == SlideUpScale::reduced ? "Reduced" : "FullScreen";
                         });

// Builds the coordinator directly, without the navigator or its sheet. The reduced scale passed to
// create() does not settle the layout: the full one is still expected.
TEST_F(InputCodeScreenTest, AScreenWithoutAHeightToAskBuildsTheFullLayout) {
    auto made = InputCodeCoordinator::create<InputCodeCoordinator>(
        Step(Module::validation, "code", {{"phone", "1"}}),
        *screentest::paymentInjector(client_.client), SlideUpScale::reduced);
    ASSERT_TRUE(made);
    auto controller = (*made)->viewController();
    // Gives up the test's hold on the coordinator before the view is first asked for, so the
    // controller has to manage with what it has itself.
    made->reset();

    EXPECT_TRUE(std::dynamic_pointer_cast<InputCodeViewFull>(controller->view()));
}

// --- The code's answer ---

TEST_F(InputCodeScreenTest, ASuccessIsLoggedThenShownAndTheNextScreenComesHalfASecondLater) {
    // Set before open(), so this run uses the reduced layout and its keypad.
    sheet_->height = SlideUpScale::reduced;
    auto screen = open({{"phone", "11987654321"}});
    ASSERT_TRUE(screen);
    auto view = reduced(*screen);
    ASSERT_TRUE(view);

    enter(*screen, "123456");
    EXPECT_TRUE(events().empty()) << "nothing when the code is only submitted";
    // While the code is being checked, another one cannot be asked for; the loading text takes
    // over.
    EXPECT_TRUE(view->resendButton()->isHidden());
    EXPECT_EQ(view->loading()->messageLabel()->text(),
              Localization::codeVerificationPrimaryButtonLoading());

    client_.answer(kAnswer);
    // Logged as soon as the answer arrives, before the pause, and already naming the module of the
    // next step.
    EXPECT_EQ(events(), std::vector<std::string>{"CODE SUBMITTED true device"});
    // Looks through the formatted parameters one by one, since the typed code must not reach
    // analytics under any name.
    for (const auto& [name, value] :
         tessaline::testing::describe(analytics_.events()[0]->formattedParameters()))
        EXPECT_EQ(value.find("123456"), std::string::npos) << name << " holds the code";
    EXPECT_EQ(view->loading()->messageLabel()->text(),
              Localization::codeVerificationPrimaryButtonSuccess());
    // Stops just short of the half second: 0.49 builds nothing, and the 0.01 added below completes
    // 0.5 before the transition runs.
    time_.advance(0.49);
    EXPECT_TRUE(screens_.builds().empty());

    time_.advance(0.01 + NavigationController::kTransitionDuration);
    ASSERT_EQ(screens_.builds().size(), 1u);
    EXPECT_EQ(screens_.builds()[0].kind, ScreenKind::trustDevice);
}

// The request outlives the screen that sent it. Its late answer must have no effect: no event, no
// token stored, no next screen and no alert.
TEST_F(InputCodeScreenTest, AnAnswerThatArrivesAfterTheScreenWasClosedIsDropped) {
    // The phone screen is put below so that back() has somewhere to go.
    auto screen = open({{"phone", "11987654321"}}, true);
    ASSERT_TRUE(screen);
    enter(*screen, "123456");
    // A weak pointer watches the controller without keeping it alive.
    std::weak_ptr<InputCodeViewController> controller = screen->viewController();
    screen->back();
    // The test's own pointer has to go too, or it could keep the screen alive and the late answer
    // would find it still there.
    screen.reset();
    time_.advance(NavigationController::kTransitionDuration);
    ASSERT_TRUE(controller.expired());

    client_.answer(kAnswer);
    // Longer than the half-second pause plus a transition, so a next screen that was wrongly
    // scheduled would have shown up by now.
    time_.advance(1 + NavigationController::kTransitionDuration);

    EXPECT_TRUE(events().empty());
    EXPECT_EQ(screens_.builds().size(), 1u) << "only the phone screen below";
    EXPECT_FALSE(defaultsStore().get<Auth>(Persistence::authentication));
    EXPECT_FALSE(driver_.visibleAlert());
}

// One way for the code request to fail, with the message the user reads and where the flow goes
// afterwards.
struct Failure {
    const char* name;
    Reply reply;
    // Returns by value, so the rows wrap the Localization calls in lambdas; a function returning a
    // reference would not convert to this pointer type.
    std::string (*alert)();
    std::optional<ScreenKind> afterOk; // the screen the flow goes to after "OK"
};

void PrintTo(const Failure& failure, std::ostream* out) {
    *out << failure.name;
}

class InputCodeFailureTest : public InputCodeScreenTest,
                             public ::testing::WithParamInterface<Failure> {};

// The order matters: the failure is logged, the button leaves its loading state and the alert
// appears, all before time moves. Any next screen waits until the alert is confirmed.
TEST_P(InputCodeFailureTest, TheErrorStateThenTheAlertAndTheDigitsStay) {
    const auto& c = GetParam();
    auto screen = open({{"phone", "11987654321"}});
    ASSERT_TRUE(screen);
    auto view = full(*screen);
    ASSERT_TRUE(view);
    enter(*screen, "123456");

    client_.reply(c.reply);
    EXPECT_EQ(events(), std::vector<std::string>{"CODE SUBMITTED false"});
    EXPECT_EQ(face(*view->button()), "normal");
    // The digits stay after a failure, so the user can correct them instead of typing all six
    // again.
    EXPECT_EQ(view->codeInput()->text(), "123456");
    EXPECT_EQ(alertMessage(), c.alert());

    ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
    // Covers the alert's leaving and then the push of the screen that may follow it.
    time_.advance(platform::ui::kModalTransitionDuration +
                  NavigationController::kTransitionDuration);
    // A step that comes with a server error is followed only after "OK"; rows without one must
    // build nothing.
    if (c.afterOk) {
        ASSERT_EQ(screens_.builds().size(), 1u);
        EXPECT_EQ(screens_.builds()[0].kind, *c.afterOk);
    } else {
        EXPECT_TRUE(screens_.builds().empty());
    }
    EXPECT_FALSE(defaultsStore().get<Auth>(Persistence::authentication));
}

// The first row is a refusal that carries a next step. In the last the status is 200 and a next
// step is given, yet the missing payload makes it a failure and that step is not followed.
INSTANTIATE_TEST_SUITE_P(
    Failures, InputCodeFailureTest,
    ::testing::Values(Failure{"ServerErrorWithItsStep",
                              Reply::body(400, R"({"message":{"description":"Código inválido"},)"
                                               R"("next":"zembriopague://validation/phone"})"),
                              [] { return std::string("Código inválido"); },
                              ScreenKind::inputPhone},
                      Failure{"Timeout", Reply::urlError(URLError::Code::timedOut),
                              [] { return Localization::errorHttpTimeout(); }, std::nullopt},
                      Failure{"NoPayload",
                              Reply::body(200, R"({"next":"zembriopague://device/trust"})"),
                              [] { return Localization::errorMissingPayload(); }, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The dialog for a code that did not arrive ---

TEST_F(InputCodeScreenTest, TheDialogNamesThePhoneInBoldBetweenItsTwoTexts) {
    // The phone is given with its 55 prefix, and the dialog must show the same formatted text as
    // the screen's label.
    auto screen = open({{"phone", "5511987654321"}});
    ASSERT_TRUE(screen);
    auto dialog = openDialog(*screen);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(events(), std::vector<std::string>{"DIDNT GET THE CODE"});

    EXPECT_EQ(dialog->imageView()->image(), Asset::icoNaoRecebiCodigo.image());
    EXPECT_EQ(dialog->titleLabel()->text(), Localization::codeResendCodeTitle());
    EXPECT_EQ(titleOf(*dialog->positiveButton()), Localization::codeResendPrimaryButtonTitle());
    EXPECT_EQ(titleOf(*dialog->neutralButton()), Localization::codeResendSecondaryButtonTitle());
    // The expected body is joined from three pieces, and only the middle one, the phone, is given
    // a font.
    platform::ui::AttributedString body(Localization::codeResendCodeBodyInit());
    body.append(platform::ui::AttributedString("(11) 98765-4321",
                                               {.font = platform::ui::Font::boldSystemFont(22)}));
    body.append(platform::ui::AttributedString(Localization::codeResendCodeBodyFinish()));
    // Words and formatting are compared apart: the string checks the text, and the runs check that
    // the bold covers just the phone.
    EXPECT_EQ(dialog->bodyLabel()->attributedText().string(), body.string());
    EXPECT_EQ(dialog->bodyLabel()->attributedText().runs(), body.runs());
}

struct Resend {
    const char* name;
    StepContext context;
    const char* path;
    // A plain value is enough here, as a resend sends no device information.
    Unordered body;
};

void PrintTo(const Resend& resend, std::ostream* out) {
    *out << resend.name;
}

class InputCodeResendTest : public InputCodeScreenTest,
                            public ::testing::WithParamInterface<Resend> {};

// The answer offers both a new token and a next step, and the resend has to ignore both. The
// screen stays on top and its button becomes usable again.
TEST_P(InputCodeResendTest, ANewCodeIsAskedForAndTheScreenStays) {
    const auto& c = GetParam();
    // Sets a token beforehand, so the test can check that the resend goes out with the existing
    // one.
    client_.client->httpClient().add("Auth-Token", "kept");
    auto screen = open(c.context);
    ASSERT_TRUE(screen);
    auto view = full(*screen);
    ASSERT_TRUE(openDialog(*screen));

    ASSERT_TRUE(driver_.tap(Localization::codeResendPrimaryButtonTitle()));
    // The button shows its loading message and refuses touches until the answer comes, which keeps
    // a second tap from asking twice.
    EXPECT_EQ(face(*view->resendButton()),
              "\"" + view->resendButton()->statusView()->loadingMessage() + "\", touches off");
    ASSERT_EQ(sent(), 1u);
    EXPECT_EQ(lastPath(), c.path);
    EXPECT_EQ(lastBody(), c.body);
    time_.advance(platform::ui::kModalTransitionDuration);
    EXPECT_FALSE(driver_.find<MessageView>());

    client_.answer(R"({"next":"zembriopague://device/trust","payload":{"authToken":"new"}})");
    // A second is more than the pause a correct code would get, so a navigation started by mistake
    // would be visible here.
    time_.advance(1 + NavigationController::kTransitionDuration);
    EXPECT_EQ(face(*view->resendButton()), "normal");
    EXPECT_TRUE(screens_.builds().empty());
    EXPECT_EQ(navigation_->viewControllers().back(), screen->viewController());
    EXPECT_EQ(client_.header(0, "Auth-Token"), "kept");
    EXPECT_FALSE(defaultsStore().get<Auth>(Persistence::authentication));
    EXPECT_EQ(events(), (std::vector<std::string>{"DIDNT GET THE CODE", "popUp RESEND CODE"}));
}

// Signing up and signing in share one path and send the phone. The other two send an empty object,
// written Unordered::object() because a bare {} would be JSON null.
INSTANTIATE_TEST_SUITE_P(Modes, InputCodeResendTest,
                         ::testing::Values(Resend{"SignUp",
                                                  {{"phone", "11987654321"}, {"mode", "signUp"}},
                                                  "/api/v1/signup/pin",
                                                  {{"phone", "5511987654321"}}},
                                           Resend{"SignIn",
                                                  {{"phone", "11987654321"}, {"mode", "signIn"}},
                                                  "/api/v1/signup/pin",
                                                  {{"phone", "5511987654321"}}},
                                           Resend{
                                               "Welcome",
                                               {{"phone", "(11) 9****-4321"}, {"mode", "welcome"}},
                                               "/api/v1/login/pin",
                                               Unordered::object()},
                                           Resend{"Reset",
                                                  {{"phone", "11987654321"}, {"mode", "reset"}},
                                                  "/api/v1/reset/sendPin",
                                                  Unordered::object()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputCodeScreenTest, AFailedResendShowsTheErrorStateAndTheAlert) {
    auto screen = open({{"phone", "11987654321"}});
    ASSERT_TRUE(screen);
    auto view = full(*screen);
    ASSERT_TRUE(openDialog(*screen));
    ASSERT_TRUE(driver_.tap(Localization::codeResendPrimaryButtonTitle()));
    // The dialog must be gone before the failure arrives; otherwise the alert would wait behind
    // it.
    time_.advance(platform::ui::kModalTransitionDuration);

    client_.reply(Reply::urlError(URLError::Code::timedOut));
    EXPECT_EQ(face(*view->resendButton()), "normal");
    EXPECT_EQ(alertMessage(), Localization::errorHttpTimeout());
}

class InputCodeEditNumberTest : public InputCodeScreenTest,
                                public ::testing::WithParamInterface<const char*> {};

// Runs once with a titled button and once with the reset dialog, whose button has no text but must
// still lead back.
TEST_P(InputCodeEditNumberTest, EditNumberGoesBackToTheScreenBelowEvenUntitledInAReset) {
    // Compared as a string, since comparing the two character pointers would compare addresses.
    const bool reset = std::string(GetParam()) == "reset";
    auto screen = open({{"phone", "11987654321"}, {"mode", GetParam()}}, true);
    ASSERT_TRUE(screen);
    ASSERT_EQ(navigation_->viewControllers().size(), 2u);
    auto dialog = openDialog(*screen);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(titleOf(*dialog->neutralButton()),
              reset ? "" : Localization::codeResendSecondaryButtonTitle());

    // Tapped by the button itself and not by its title, which is empty in a reset.
    ASSERT_TRUE(driver_.tap(*dialog->neutralButton()));
    time_.advance(platform::ui::kModalTransitionDuration +
                  NavigationController::kTransitionDuration);

    EXPECT_FALSE(driver_.find<MessageView>());
    ASSERT_EQ(navigation_->viewControllers().size(), 1u);
    // The screen left on the stack is the phone screen opened first, not a new one.
    EXPECT_EQ(navigation_->viewControllers()[0], screens_.lastScreen()->rootViewController());
    EXPECT_EQ(events(), (std::vector<std::string>{"DIDNT GET THE CODE", "popUp EDIT NUMBER"}));
    EXPECT_EQ(sent(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, InputCodeEditNumberTest, ::testing::Values("signIn", "reset"),
                         [](const auto& info) { return std::string(info.param); });

// Two things compete here: a refusal that wants to show an alert and a dialog already on screen.
// Leaving through the dialog must discard the alert instead of showing it over the phone screen.
TEST_F(InputCodeScreenTest,
       ARefusalWaitingBehindTheDialogGoesWithTheScreenWhenTheNumberIsCorrected) {
    auto screen = open({{"phone", "11987654321"}, {"mode", "signUp"}}, true);
    ASSERT_TRUE(screen);
    enter(*screen, "123456");
    // While the code is checked, the buyer asks for the dialog; the refusal waits behind it.
    auto dialog = openDialog(*screen);
    ASSERT_TRUE(dialog);
    // This refusal names no next step, so the alert is the one thing left waiting.
    client_.reply(Reply::body(400, R"({"message":{"description":"Código inválido"}})"));
    time_.advance(1);
    EXPECT_EQ(alertMessage(), std::nullopt);

    ASSERT_TRUE(driver_.tap(*dialog->neutralButton()));
    // The ten extra seconds give a waiting alert ample time to appear if it had survived its
    // screen.
    time_.advance(platform::ui::kModalTransitionDuration +
                  NavigationController::kTransitionDuration + 10);
    EXPECT_EQ(alertMessage(), std::nullopt) << "its screen has gone";
    EXPECT_FALSE(driver_.find<MessageView>());
    ASSERT_EQ(navigation_->viewControllers().size(), 1u);
    EXPECT_EQ(navigation_->viewControllers()[0], screens_.lastScreen()->rootViewController());
}

} // namespace
} // namespace tessaline::sheettest
