/*
 * Drives a profile form from opening to the answer of its request and checks what the user sees,
 * what goes over the network and what is recorded. The fixture stores a login, and open() starts a
 * flow on a fake sheet and keeps the screen and its view for the helpers. Tests then type and tap
 * through a driver, answer requests by path from a scripted client and move a test clock forward
 * to let transitions and delays run. Outcomes are read back from the session's requests, the
 * recorded analytics, the stored login and the list of screens built. open() has to run before
 * anything that uses the view, the screen or the navigation.
 */
#include "analytics/AnalyticsTestSupport.hpp"
#include "support/ScreenReadings.hpp"
#include "support/ScreenTestSupport.hpp"
#include "support/SheetTestSupport.hpp"

#include "foundation/identifiers/Auth.hpp"
#include "screens/profile/ProfileCoordinator.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/style/Margin.hpp"

#include <tessaline/DeviceInfo.hpp>
#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/TestScreens.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/TestHooks.hpp>
#include <tessaline/platform/ui/GestureRecognizer.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>
#include <tessaline/platform/ui/Screen.hpp>

#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::sheettest {
namespace {

using platform::ui::NavigationController;
using screentest::Reply;
using tessaline::testing::TestScreens;
using testsupport::reported;

constexpr const char* kPath = "signup";
constexpr const char* kName = "Jo Silva";
constexpr const char* kEmail = "jo@example.com";
// The eleven bare digits are the form sent in a request; the punctuated form below is what the
// field shows for the same number.
constexpr const char* kCpf = "12345678909";
constexpr const char* kShownCpf = "123.456.789-09";

/// "normal" or the status text, and whether the button is disabled or ignores touches.
std::string face(const Button& button) {
    // The quotes keep a status text apart from the plain word normal. A button showing its loading
    // status gives that text in quotes followed by ", touches off", and both suffixes appear when
    // both conditions hold.
    const auto& status = *button.statusView();
    std::string text = status.isHidden() ? "normal" : "\"" + status.messageLabel()->text() + "\"";
    if (!button.isEnabled())
        text += ", disabled";
    return text + (button.isUserInteractionEnabled() ? "" : ", touches off");
}

/// A running flow over the real navigator and the built-in profile screen, with test screens
/// for every other screen. The screen is wide enough for the terms paragraph on one line.
class ProfileScreenTest : public SheetTest {
protected:
    // The same token goes into the store and into the client's header, so a test can check
    // separately that each of them is kept or dropped.
    void SetUp() override {
        screentest::defaultsStore().write(Auth{"user-1", "tok-0"}, Persistence::authentication,
                                          StorageExpiry::never());
        client_.client->httpClient().add("Auth-Token", "tok-0");
    }
    // The bounds set by WideScreen belong to the shared main screen, so without this reset they
    // would carry over into later tests of the same process.
    ~ProfileScreenTest() override {
        platform::TestHooks::resetScreen();
        Margin::resetForTesting();
    }

    /// Opens the profile for a purchase with the contact, with the sheet at `height`.
    void open(std::optional<Contact> contact,
              std::optional<SlideUpScale> height = SlideUpScale::fullScreen) {
        auto injector = screentest::paymentInjector(client_.client);
        auto purchase = screentest::purchase("user-1");
        // The contact has to be on the purchase before the flow starts, since the form is filled
        // from it when the screen opens.
        purchase.paymentRequest->setContact(std::move(contact));
        injector->registerValue(purchase);
        sheet_->height = height;
        navigator_ = startFlow(delegate_, injector, sheet_);
        navigation_ = navigator_->navigationCoordinator()->navigationController();
        navigator_->navigate(Step(Module::profile), nullptr, true);
        // Lets the transition to the profile finish before the stack is read.
        time_.advance(NavigationController::kTransitionDuration);
        const auto& stack = navigation_->viewControllers();
        // With an empty stack screen_ stays null, so the assertion below fails instead of an
        // element being read that isn't there.
        if (!stack.empty())
            screen_ = std::dynamic_pointer_cast<ProfileViewController>(stack[0]);
        ASSERT_TRUE(screen_);
        view_ = screen_->customView();
    }
    // The tap moves the focus to the field and the driver then types into whatever has it. If the
    // tap fails the helper returns, so the text can't end up in another field.
    void typeInto(const std::shared_ptr<InputView>& input, const std::string& text) {
        ASSERT_TRUE(driver_.tap(*input->textField()));
        ASSERT_TRUE(driver_.type(text));
    }
    // Gives name, email and CPF in that order, as displayed, so a CPF reads with its punctuation.
    std::vector<std::string> texts() const {
        return {*view_->nameInput()->text(), *view_->emailInput()->text(),
                *view_->cpfInput()->text()};
    }
    // Counts the requests since the fixture was built, so tests compare running totals rather than
    // differences.
    std::size_t requests() const { return client_.session->requests().size(); }
    // An index past the last request throws from at(), while a request without a body gives a
    // default Json.
    platform::Json sentBody(std::size_t index) const {
        const auto body = client_.session->requests().at(index).httpBody;
        return body ? platform::Json::parse(*body) : platform::Json();
    }
    // Returns the newest event's parameters as described text, for example String "TRUE" with its
    // type, or Absent for a missing value. The early return is needed because back() on an empty
    // list is undefined, and a failed EXPECT doesn't stop the function.
    std::map<std::string, std::string> lastEvent() const {
        EXPECT_FALSE(analytics_.events().empty());
        if (analytics_.events().empty())
            return {};
        EXPECT_EQ(analytics_.events().back()->name(), "Profile Screen - Button Clicked");
        auto parameters =
            tessaline::testing::describe(analytics_.events().back()->formattedParameters());
        // Left out so that the expected maps hold just the outcome and the next screen.
        parameters.erase("Marketplace Id");
        return parameters;
    }

