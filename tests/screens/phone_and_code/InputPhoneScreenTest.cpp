/*
 * Runs the phone number step inside a started flow with a scripted network client. Digits typed on
 * the keyboard in use become a lookup request once the number is complete; the test then supplies
 * the answer, and either the success text shows for half a second before the next step opens, or
 * an alert appears. What happened is read from the requests sent, the navigation stack, the
 * screens built, the analytics events and the texts on view. The sheet's height and the contact's
 * phone are inputs to the opening of the screen, so tests set them before calling open().
 */
#include "analytics/AnalyticsTestSupport.hpp"
#include "support/DumpPart.hpp"
#include "support/ScreenReadings.hpp"
#include "support/ScreenTestSupport.hpp"
#include "support/SheetTestSupport.hpp"
#include "ui/components/KeypadTestSupport.hpp"

#include "flow/handlers/LogoutHandler.hpp"
#include "screens/onboarding/OnboardingCoordinator.hpp"
#include "screens/phone_and_code/InputPhoneCoordinator.hpp"
#include "screens/phone_and_code/InputPhoneViewFull.hpp"
#include "screens/phone_and_code/InputPhoneViewReduced.hpp"
#include "screens/phone_and_code/SignInViewConfiguration.hpp"
#include "screens/phone_and_code/SignUpViewConfiguration.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/navigation/CloseBarButton.hpp"

#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/TestScreens.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/URLComponents.hpp>
#include <tessaline/platform/net/URLError.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>
#include <tessaline/platform/ui/PresentationController.hpp>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tessaline::sheettest {
namespace {

using platform::net::URLError;
using platform::ui::NavigationController;
using screentest::Reply;
using tessaline::testing::TestScreens;
using testsupport::face;
using testsupport::joined;

// Used both as the path ending that lookups() searches for and as the key by which the client
// finds the request to answer.
constexpr const char* kLookup = "login/info";
// An answer that names the next step as a URL: module validation, step code, which the flow opens
// as ScreenKind::inputCode.
constexpr const char* kToCode = R"({"next":"zembriopague://validation/code","payload":{}})";

// The status line's text, or "hidden".
std::string line(const StatusView& status) {
    // A shown message comes back in quotes, so it can't be mistaken for the bare word hidden, even
    // if the message had that text.
    return status.isHidden() ? "hidden" : "\"" + status.messageLabel()->text() + "\"";
}

/// A running flow over the real navigator and the built-in phone and onboarding screens, with
/// test screens for every other screen and every analytics event recorded. The purchase's
/// contact is the test's to choose before the screen opens.
class InputPhoneScreenTest : public SheetTest {
protected:
    // The flow receives the delegate, injector and sheet here, so a derived fixture that wants
    // another height must change sheet_ before calling this.
    void SetUp() override {
        navigator_ = startFlow(delegate_, injector_, sheet_);
        navigation_ = navigator_->navigationCoordinator()->navigationController();
    }
    // The logout handler is a shared instance that outlives the test, so whatever a logout left in
    // it is cleared for the next one.
    void TearDown() override { LogoutHandler::shared().resetForTesting(); }

