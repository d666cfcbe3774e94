/*
 * Drives the add-card screen from its opening to the server's answer and checks what the buyer
 * sees, what is posted, what is logged and where the flow goes next. A test opens the screen,
 * fills the four inputs, sends, and has the scripted client answer; a request stays under way
 * until that answer. Time moves only when a test advances it, so transitions and alerts need their
 * duration to pass before they are checked. Requests, events, log lines and later screens are
 * recorded in the fixture's members, and the parameterised tests add tables of cases on top of the
 * same fixture.
 */
#include "analytics/AnalyticsTestSupport.hpp"
#include "support/ScreenReadings.hpp"
#include "support/ScreenTestSupport.hpp"
#include "support/SheetTestSupport.hpp"

#include "analytics/events/ScreenInteractionEvents.hpp"
#include "foundation/logger/Log.hpp"
#include "screens/card/AddCardCoordinator.hpp"
#include "ui/generated/Localization.hpp"

#include <tessaline/ZembrioPayLogger.hpp>
#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/TestScreens.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/net/URLError.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>
#include <tessaline/platform/ui/PresentationController.hpp>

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
using testsupport::RecordedLog;
using testsupport::stepText;

// Names the request to answer when a test scripts a reply; the posted URL's path ends with it.
constexpr const char* kPath = "cards";
// Digits that appear nowhere else in a test, so that finding them anywhere is a leak.
constexpr const char* kNumber = "4111111111111111";
constexpr const char* kCvv = "9173";

/// What the buyer types into the four inputs.
struct Form {
    std::string number = kNumber;
    std::string holder = "Ana Souza";
    // Month and year typed without a separator: "1227" is month 12 of year 27.
    std::string expiry = "1227";
    std::string cvv = kCvv;
};

/// A running flow over the real navigator and the built-in add-card screen, with test screens
/// for every other screen, every analytics event and every log line recorded. The sheet starts
/// reduced.
class AddCardScreenTest : public SheetTest {
protected:
    void SetUp() override {
        navigator_ = startFlow(delegate_, screentest::paymentInjector(client_.client), sheet_);
        // Taken from the navigator, so the flow has to be started first.
        navigation_ = navigator_->navigationCoordinator()->navigationController();
        // Replaces the shared logger's destinations and lets debug lines through, so that the
        // search for card data covers those lines too.
        ZembrioPayLogger::shared().setDestinations({log_});
        ZembrioPayLogger::shared().setCurrentLevel(ZembrioPayLogger::Level::debug);
    }
    // The logger is shared by the whole process; left alone, it would keep this test's destination
    // and level for the tests that follow.
    void TearDown() override { resetLoggerForTesting(); }