    /// A screen wider than the footer's text, with the windows made anew at its size.
    struct WideScreen {
        // The bounds come first because the windows made by the reset take their size from them.
        // As the first member of the fixture, this runs before the members below are built.
        WideScreen() {
            platform::ui::Screen::main().setBounds({0, 0, 800, 1000});
            platform::TestHooks::reset(platform::ui::Application::shared());
        }
    } wideScreen_;
    tessaline::testing::TemporaryStores stores_;
    screentest::ScriptedClient client_;
    // Only the profile is real; opening any other kind adds an entry to builds(), which is how
    // tests see where the flow went.
    TestScreens screens_{allScreenKindsBut({ScreenKind::profile})};
    tessaline::testing::RecordedAnalytics analytics_;
    std::shared_ptr<FakeSheet> sheet_ = std::make_shared<FakeSheet>();
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    // This pointer and the three after it are null until open() sets them.
    std::shared_ptr<StepNavigator> navigator_;
    std::shared_ptr<NavigationController> navigation_;
    std::shared_ptr<ProfileViewController> screen_;
    std::shared_ptr<ProfileView> view_;
    tessaline::testing::UIDriver driver_;
};

TEST_F(ProfileScreenTest, WithoutAContactAnEmptyFormOpensAtFullHeightWithTheKeyboardOnTheName) {
    // Starting from the reduced height makes the request for full height visible: the sheet must
    // be asked exactly once.
    open(std::nullopt, SlideUpScale::reduced);
    EXPECT_EQ(sheet_->asked, std::vector<SlideUpScale>{SlideUpScale::fullScreen});
    auto coordinator = std::dynamic_pointer_cast<ProfileCoordinator>(screen_->delegate());
    ASSERT_TRUE(coordinator);
    EXPECT_EQ(coordinator->preferredScale(), PreferredScale::fixed(SlideUpScale::fullScreen));
    EXPECT_FALSE(coordinator->canHaveBackNavigation());
    EXPECT_TRUE(screen_->navigationItem().leftBarButtonItem()) << "the close button";
    EXPECT_TRUE(screen_->navigationItem().rightBarButtonItem()) << "the help button";

    EXPECT_EQ(driver_.firstResponder(), view_->nameInput()->textField());
    EXPECT_EQ(texts(), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(face(*view_->button()), "normal, disabled");
    EXPECT_EQ(requests(), 0u);
}

TEST_F(ProfileScreenTest, TheCpfsLastDigitSendsTheFormAndAnAnswerWithoutTokenClearsTheStoredOne) {
    open(std::nullopt);
    typeInto(view_->nameInput(), kName);
    typeInto(view_->emailInput(), kEmail);
    // Ten of the eleven digits, 1234567890, are typed first to show that an incomplete CPF sends
    // nothing; the final 9 then triggers the request without a tap on the button.
    typeInto(view_->cpfInput(), std::string(kCpf).substr(0, 10));
    EXPECT_EQ(requests(), 0u);
    ASSERT_TRUE(driver_.type("9"));
    ASSERT_EQ(requests(), 1u);
    EXPECT_FALSE(driver_.firstResponder()) << "editing ended";

    const auto sent = client_.session->requests()[0];
    EXPECT_EQ(sent.httpMethod, "POST");
    EXPECT_TRUE(sent.url.path().ends_with(std::string("/") + kPath));
    // Built from the same source as the request, so the expected body holds on whichever device
    // runs the test.
    platform::Json deviceInfo = platform::Json::object();
    for (const auto& [key, value] : DeviceInfo::deviceInfo())
        deviceInfo[key] = value;
    EXPECT_EQ(sentBody(0), platform::Json({{"basicDataStep",
                                            {{"name", kName}, {"email", kEmail}, {"cpf", kCpf}}},
                                           {"deviceInfo", deviceInfo}}));
    EXPECT_EQ(client_.header(0, "Auth-Token"), "tok-0");
    EXPECT_EQ(face(*view_->button()),
              "\"" + Localization::profilePrimaryButtonLoading() + "\", touches off");

    // The payload is empty, so the answer counts as a success that brings no token, and the stored
    // login is removed.
    client_.answerRequestTo(kPath, R"({"next":"zembriopague://device/trust","payload":{}})");
    EXPECT_FALSE(screentest::defaultsStore().get<Auth>(Persistence::authentication));
    EXPECT_EQ(face(*view_->button()),
              "\"" + Localization::profilePrimaryButtonSuccess() + "\", touches off");
    EXPECT_EQ(lastEvent(), (std::map<std::string, std::string>{
                               {"Success", "String \"TRUE\""},
                               {"Next Screen", reported(Step(Module::device, "trust"))},
                           }));
    // The next screen waits half a second after the success: nothing is built at 0.49, and the
    // last 0.01 brings it. Another half second later the button is back to normal.
    time_.advance(0.49);
    EXPECT_TRUE(screens_.builds().empty());
    time_.advance(0.01);
    ASSERT_EQ(screens_.builds().size(), 1u);
    EXPECT_EQ(screens_.builds()[0].kind, ScreenKind::trustDevice);
    time_.advance(0.5);
    EXPECT_EQ(face(*view_->button()), "normal");

    // The header went with the stored token.
    screen_->viewModel()->submit(platform::Json::object(), nullptr);
    ASSERT_EQ(requests(), 2u);
    EXPECT_EQ(client_.header(1, "Auth-Token"), std::nullopt);
}

TEST_F(ProfileScreenTest, AFormFinishedOnTheEmailWaitsForTheButtonOrTheDoneKey) {
    open(std::nullopt);
    // The full CPF goes in first, while name and email are still empty, so its last digit doesn't
    // send. Completing the form on the email only enables the button.
    typeInto(view_->cpfInput(), kCpf);
    typeInto(view_->nameInput(), kName);
    typeInto(view_->emailInput(), kEmail);
    EXPECT_EQ(face(*view_->button()), "normal");
    // The wait rules out a request that is merely delayed.
    time_.advance(1);
    EXPECT_EQ(requests(), 0u);

    ASSERT_TRUE(driver_.pressReturn());
    ASSERT_EQ(requests(), 1u);
    EXPECT_EQ(sentBody(0)["basicDataStep"]["cpf"], kCpf);
    // Neither the done key nor the button sends twice while the form is on its way.
    ASSERT_TRUE(driver_.tap(*view_->emailInput()->textField()));
    // The results of these two calls aren't asserted, since the button ignores touches while
    // loading; the request count is what matters.
    driver_.pressReturn();
    driver_.tap(*view_->button());
    EXPECT_EQ(requests(), 1u);

    // An answer with no next step leaves the user on the form, and after a second the button can
    // send again, which makes two requests in total.
    client_.replyTo(kPath, Reply::body(200, R"({"payload":{}})"));
    time_.advance(1);
    ASSERT_TRUE(driver_.tap(*view_->button()));
    EXPECT_EQ(requests(), 2u);
}

TEST_F(ProfileScreenTest, AContactFillsTheFormAndEnablesTheButtonButSendsNothing) {
    // The contact's CPF is punctuated, yet the body carries bare digits: 123.456.789-09 is sent as
    // 12345678909.
    open(Contact{.name = "Ana Souza", .email = "ana@example.com", .cpf = kShownCpf});
    EXPECT_EQ(texts(), (std::vector<std::string>{"Ana Souza", "ana@example.com", kShownCpf}));
    EXPECT_EQ(face(*view_->button()), "normal");
    time_.advance(1);
    EXPECT_EQ(requests(), 0u);

    ASSERT_TRUE(driver_.tap(*view_->button()));
    ASSERT_EQ(requests(), 1u);
    EXPECT_EQ(sentBody(0)["basicDataStep"],
              platform::Json({{"name", "Ana Souza"}, {"email", "ana@example.com"}, {"cpf", kCpf}}));
}

TEST_F(ProfileScreenTest, AFieldWithoutValueIsLeftOutOfTheRequest) {
    open(Contact{.name = "Ana Souza"});
    EXPECT_EQ(face(*view_->button()), "normal, disabled");
    // The button is disabled with email and CPF missing, so the delegate method is called directly
    // to get a request out. The missing fields must be absent as keys, not sent as empty text.
    screen_->userDidFinishRegistering();
    ASSERT_EQ(requests(), 1u);
    EXPECT_EQ(sentBody(0)["basicDataStep"], platform::Json({{"name", "Ana Souza"}}));
}

TEST_F(ProfileScreenTest, AFailureIsLoggedShownAndLeavesTheFormAsItWas) {
    struct Case {
        const char* name;
        Reply reply;
        std::string alert;
        std::optional<ScreenKind> afterOk;
    };
    // The one that opens another screen goes last.
    const std::vector<Case> cases = {
        {"no payload", Reply::body(200, R"({"next":"zembriopague://device/trust"})"),
         Localization::errorMissingPayload(), std::nullopt},
        {"server error",
         Reply::body(400, R"({"message":{"description":"E-mail em uso"},)"
                          R"("next":"zembriopague://validation/phone"})"),
         "E-mail em uso", ScreenKind::inputPhone},
    };
    // Both cases run on this one screen, so the second relies on the first leaving the form filled
    // and the button enabled.
    open(Contact{.name = kName, .email = kEmail, .cpf = kCpf});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(driver_.tap(*view_->button()));
        client_.replyTo(kPath, c.reply);

        EXPECT_EQ(lastEvent(), (std::map<std::string, std::string>{
                                   {"Success", "String \"FALSE\""},
                                   {"Next Screen", "Absent"},
                               }));
        EXPECT_EQ(face(*view_->button()), "normal");
        EXPECT_EQ(texts(), (std::vector<std::string>{kName, kEmail, kShownCpf}));
        // Unlike a success without a token, a failure keeps the stored login.
        EXPECT_EQ(screentest::defaultsStore().get<Auth>(Persistence::authentication),
                  (Auth{"user-1", "tok-0"}));
        ASSERT_TRUE(driver_.visibleAlert());
        EXPECT_EQ(driver_.visibleAlert()->message(), c.alert);
        ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
        // Allows a second for any delayed step plus the transition, so an empty list of builds
        // really means that no screen opened.
        time_.advance(1 + NavigationController::kTransitionDuration);
        if (c.afterOk) {
            ASSERT_EQ(screens_.builds().size(), 1u);
            EXPECT_EQ(screens_.builds()[0].kind, *c.afterOk);
        } else {
            EXPECT_TRUE(screens_.builds().empty());
        }
    }
}

TEST_F(ProfileScreenTest, ATapOnAPhraseOfTheFooterOpensItsPage) {
    open(std::nullopt);
    // No solver here: the footer's frame is placed by hand, its text on one line.
    const auto footer = view_->termsView();
    footer->setFrame({0, 600, 700, 30});
    // Lets the work caused by the new frame finish before the label is touched.
    time_.runUntilIdle();
    const auto& label = *footer->label();
    // 11 points a line, each unit 5.5 wide: the terms span 81 to 94 units, the privacy policy
    // 97 to 120.
    struct Case {
        const char* name;
        platform::ui::Point point;
        std::optional<std::string> event;
        std::optional<Module> page;
    };
    // Dividing x by 5.5 gives the unit touched: 440 is unit 80, just before the terms; 450 is
    // about 81.8, inside them; 525 is about 95.5, in the gap; 600 is about 109, in the privacy
    // policy. At y 12 the same x is below the 11-point line and must do nothing.
    const std::vector<Case> cases = {
        {"before the terms", {440, 5}, std::nullopt, std::nullopt},
        {"on the terms", {450, 5}, "Terms Button Clicked", Module::terms},
        {"between the two", {525, 5}, std::nullopt, std::nullopt},
        {"below the line", {600, 12}, std::nullopt, std::nullopt},
        {"on the privacy policy", {600, 5}, "Privacy Policy Button Clicked", Module::privacy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counts are taken anew for each case because builds and events pile up over the loop.
        const auto builds = screens_.builds().size();
        const auto events = analytics_.events().size();
        // The touch lands at the point of the label, as the window tells its recogniser.
        auto& tap = *label.gestureRecognizers().at(0);
        // The location is set before the state, because ending the gesture is what makes the
        // handler look up the point. The reset readies the recogniser for the next case.
        tap.setLocation(c.point);
        tap.setState(platform::ui::GestureRecognizer::State::ended);
        tap.reset();
        time_.advance(NavigationController::kTransitionDuration);
        // A case without an event has no page either, so both lists must stay as they were; in the
        // others both are set, which makes reading the page below valid.
        if (!c.event) {
            EXPECT_EQ(screens_.builds().size(), builds);
            EXPECT_EQ(analytics_.events().size(), events);
            continue;
        }
        ASSERT_EQ(analytics_.names().size(), events + 1);
        EXPECT_EQ(analytics_.names().back(), *c.event);
        ASSERT_EQ(screens_.builds().size(), builds + 1);
        EXPECT_EQ(screens_.builds().back().step.module, *c.page);
        // Takes the opened page off the stack so that the next case starts from the profile again.
        navigation_->popViewController(false);
        time_.runUntilIdle();
    }
}

} // namespace
} // namespace tessaline::sheettest