    void setContactPhone(std::optional<std::string> phone) {
        // The injector's PaymentContext was built from this same request_, which is how a contact
        // set here reaches the screen opened later.
        request_->setContact(Contact{.phoneNumber = std::move(phone)});
    }
    /// Shows the phone step as the flow's first screen.
    std::shared_ptr<InputPhoneCoordinator> open(StepContext context = {}) {
        // The navigation is animated, so the clock runs for one transition before the stack is
        // read. The result is null if the phone step isn't on top, which is why callers assert it
        // first.
        navigator_->navigate(Step(Module::validation, "phone", std::move(context)), nullptr, true);
        time_.advance(NavigationController::kTransitionDuration);
        return top();
    }
    // Gives null for an empty stack and for a top controller of another type, such as a test
    // screen, so a non-null result also proves that the phone step is showing.
    std::shared_ptr<InputPhoneCoordinator> top() const {
        if (navigation_->viewControllers().empty())
            return nullptr;
        auto controller = std::dynamic_pointer_cast<InputPhoneViewController>(
            navigation_->viewControllers().back());
        return controller ? std::dynamic_pointer_cast<InputPhoneCoordinator>(controller->delegate())
                          : nullptr;
    }
    /// Types the digits as the buyer would: on the system keyboard in the full layout, on the
    /// kit's keypad in the reduced one.
    void typeDigits(const std::string& digits) {
        // The keyboard is chosen by the sheet's present height, not by the layout on screen.
        // Changing the height between open() and typing would send the digits to the wrong
        // keyboard.
        for (char digit : digits) {
            if (sheet_->height == SlideUpScale::reduced)
                ASSERT_TRUE(keypadtest::tapKey(driver_, KeyboardButtonType::value(digit - '0')));
            else
                ASSERT_TRUE(driver_.type(std::string(1, digit)));
        }
    }
    /// The "phone" of each number lookup sent so far.
    std::vector<std::string> lookups() const {
        // Collects from the start of the test, in sending order. A test that opens the screen
        // several times has to skip the entries of earlier rounds itself.
        std::vector<std::string> phones;
        for (const auto& request : client_.session->requests()) {
            // The slash in front makes the match start at a path segment, whatever base path comes
            // before it.
            if (!request.url.path().ends_with(std::string("/") + kLookup))
                continue;
            // value_or returns the list by value, so the loop keeps it alive although the
            // URLComponents temporary is gone before the first pass. A URL without a query gives
            // an empty list; a "phone" item without a value is still recorded, as "(no value)".
            for (const auto& item : platform::URLComponents(request.url)
                                        .queryItems()
                                        .value_or(std::vector<platform::URLQueryItem>{}))
                if (item.name == "phone")
                    phones.push_back(item.value.value_or("(no value)"));
        }
        return phones;
    }
    // No alert and an alert without a message both give nullopt, so tests that expect no alert ask
    // the driver for visibleAlert() instead.
    std::optional<std::string> alertMessage() const {
        auto alert = driver_.visibleAlert();
        return alert ? alert->message() : std::nullopt;
    }
    std::map<std::string, std::string> lastEventParameters() const {
        const auto events = analytics_.events();
        // EXPECT and an early return, because ASSERT can't be used in a function that returns a
        // value. Without the return, back() would be called on an empty list.
        EXPECT_FALSE(events.empty());
        if (events.empty())
            return {};
        return tessaline::testing::describe(events.back()->formattedParameters());
    }