    /// Shows an add-card step as the flow's first screen.
    std::shared_ptr<AddCardViewController> open(StepContext context = kFromSummary) {
        // The default context is the one a buyer coming from the summary brings; a test passes its
        // own when the origin or the wording matters.
        navigator_->navigate(Step(Module::card, "add", std::move(context)), nullptr, true);
        time_.advance(NavigationController::kTransitionDuration);
        const auto& stack = navigation_->viewControllers();
        // Null when the stack is empty or its top is some other screen, which is why the tests
        // assert the result before using it.
        return stack.empty() ? nullptr
                             : std::dynamic_pointer_cast<AddCardViewController>(stack.back());
    }
    /// Types each input in turn, tapping it first.
    void fill(AddCardViewController& screen, const Form& form = {}) {
        auto view = screen.customView();
        // The security code comes last and so keeps the focus after fill(); the test of the done
        // key presses return right away and depends on this order.
        const std::vector<std::pair<InputViewPtr, std::string>> entries{
            {view->cardNumberInput(), form.number},
            {view->cardNameInput(), form.holder},
            {view->cardExpirationDateInput(), form.expiry},
            {view->cardCvvInput(), form.cvv}};
        for (const auto& [input, text] : entries) {
            ASSERT_TRUE(driver_.tap(*input->textField()));
            ASSERT_TRUE(driver_.type(text));
        }
    }
    void send(AddCardViewController& screen) {
        ASSERT_TRUE(driver_.tap(*screen.customView()->button()));
    }
    /// The button's face: "idle", or its status text and whether it takes touches.
    static std::string face(AddCardViewController& screen) {
        // An idle face with touches off is told apart from a plain "idle", so comparing with
        // "idle" also proves that the button can be tapped again.
        const auto& button = *screen.customView()->button();
        if (button.statusView()->isHidden())
            return button.isUserInteractionEnabled() ? "idle" : "idle, touches off";
        return "\"" + button.statusView()->messageLabel()->text() + "\"" +
               (button.isUserInteractionEnabled() ? "" : ", touches off");
    }
    static std::vector<std::string> texts(AddCardViewController& screen) {
        auto view = screen.customView();
        // Same order as in fill(), so two readings can be compared as a whole to see that no input
        // changed.
        return {view->cardNumberInput()->textField()->text(),
                view->cardNameInput()->textField()->text(),
                view->cardExpirationDateInput()->textField()->text(),
                view->cardCvvInput()->textField()->text()};
    }
    /// Lets the alert come up, then closes it with its OK.
    void dismissAlert() {
        // The alert's action can be tapped once it is up, and the second wait lets it leave, so
        // that an alert seen later is a new one.
        time_.advance(platform::ui::kModalTransitionDuration);
        ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
        time_.advance(platform::ui::kModalTransitionDuration);
    }
    std::size_t requests() const { return client_.session->requests().size(); }
    platform::Json sentBody(std::size_t index) const {
        // An index past the last request throws; a request without a body gives a null value,
        // which differs from any expected object.
        const auto body = client_.session->requests().at(index).httpBody;
        return body ? platform::Json::parse(*body) : platform::Json();
    }
    std::optional<std::string> alertMessage() const {
        // Empty without a visible alert, so one comparison with a text checks both that an alert
        // shows and what it says.
        auto alert = driver_.visibleAlert();
        return alert ? alert->message() : std::nullopt;
    }
    /// The answers' events as "success next-step-text".
    std::vector<std::string> events() const {
        std::vector<std::string> found;
        for (const auto& event : analytics_.events())
            if (auto card =
                    std::dynamic_pointer_cast<const CardScreenButtonClickedAnalyticsEvent>(event))
                found.push_back(std::string(card->success ? "true " : "false ") +
                                (card->next ? stepText(*card->next) : "none"));
        return found;
    }

    // Static because it serves as the default argument of open(), where a non-static member could
    // not be used.
    static inline const StepContext kFromSummary{
        {"insertion", "true"}, {"from", "finalize"}, {"animateBackWhenLeaving", "true"}};

    tessaline::testing::TemporaryStores stores_;
    screentest::ScriptedClient client_;
    // Only the add-card screen is real, so builds() lists just the screens the flow goes on to.
    TestScreens screens_{allScreenKindsBut({ScreenKind::addCard})};
    tessaline::testing::RecordedAnalytics analytics_;
    std::shared_ptr<RecordedLog> log_ = std::make_shared<RecordedLog>();
    // Starts reduced so that growing to full screen appears as a request to the sheet.
    std::shared_ptr<FakeSheet> sheet_ = std::make_shared<FakeSheet>(SlideUpScale::reduced);
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    std::shared_ptr<StepNavigator> navigator_;
    std::shared_ptr<NavigationController> navigation_;
    tessaline::testing::UIDriver driver_;
};

// --- The screen ---

struct Opening {
    const char* name;
    StepContext context;
    // Follows "insertion": only a readable "false" gives the wording for one more card.
    bool addingAnother; // the wording for one more card, else the one for a needed card
    bool back;
};

void PrintTo(const Opening& opening, std::ostream* out) {
    *out << opening.name;
}

// Adds the case to the shared fixture in a class of its own, so the plain tests on
// AddCardScreenTest run without a parameter.
class AddCardOpeningTest : public AddCardScreenTest,
                           public ::testing::WithParamInterface<Opening> {};

TEST_P(AddCardOpeningTest, InsertionChoosesTheWordingAndTheOriginTheWayBack) {
    const auto& c = GetParam();
    auto screen = open(c.context);
    ASSERT_TRUE(screen);
    // The screen's delegate is the coordinator, which decides on the way back and the sheet's
    // height; the texts are read from the view.
    auto coordinator = std::dynamic_pointer_cast<AddCardCoordinator>(screen->delegate());
    ASSERT_TRUE(coordinator);

    EXPECT_EQ(coordinator->canHaveBackNavigation(), c.back);
    // The same for every case: neither the origin nor the wording changes the height.
    EXPECT_EQ(coordinator->preferredScale(), PreferredScale::fixed(SlideUpScale::fullScreen));
    const auto view = screen->customView();
    EXPECT_EQ(view->titleLabel()->text(), c.addingAnother ? Localization::addCardTitle()
                                                          : Localization::insertionAddCardTitle());
    EXPECT_EQ(view->bodyLabel()->attributedText().string(),
              c.addingAnother ? Localization::addCardBody() : Localization::insertionAddCardBody());
}