    tessaline::testing::TemporaryStores stores_;
    screentest::ScriptedClient client_;
    std::shared_ptr<PaymentRequest> request_ = [] {
        auto request = std::make_shared<PaymentRequest>(1990);
        request->setExternalUserIdentifier("user-1");
        return request;
    }();
    // This runs while the members are being initialized and reads client_ and request_, so both
    // must stay declared above it.
    std::shared_ptr<DependencyInjector> injector_ = [this] {
        auto injector = std::make_shared<DependencyInjector>();
        injector->registerValue(client_.client);
        injector->registerValue(screentest::defaultsStore());
        injector->registerValue(PaymentContext{request_, "marketplace-1"});
        return injector;
    }();
    // The phone and onboarding screens are left out, so they run with their own code and don't
    // appear in builds(). That is why builds() stays empty until the flow moves on to another
    // screen.
    TestScreens screens_{allScreenKindsBut({ScreenKind::inputPhone, ScreenKind::onboarding})};
    tessaline::testing::RecordedAnalytics analytics_;
    // Full screen unless a test changes it, so plain TEST_F cases see the full layout and type on
    // the system keyboard.
    std::shared_ptr<FakeSheet> sheet_ = std::make_shared<FakeSheet>(SlideUpScale::fullScreen);
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    std::shared_ptr<StepNavigator> navigator_;
    std::shared_ptr<NavigationController> navigation_;
    tessaline::testing::UIDriver driver_;
};

// --- Mode, texts and layout ---

TEST_F(InputPhoneScreenTest, TheTwoModesWordingsAreTheirOwnKeys) {
    // The configurations are locals declared before the table because Case holds them by
    // reference.
    const SignInViewConfiguration signIn;
    const SignUpViewConfiguration signUp;
    struct Case {
        const ViewConfiguration& configuration;
        std::vector<std::string> texts;
    };
    // The texts are listed in the order of the getter calls below: title, body, three primary
    // button texts, three secondary ones. The last three are empty in both modes.
    for (const auto& c : {
             Case{signIn,
                  {Localization::signinTitle(), Localization::signinBody(),
                   Localization::signinPrimaryButtonTitle(),
                   Localization::signinPrimaryButtonLoading(),
                   Localization::signinPrimaryButtonSuccess(), "", "", ""}},
             Case{signUp,
                  {Localization::signupTitle(), Localization::signupBody(),
                   Localization::signupPrimaryButtonTitle(),
                   Localization::signupPrimaryButtonLoading(),
                   Localization::signupPrimaryButonSuccess(), "", "", ""}},
         }) {
        const auto& v = c.configuration;
        EXPECT_EQ((std::vector<std::string>{v.title(), v.body().string(), v.primaryButtonTitle(),
                                            v.primaryButtonLoading(), v.primaryButtonSuccess(),
                                            v.secondaryButtonTitle(), v.secondaryButtonLoading(),
                                            v.secondaryButtonSuccess()}),
                  c.texts);
    }
}

struct Opening {
    const char* name;
    SlideUpScale height;
    // Handed to the step unchanged when the screen opens; `signUp` is the mode expected to come
    // out of it.
    StepContext context;
    bool signUp;
};

// GoogleTest finds this overload through the namespace of Opening and prints the case's name in
// failure messages, where it would otherwise dump the raw bytes.
void PrintTo(const Opening& opening, std::ostream* out) {
    *out << opening.name;
}

class InputPhoneOpeningTest : public InputPhoneScreenTest,
                              public ::testing::WithParamInterface<Opening> {};

TEST_P(InputPhoneOpeningTest, TheModeChoosesTheTextsAndTheSheetsHeightTheLayout) {
    const auto& c = GetParam();
    // The height has to be in place before the screen opens, because it decides which layout is
    // created.
    sheet_->height = c.height;
    auto screen = open(c.context);
    ASSERT_TRUE(screen);
    const std::string& title = c.signUp ? Localization::signupTitle() : Localization::signinTitle();
    const std::string& body = c.signUp ? Localization::signupBody() : Localization::signinBody();
    const std::string& loading = c.signUp ? Localization::signupPrimaryButtonLoading()
                                          : Localization::signinPrimaryButtonLoading();
    const std::string& success = c.signUp ? Localization::signupPrimaryButonSuccess()
                                          : Localization::signinPrimaryButtonSuccess();
    // Kept for the end of the test, where it is compared by pointer with the view shown after
    // coming back.
    auto view = screen->viewController()->view();

    if (c.height == SlideUpScale::fullScreen) {
        auto full = std::dynamic_pointer_cast<InputPhoneViewFull>(view);
        ASSERT_TRUE(full);
        // The country code has a field of its own, filled with "+55" and disabled; the number's
        // field shows its placeholder and already has the focus. The button is disabled as no
        // digit has been typed.
        EXPECT_EQ(
            testsupport::dumpPart(driver_.dump(), "InputPhoneViewFull"),
            joined({
                "InputPhoneViewFull",
                "  ScrollView",
                "    View",
                "      Label \"" + title + "\"",
                "      Label \"" + body + "\"",
                "      Button \"" + Localization::signinPrimaryButtonTitle() + "\" [disabled]",
                "      StackView",
                "        StackView",
                "          InputView",
                "            StackView",
                "              View",
                "                View",
                "                  StackView",
                "                    StackView",
                "                      TextField \"+55\" [disabled]",
                "          InputView",
                "            StackView",
                "              View",
                "                View",
                "                  StackView",
                "                    StackView",
                "                      TextField [placeholder=(11) 91234-5678, first responder]",
                "  TermsFooterView",
                "    View",
                "    StackView",
                "      Button \"" + Localization::terms() + "\"",
                "      View",
                "      Button \"" + Localization::privacyPolicy() + "\"",
            }));
        // The loading and success messages are already set on the status view before anything is
        // sent, so the mode can be checked here without a request.
        EXPECT_EQ(full->button()->statusView()->loadingMessage(), loading);
        EXPECT_EQ(full->button()->statusView()->successMessage(), success);
    } else {
        auto reduced = std::dynamic_pointer_cast<InputPhoneViewReduced>(view);
        ASSERT_TRUE(reduced);
        EXPECT_FALSE(driver_.findText(title)) << "no title in the reduced layout";
        EXPECT_TRUE(driver_.findText(body));
        EXPECT_EQ(reduced->loading()->loadingMessage(), loading);
        EXPECT_EQ(reduced->loading()->successMessage(), success);
        EXPECT_TRUE(reduced->loading()->isHidden());
        EXPECT_FALSE(reduced->keyboard()->isDoneEnabled());
        // The keypad is installed as the field's input view, so it comes up in place of the system
        // keyboard when the field takes the focus.
        EXPECT_EQ(reduced->phoneInput()->textField()->inputView(), reduced->keyboard());
    }

    // The sheet changes its height under a screen pushed over this one: the layout stays.
    sheet_->height =
        c.height == SlideUpScale::reduced ? SlideUpScale::fullScreen : SlideUpScale::reduced;
    // Profile is pushed over the phone step and popped again while the sheet reports the other
    // height. The same coordinator and the same view must come back; a rebuilt view would lose
    // what the buyer had typed.
    navigator_->navigate(Step(Module::profile), screen, true);
    time_.advance(NavigationController::kTransitionDuration);
    navigation_->popViewController(true);
    time_.advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(screen->viewController()->view(), view);
}

// The mode is matched with its exact case: "signup" is not "signUp" and falls back to sign-in, as
// a missing mode does.
INSTANTIATE_TEST_SUITE_P(
    Openings, InputPhoneOpeningTest,
    ::testing::Values(
        Opening{"NoModeFullScreen", SlideUpScale::fullScreen, {}, false},
        Opening{"UnknownModeReduced", SlideUpScale::reduced, {{"mode", "signup"}}, false},
        Opening{"SignInReduced", SlideUpScale::reduced, {{"mode", "signIn"}}, false},
        Opening{"SignUpFullScreen", SlideUpScale::fullScreen, {{"mode", "signUp"}}, true},
        Opening{"SignUpReduced", SlideUpScale::reduced, {{"mode", "signUp"}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputPhoneScreenTest, AScaleProviderThatIsGoneOrHasNoHeightGivesTheFullLayout) {
    struct Case {
        const char* name;
        // The inner optional is what an existing provider reports: an engaged outer value holding
        // an empty inner one is a sheet that has no height.
        std::optional<std::optional<SlideUpScale>> provider; // none: no provider at all
        bool full;
    };
    for (const auto& c : std::vector<Case>{
             {"a reduced sheet", std::optional<SlideUpScale>(SlideUpScale::reduced), false},
             {"a full-screen sheet", std::optional<SlideUpScale>(SlideUpScale::fullScreen), true},
             {"a sheet without a height", std::optional<SlideUpScale>(), true},
             {"no provider", std::nullopt, true},
         }) {
        SCOPED_TRACE(c.name);
        // Every case is created with the reduced scale, yet three of the four expect the full
        // layout, so the layout doesn't come from this argument.
        auto made = InputPhoneCoordinator::create<InputPhoneCoordinator>(
            Step(Module::validation, "phone"), *injector_, SlideUpScale::reduced);
        ASSERT_TRUE(made);
        // Held apart from the coordinator so that the controller survives the reset in the last
        // case.
        auto controller = (*made)->viewController();
        // Declared outside the `if` so that the provider is still alive when view() is called
        // below. In the case without a provider it is created but never handed over.
        auto provider = std::make_shared<FakeSheet>(c.provider.value_or(std::nullopt));
        if (c.provider)
            controller->setScaleProvider(provider);
        else
            made->reset();

        // The layout is settled no earlier than this call to view(), which is why setting or
        // dropping the provider just before it still counts.
        EXPECT_EQ(std::dynamic_pointer_cast<InputPhoneViewFull>(controller->view()) != nullptr,
                  c.full);
    }
}

TEST_F(InputPhoneScreenTest, KeepsTheSheetsHeightAndCanBeLeftBackwards) {
    sheet_->height = SlideUpScale::reduced;
    // A profile screen goes in first so that the phone step is not the root and has something to
    // go back to.
    navigator_->navigate(Step(Module::profile), nullptr, true);
    time_.advance(NavigationController::kTransitionDuration);
    navigator_->navigate(Step(Module::validation, "phone"), screens_.lastScreen(), true);
    time_.advance(NavigationController::kTransitionDuration);

    auto screen = top();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->preferredScale(), PreferredScale::flexible());
    EXPECT_TRUE(screen->viewController()->enableSwipeBackGesture());
    EXPECT_FALSE(std::dynamic_pointer_cast<CloseBarButton>(
        screen->viewController()->navigationItem().leftBarButtonItem()));
    // The left item is not a close button, so tapping it goes back one screen: of profile and
    // phone, one controller remains.
    ASSERT_TRUE(driver_.tap(*screen->viewController()->navigationItem().leftBarButtonItem()));
    time_.advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
}

TEST_F(InputPhoneScreenTest, TheInputTakesTheFocusOnceScaledAndGivesItUpWhenTheScreenLeaves) {
    auto screen = open();
    ASSERT_TRUE(screen);
    // The same field is checked before and after the push, since the phone step stays in the stack
    // below the code screen and keeps its view.
    const auto& field = screen->viewController()->customView()->phoneInput()->textField();
    EXPECT_EQ(driver_.firstResponder(), field);

    navigator_->navigate(Step(Module::validation, "code"), screen, true);
    time_.advance(NavigationController::kTransitionDuration);
    ASSERT_EQ(navigation_->viewControllers().size(), 2u);
    EXPECT_FALSE(field->isFirstResponder());
}

// --- Typing and sending ---

class InputPhoneLayoutTest : public InputPhoneScreenTest,
                             public ::testing::WithParamInterface<SlideUpScale> {
protected:
    // The height is set before the base SetUp, so the flow starts with a sheet that already has
    // it. Reversing the two would start each flow at full screen.
    void SetUp() override {
        sheet_->height = GetParam();
        InputPhoneScreenTest::SetUp();
    }
    bool full() const { return GetParam() == SlideUpScale::fullScreen; }
    /// Whether the button (full) or the keypad's done key (reduced) is enabled.
    bool confirmEnabled(const InputPhoneCoordinator& screen) const {
        auto view = screen.viewController()->view();
        if (full())
            return std::dynamic_pointer_cast<InputPhoneViewFull>(view)->button()->isEnabled();
        return std::dynamic_pointer_cast<InputPhoneViewReduced>(view)->keyboard()->isDoneEnabled();
    }
    /// The button's face (full) or the status line (reduced).
    std::string feedback(const InputPhoneCoordinator& screen) const {
        auto view = screen.viewController()->view();
        if (full())
            return face(*std::dynamic_pointer_cast<InputPhoneViewFull>(view)->button());
        return line(*std::dynamic_pointer_cast<InputPhoneViewReduced>(view)->loading());
    }
    /// The done key of the keyboard in use: the system keyboard's return, or the keypad's.
    void pressDone() {
        if (full())
            driver_.pressReturn();
        else
            keypadtest::tapKey(driver_, KeyboardButtonType::done());
    }
};

TEST_P(InputPhoneLayoutTest, TheEleventhDigitOfAMobileNumberSendsItWithoutATap) {
    auto screen = open();
    ASSERT_TRUE(screen);
    // Ten digits are formatted as they come, giving "(11) 98765-432", but don't make a complete
    // number. The eleventh completes it, and 55 is put in front of the digits sent.
    typeDigits("1198765432");
    EXPECT_EQ(screen->viewController()->customView()->phoneInput()->text(), "(11) 98765-432");
    EXPECT_FALSE(confirmEnabled(*screen));
    EXPECT_TRUE(lookups().empty());

    typeDigits("1");
    EXPECT_EQ(lookups(), std::vector<std::string>{"5511987654321"});
    EXPECT_TRUE(confirmEnabled(*screen));

    // Another key while the number is on its way sends nothing more.
    ASSERT_TRUE(screen->viewController()->customView()->phoneInput()->becomeFirstResponder());
    // The first lookup has no answer yet. Neither a twelfth digit nor the done key may start a
    // second one beside it.
    typeDigits("2");
    pressDone();
    EXPECT_EQ(lookups().size(), 1u);
}

TEST_P(InputPhoneLayoutTest, ANumberThatIsNoMobileNumberNeverEnablesConfirmingNorSends) {
    // Each has eleven digits but fails on one point: area code 10, area code 01, or an 8 in third
    // place where the accepted 11987654321 has a 9. Requests are counted over all three rounds, so
    // one sent in any round would fail the checks after it.
    for (const char* digits : {"10987654321", "01987654321", "11887654321"}) {
        SCOPED_TRACE(digits);
        auto screen = open();
        ASSERT_TRUE(screen);
        typeDigits(digits);
        EXPECT_FALSE(confirmEnabled(*screen));
        pressDone();
        EXPECT_TRUE(lookups().empty());
    }
}

TEST_P(InputPhoneLayoutTest, TheFeedbackShowsSendingThenSuccessThenTheNextScreen) {
    auto screen = open({{"mode", "signUp"}});
    ASSERT_TRUE(screen);
    typeDigits("11987654321");
    const std::string loading = "\"" + Localization::signupPrimaryButtonLoading() + "\"";
    const std::string success = "\"" + Localization::signupPrimaryButonSuccess() + "\"";
    EXPECT_EQ(feedback(*screen), full() ? loading + ", touches off" : loading);

    // The half second of success starts with this answer: at 0.49 s no screen has been built, at
    // 0.50 s the code screen has.
    client_.answerRequestTo(kLookup, kToCode);
    EXPECT_EQ(feedback(*screen), full() ? success + ", touches off" : success);
    time_.advance(0.49);
    EXPECT_TRUE(screens_.builds().empty());

    time_.advance(0.01);
    ASSERT_EQ(screens_.builds().size(), 1u);
    EXPECT_EQ(screens_.builds()[0].kind, ScreenKind::inputCode);
    // The layouts part here. The reduced status line hides as soon as the next step starts, while
    // the full layout's button keeps the success text until 1.00 s and then returns to normal.
    EXPECT_EQ(feedback(*screen), full() ? success + ", touches off" : "hidden");
    time_.advance(0.5);
    EXPECT_EQ(feedback(*screen), full() ? "normal" : "hidden");
    EXPECT_EQ(navigation_->viewControllers().size(), 2u);
    EXPECT_FALSE(driver_.visibleAlert());
}

TEST_P(InputPhoneLayoutTest, AnAnswerWithoutANextStepStaysAndTheNumberCanBeSentAgain) {
    auto screen = open();
    ASSERT_TRUE(screen);
    typeDigits("11987654321");
    client_.answerRequestTo(kLookup, R"({"payload":{}})");
    // One second outlasts both the half second of success and the button's return to normal, so
    // the number can be sent again. With no "next" in the answer, the phone step is still the one
    // controller in the stack.
    time_.advance(1);
    EXPECT_TRUE(screens_.builds().empty());
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);

    if (full())
        ASSERT_TRUE(driver_.tap(Localization::signinPrimaryButtonTitle()));
    else
        pressDone();
    EXPECT_EQ(lookups().size(), 2u);
}

TEST_P(InputPhoneLayoutTest, AFailureReturnsToInputWithTheAlertAndTheServersStepAfterOk) {
    auto screen = open();
    ASSERT_TRUE(screen);
    typeDigits("11987654321");
    // A refused lookup can bring both a message and a next step. The message is shown at once, and
    // the step waits until the alert is confirmed.
    client_.answerRequestTo(
        kLookup,
        R"({"message":{"description":"Número bloqueado"},"next":"zembriopague://profile"})", 400);

    EXPECT_EQ(feedback(*screen), full() ? "normal" : "hidden");
    EXPECT_EQ(alertMessage(), "Número bloqueado");
    ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
    // Long enough for the alert to go away and for the push that follows it.
    time_.advance(NavigationController::kTransitionDuration +
                  platform::ui::kModalTransitionDuration);
    ASSERT_EQ(screens_.builds().size(), 1u);
    EXPECT_EQ(screens_.builds()[0].kind, ScreenKind::profile);
    EXPECT_EQ(navigation_->viewControllers().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Heights, InputPhoneLayoutTest,
                         ::testing::Values(SlideUpScale::reduced, SlideUpScale::fullScreen),
                         [](const auto& info) {
                             return info.param == SlideUpScale::reduced ? "Reduced" : "FullScreen";
                         });

TEST_F(InputPhoneScreenTest, ATransportErrorShowsItsTextAndTheNumberCanBeSentAgain) {
    auto screen = open();
    ASSERT_TRUE(screen);
    typeDigits("11987654321");
    // The request fails without any server answer, so the alert's text comes from the app's own
    // wording for a missing connection.
    client_.replyTo(kLookup, Reply::urlError(URLError::Code::notConnectedToInternet));

    EXPECT_EQ(alertMessage(), Localization::errorHttpNoInternetConnection());
    ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
    time_.advance(2 * platform::ui::kModalTransitionDuration);
    // The number is still in the input, so tapping the button is enough to send it a second time.
    ASSERT_TRUE(driver_.tap(Localization::signinPrimaryButtonTitle()));
    EXPECT_EQ(lookups().size(), 2u);
}

TEST_F(InputPhoneScreenTest, TheKeyboardsDoneActionDoesNothingWhileTheButtonIsDisabled) {
    auto screen = open();
    ASSERT_TRUE(screen);
    auto view = std::dynamic_pointer_cast<InputPhoneViewFull>(screen->viewController()->view());
    ASSERT_TRUE(view);
    // One digit short of a complete number, so the button is disabled. The return key must then
    // neither send a lookup nor log a button click.
    typeDigits("1198765432");
    EXPECT_FALSE(view->shouldExecuteDoneAction());
    driver_.pressReturn();
    EXPECT_TRUE(lookups().empty());
    EXPECT_TRUE(analytics_.events().empty());
}

// --- What is sent ---

struct Transport {
    const char* name;
    // Given as the input would show them, with plus sign, brackets and dash, so that reducing them
    // to digits is part of the test.
    std::string ddi, phone;
    std::optional<std::string> sent; // none: nothing is sent
    std::string digits;              // the event's "Phone Number"
};

void PrintTo(const Transport& transport, std::ostream* out) {
    *out << transport.name;
}

class InputPhoneTransportTest : public InputPhoneScreenTest,
                                public ::testing::WithParamInterface<Transport> {};

TEST_P(InputPhoneTransportTest, TheCountryCodeAndNumberTravelAsDigits) {
    const auto& c = GetParam();
    auto screen = open();
    ASSERT_TRUE(screen);

    // Calls the view controller directly, past the input field, so that empty country codes and
    // texts without digits reach the sending code, which typing could not produce.
    screen->viewController()->userDidInput(c.ddi, c.phone);

    // With a request, the click is logged when the answer arrives, so the test has to answer
    // before it can look at the event. Without one, the event is there without any answer.
    if (c.sent) {
        EXPECT_EQ(lookups(), std::vector<std::string>{*c.sent});
        EXPECT_TRUE(analytics_.events().empty()) << "logged when the answer arrives";
        client_.answerRequestTo(kLookup, kToCode);
    } else {
        EXPECT_TRUE(lookups().empty());
        EXPECT_EQ(
            face(*std::dynamic_pointer_cast<InputPhoneViewFull>(screen->viewController()->view())
                      ->button()),
            "normal")
            << "the error state";
        time_.advance(1);
        EXPECT_FALSE(driver_.visibleAlert());
    }
    ASSERT_EQ(analytics_.names(), std::vector<std::string>{"Phone Number Screen - Button Clicked"});
    // Text values are logged in upper case, so "marketplace-1" becomes "MARKETPLACE-1". The
    // country code is logged as it was passed in, plus sign included, and the number without it.
    // With nothing sent, Success is FALSE and there is no next screen.
    EXPECT_EQ(lastEventParameters(),
              (std::map<std::string, std::string>{
                  {"Marketplace Id", "String \"MARKETPLACE-1\""},
                  {"Phone Number", "String \"" + c.digits + "\""},
                  {"Country Code", "String \"" + c.ddi + "\""},
                  {"Success", c.sent ? "String \"TRUE\"" : "String \"FALSE\""},
                  {"Next Screen", c.sent ? "String \"ZEMBRIOPAGUE://VALIDATION/CODE\"" : "Absent"},
              }));
}

// 55 is put in front when country code and number come to eleven digits together. "+1" with
// 1198765432 makes 11198765432, eleven digits, sent as 5511198765432; "+1" with 11987654321 makes
// twelve and is sent as it is. No digit at all sends nothing, but the digits of the country code
// alone are enough to send "55".
INSTANTIATE_TEST_SUITE_P(
    Numbers, InputPhoneTransportTest,
    ::testing::Values(Transport{"NoCountryCodeGetsFiftyFive", "", "(11) 98765-4321",
                                "5511987654321", "11987654321"},
                      Transport{"TheCountryCodeComesFirst", "+55", "(11) 98765-4321",
                                "5511987654321", "11987654321"},
                      Transport{"ElevenDigitsInAllGetFiftyFive", "+1", "(11) 9876-5432",
                                "5511198765432", "1198765432"},
                      Transport{"TwelveDigitsInAllGetNone", "+1", "(11) 98765-4321", "111987654321",
                                "11987654321"},
                      Transport{"NoDigitSendsNothing", "+", "(--) -", std::nullopt, ""},
                      Transport{"NoDigitInTheNumberAlone", "+55", "abc", "55", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputPhoneScreenTest, AFailedLookupLogsFailureWithoutAStepAndDigitsOnly) {
    auto screen = open();
    ASSERT_TRUE(screen);
    typeDigits("11987654321");
    client_.replyTo(kLookup, Reply::urlError(URLError::Code::timedOut));

    ASSERT_EQ(analytics_.events().size(), 1u);
    // A copy that is not const, because operator[] needs it. A missing key would give an empty
    // string and so fail the comparison.
    auto parameters = lastEventParameters();
    EXPECT_EQ(parameters["Phone Number"], "String \"11987654321\"");
    EXPECT_EQ(parameters["Country Code"], "String \"+55\"");
    EXPECT_EQ(parameters["Success"], "String \"FALSE\"");
    EXPECT_EQ(parameters["Next Screen"], "Absent");
    EXPECT_EQ(alertMessage(), Localization::errorHttpTimeout());
}

// --- The contact's number ---

TEST_F(InputPhoneScreenTest, TheContactsNumberFillsTheInputAndACompleteOneIsSentAtOnce) {
    struct Case {
        const char* name;
        std::optional<std::string> contact;
        std::string shown;
        std::vector<std::string> sent;
    };
    for (const auto& c : std::vector<Case>{
             {"eleven digits", "11987654321", "(11) 98765-4321", {"5511987654321"}},
             {"with the country code", "+55 (11) 98765-4321", "(11) 98765-4321", {"5511987654321"}},
             {"ten digits", "1198765432", "(11) 98765-432", {}},
             {"three digits", "119", "(11) 9", {}},
             {"eleven digits, no mobile number", "11887654321", "(11) 88765-4321", {}},
             {"no digit", "n/a", "", {}},
             {"no phone", std::nullopt, "", {}},
         }) {
        SCOPED_TRACE(c.name);
        setContactPhone(c.contact);
        // The requests of earlier cases are still in the list, so its length before opening marks
        // where this case's lookups begin.
        const auto before = lookups().size();
        auto screen = open();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->viewController()->customView()->phoneInput()->text(), c.shown);
        // Stored once because both iterators below must come from the same vector; each call to
        // lookups() builds a new one.
        const auto sent = lookups();
        EXPECT_EQ(std::vector<std::string>(sent.begin() + before, sent.end()), c.sent);
    }
}

// --- The roads in ---

TEST_F(InputPhoneScreenTest, TheOnboardingsSignUpOpensThisScreenInSignUpMode) {
    navigator_->navigate(Step(Module::login), nullptr, true);
    time_.advance(NavigationController::kTransitionDuration);
    // The onboarding screen is not replaced by a test screen, so this taps its own button and the
    // step it opens carries the sign-up mode.
    ASSERT_TRUE(driver_.tap(Localization::welcomePrimaryButtonTitle()));
    time_.advance(NavigationController::kTransitionDuration);

    auto screen = top();
    ASSERT_TRUE(screen) << "the real phone screen";
    EXPECT_EQ(navigation_->viewControllers().size(), 2u);
    EXPECT_EQ(screen->viewModel()->arguments()->mode, InputPhoneMode::signUp);
    EXPECT_TRUE(driver_.findText(Localization::signupBody()));
    // Moving from one screen to another inside the flow must not reach the flow's delegate.
    EXPECT_TRUE(delegate_->calls.empty());
}

TEST_F(InputPhoneScreenTest, TheLogoutFallbackShowsThisScreenInSignInModeAsTheOnlyScreen) {
    navigator_->navigate(Step(Module::profile), nullptr, true);
    time_.advance(NavigationController::kTransitionDuration);
    navigator_->navigate(Step(Module::logout), screens_.lastScreen(), true);
    // The logout request goes out with the navigation above and fails here. The flow moves on to
    // the phone step even so, and the stack is replaced, not extended: the profile is gone and one
    // controller is left.
    client_.replyTo("logout", Reply::urlError(URLError::Code::timedOut));
    time_.advance(NavigationController::kTransitionDuration);

    auto screen = top();
    ASSERT_TRUE(screen) << "the real phone screen";
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    EXPECT_EQ(screen->viewModel()->arguments()->mode, InputPhoneMode::signIn);
    EXPECT_TRUE(driver_.findText(Localization::signinBody()));
    EXPECT_TRUE(delegate_->calls.empty());
}

} // namespace
} // namespace tessaline::sheettest