// With a readable "insertion", the way back needs one of two known origins, compared by exact
// case: "finalize" has it, while "Finalize", an empty text or no origin has not. Where "insertion"
// is missing or unreadable, as with "yes", the wording falls back to that of a needed card and the
// way back stays, even with the origin "x".
INSTANTIATE_TEST_SUITE_P(
    Openings, AddCardOpeningTest,
    ::testing::Values(
        Opening{"FromTheCardList", {{"insertion", "false"}, {"from", "cardsList"}}, true, true},
        Opening{"FromTheSummary", {{"insertion", "true"}, {"from", "finalize"}}, false, true},
        Opening{"WithoutOrigin", {{"insertion", "false"}}, true, false},
        Opening{"WithAnEmptyOrigin", {{"insertion", "true"}, {"from", ""}}, false, false},
        Opening{"WithAnUnknownOrigin", {{"insertion", "true"}, {"from", "Finalize"}}, false, false},
        Opening{"WithAnUnreadableInsertion", {{"insertion", "yes"}, {"from", "x"}}, false, true},
        Opening{"WithoutArguments", {}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddCardScreenTest, TheSheetGrowsToFullScreenAndThenTheKeyboardOpensOnTheCardNumber) {
    auto screen = open();
    ASSERT_TRUE(screen);
    // Comparing the whole list also proves that the sheet was asked once and for no height in
    // between.
    EXPECT_EQ(sheet_->asked, std::vector<SlideUpScale>{SlideUpScale::fullScreen});
    EXPECT_EQ(driver_.firstResponder(), screen->customView()->cardNumberInput()->textField());
}

// --- The request ---

struct Sent {
    const char* name;
    Form form;
    // Compared as parsed JSON: the order of keys does not matter, but the type of a value does, so
    // 12 and "12" differ.
    platform::Json body;
};

class AddCardRequestTest : public AddCardScreenTest, public ::testing::WithParamInterface<Sent> {};

void PrintTo(const Sent& sent, std::ostream* out) {
    *out << sent.name;
}

TEST_P(AddCardRequestTest, TheCardIsPostedAsDigitsTheNameAsTypedAndTheExpiryAsIntegers) {
    auto screen = open();
    ASSERT_TRUE(screen);
    fill(*screen, GetParam().form);
    send(*screen);

    // Asserted first because the next line takes the first request without a check of its own.
    ASSERT_EQ(requests(), 1u);
    const auto sent = client_.session->requests()[0];
    EXPECT_EQ(sent.httpMethod, "POST");
    // Only the end of the path is compared, which leaves the server's address out of the test.
    EXPECT_TRUE(sent.url.path().ends_with("/cards"));
    EXPECT_EQ(sentBody(0), GetParam().body);
    // No answer has been scripted yet, so this is the button's face while the request is under
    // way.
    EXPECT_EQ(face(*screen),
              "\"" + Localization::addCardPrimaryButtonLoading() + "\", touches off");
}

// The second case holds the edges: "0531" becomes month 5 and year 31, losing the leading zero and
// gaining no century, while the security code "0042" stays a text and keeps its zeros. The name
// keeps its double space, small letters and accent.
INSTANTIATE_TEST_SUITE_P(Forms, AddCardRequestTest,
                         ::testing::Values(Sent{"December27",
                                                {kNumber, "Ana Souza", "1227", "123"},
                                                {{"number", kNumber},
                                                 {"holderName", "Ana Souza"},
                                                 {"expMonth", 12},
                                                 {"expYear", 27},
                                                 {"cvv", "123"}}},
                                           Sent{"May31",
                                                {"5555555555554444", "jo  é", "0531", "0042"},
                                                {{"number", "5555555555554444"},
                                                 {"holderName", "jo  é"},
                                                 {"expMonth", 5},
                                                 {"expYear", 31},
                                                 {"cvv", "0042"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddCardScreenTest, AFormThatCannotBeReadSendsNothingNotEvenTheEarlierCard) {
    auto screen = open();
    ASSERT_TRUE(screen);
    // A complete card is sent and fails first, so that there is an earlier card which the next
    // attempt could wrongly send again.
    fill(*screen);
    send(*screen);
    client_.replyTo(kPath, Reply::urlError(URLError::Code::timedOut));
    dismissAlert();
    ASSERT_EQ(requests(), 1u);

    screen->customView()->cardNumberInput()->clearAll();
    // Called directly instead of through the button or the keyboard, so what is tested is the
    // reading of the form itself.
    screen->userDidFinishAddingCard();
    time_.advance(platform::ui::kModalTransitionDuration);

    // Still the count from the first attempt: neither the emptied form nor the earlier card was
    // posted.
    EXPECT_EQ(requests(), 1u);
    EXPECT_EQ(alertMessage(), Localization::errorMissingParameter());
    EXPECT_EQ(face(*screen), "idle");
    // The second entry comes from the unreadable form, which counts as a failure although no
    // request was made.
    EXPECT_EQ(events(), (std::vector<std::string>{"false none", "false none"}));
}

// --- The answer ---

struct Answer {
    const char* name;
    std::string body;
    std::optional<StepContext> opened; // the next screen's context; none: the screen stays
};

void PrintTo(const Answer& answer, std::ostream* out) {
    *out << answer.name;
}

class AddCardAnswerTest : public AddCardScreenTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(AddCardAnswerTest, ASuccessLogsItsEventAndTakesTheAddCardStepsContextToTheNextStep) {
    const auto& c = GetParam();
    // Holds two keys that clash with the answer or with what is worked out on leaving, "cardId"
    // and "shouldAnimateback", to show which value wins.
    auto screen = open({{"insertion", "true"},
                        {"from", "finalize"},
                        {"animateBackWhenLeaving", "true"},
                        {"cardId", "c-old"},
                        {"shouldAnimateback", "false"}});
    ASSERT_TRUE(screen);
    fill(*screen);
    send(*screen);
    client_.answerRequestTo(kPath, c.body);
    time_.advance(NavigationController::kTransitionDuration);

    EXPECT_EQ(face(*screen), "idle");
    EXPECT_FALSE(driver_.visibleAlert());
    // The expected event is built from the answer's own text, before the add-card step's context
    // is merged in; without "next" it is "none".
    const auto parsed = platform::Json::parse(c.body);
    const auto next = parsed.contains("next")
                          ? stepText(*Step::fromText(parsed["next"].get<std::string>()))
                          : "none";
    EXPECT_EQ(events(), std::vector<std::string>{"true " + next}) << "the answer's own step";
    // Without a next step the success is still logged, but no screen is built and the add-card
    // screen stays on top.
    if (!c.opened) {
        EXPECT_TRUE(screens_.builds().empty());
        EXPECT_EQ(navigation_->viewControllers().back(), screen);
        return;
    }
    ASSERT_EQ(screens_.builds().size(), 1u);
    EXPECT_EQ(screens_.builds()[0].kind, ScreenKind::finalize);
    EXPECT_EQ(screens_.builds()[0].step.context, *c.opened);
}

// What is left of the add-card step's context after a success. "cardId" stays "c-old" although the
// answer's link says "c-new", "shouldAnimateback" turns from "false" to "true" because
// "animateBackWhenLeaving" is "true", and "clearTop" is "false" even where the link asks for
// "true".
const StepContext kCarried{
    {"insertion", "true"}, {"from", "finalize"},          {"animateBackWhenLeaving", "true"},
    {"cardId", "c-old"},   {"shouldAnimateback", "true"}, {"clearTop", "false"}};

// Adds the one key that the link alone supplies: keys of the answer with no rival are kept. The
// context is taken by value, so kCarried itself does not change.
StepContext withServerKeys(StepContext context) {
    context.emplace("extra", "1");
    return context;
}

// The first two cases expect the same context: a payload that does not read neither stops the flow
// nor changes what is carried on.
INSTANTIATE_TEST_SUITE_P(
    Answers, AddCardAnswerTest,
    ::testing::Values(
        Answer{"ToTheSummary",
               R"({"next":"zembriopague://finalize?cardId=c-new&extra=1&clearTop=true",)"
               R"("payload":{"cardId":"c-new"}})",
               withServerKeys(kCarried)},
        Answer{"WithAPayloadThatDoesNotRead",
               R"({"next":"zembriopague://finalize?extra=1","payload":{"card":1}})",
               withServerKeys(kCarried)},
        Answer{"WithoutANextStep", R"({"payload":{"cardId":"c-new"}})", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddCardScreenTest, WithoutAnimateBackTheNextStepIsNotShownBackwards) {
    auto screen = open({{"insertion", "false"}, {"from", "cardsList"}});
    ASSERT_TRUE(screen);
    fill(*screen);
    send(*screen);
    // The link asks for a backward animation, but the opening context has no
    // "animateBackWhenLeaving", so the value that reaches the card list is "false".
    client_.answerRequestTo(kPath, R"({"next":"zembriopague://card/list?shouldAnimateback=true"})");
    time_.advance(NavigationController::kTransitionDuration);

    ASSERT_EQ(screens_.builds().size(), 1u);
    EXPECT_EQ(screens_.builds()[0].kind, ScreenKind::listCards);
    EXPECT_EQ(screens_.builds()[0].step.context, (StepContext{{"insertion", "false"},
                                                              {"from", "cardsList"},
                                                              {"shouldAnimateback", "false"},
                                                              {"clearTop", "false"}}));
}

// Used in a loop within one test, not as a parameter, so that the same filled form lives through
// one failure after another.
struct Failure {
    const char* name;
    Reply reply;
    std::string alert;
};

TEST_F(AddCardScreenTest, EveryFailureLogsItsEventShowsOneAlertAndKeepsTheFormForAnotherTry) {
    auto screen = open();
    ASSERT_TRUE(screen);
    fill(*screen);
    // Read once before the first failure; each later reading is compared with it, so a change made
    // by an earlier round would show too.
    const auto typed = texts(*screen);
    // A timeout gets the app's own localized text, while a description sent by the server is shown
    // word for word.
    const std::vector<Failure> failures{
        {"Timeout", Reply::urlError(URLError::Code::timedOut), Localization::errorHttpTimeout()},
        {"ServerError", Reply::body(400, R"({"message":{"description":"Cartão recusado"}})"),
         "Cartão recusado"},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        // Requests add up over the rounds, so each round compares with its own starting count.
        const auto before = requests();
        send(*screen);
        ASSERT_EQ(requests(), before + 1);
        client_.replyTo(kPath, c.reply);
        time_.advance(platform::ui::kModalTransitionDuration);

        EXPECT_EQ(face(*screen), "idle");
        EXPECT_EQ(alertMessage(), c.alert);
        EXPECT_EQ(texts(*screen), typed);
        EXPECT_EQ(events().back(), "false none");
        ASSERT_TRUE(driver_.tapAlertAction(Localization::ok()));
        time_.advance(platform::ui::kModalTransitionDuration);
        // A second alert waiting behind the first would be visible by now.
        EXPECT_FALSE(driver_.visibleAlert()) << "one alert";
    }
    // One event for each failure in the list; a new entry there changes this number.
    EXPECT_EQ(events().size(), 2u);
    EXPECT_TRUE(screens_.builds().empty());
}

TEST_F(AddCardScreenTest, TheDoneKeySendsNothingMoreWhileTheCardIsBeingSent) {
    auto screen = open();
    ASSERT_TRUE(screen);
    fill(*screen);
    // fill() leaves the focus in the security code input, so return acts on the last field and
    // sends the form.
    ASSERT_TRUE(driver_.pressReturn());
    ASSERT_EQ(requests(), 1u);

    // Gives the field the focus again, so that the key press has a target while the request is
    // unanswered.
    ASSERT_TRUE(driver_.tap(*screen->customView()->cardCvvInput()->textField()));
    driver_.pressReturn();
    EXPECT_EQ(requests(), 1u);

    // A failure keeps the buyer on the screen, so the same key can be tried again once the alert
    // is closed.
    client_.replyTo(kPath, Reply::urlError(URLError::Code::timedOut));
    dismissAlert();
    ASSERT_TRUE(driver_.tap(*screen->customView()->cardCvvInput()->textField()));
    driver_.pressReturn();
    EXPECT_EQ(requests(), 2u) << "the done key works again after the answer";
}

TEST_F(AddCardScreenTest, TheCardNumberAndSecurityCodeAppearInNoLogLineEventOrStep) {
    auto screen = open();
    ASSERT_TRUE(screen);
    fill(*screen);
    send(*screen);
    // A failure and then a success, so the search below covers the log lines, events and steps of
    // both outcomes.
    client_.replyTo(kPath, Reply::urlError(URLError::Code::timedOut));
    dismissAlert();
    send(*screen);
    client_.answerRequestTo(kPath,
                            R"({"next":"zembriopague://finalize","payload":{"cardId":"c"}})");
    time_.advance(NavigationController::kTransitionDuration);
    // Guards the searches that follow: they would pass without meaning if the code had not been
    // typed and posted.
    ASSERT_EQ(sentBody(1)["cvv"], kCvv) << "the code was typed and sent";
    ASSERT_EQ(screens_.builds().size(), 1u);

    for (const auto& line : log_->lines) {
        EXPECT_EQ(line.find(kNumber), std::string::npos) << line;
        // Looks for the key's name and not for the digits, so a request body written to the log is
        // caught by its "cvv" key. Any log line with that word in small letters fails here.
        EXPECT_EQ(line.find("cvv"), std::string::npos) << line;
    }
    // The parameters are flattened to pairs of key and text, and each value is searched for both
    // secrets.
    for (const auto& event : analytics_.events())
        for (const auto& [key, value] : tessaline::testing::describe(event->formattedParameters()))
            for (const char* secret : {kNumber, kCvv})
                EXPECT_EQ(value.find(secret), std::string::npos) << event->name() << " " << key;
    // Both steps are searched because the first one's context is carried into the next: a secret
    // put there would travel on with the flow.
    for (const auto& step : {screen->viewModel()->step(), screens_.builds()[0].step})
        for (const char* secret : {kNumber, kCvv})
            EXPECT_EQ(stepText(step).find(secret), std::string::npos) << stepText(step);
}

} // namespace
} // namespace tessaline::sheettest
