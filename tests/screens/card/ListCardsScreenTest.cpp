/*
 * Runs the card list inside a flow with the real navigator and checks what it shows for an answer
 * and what it sends on after a tap. open() navigates to the list and leaves it loading, the
 * scripted client then supplies the answer, and marks() reads the rows back as text. Taps end up
 * in two recorders: analytics_ holds the events, screens_ the steps for which other screens were
 * built. The tests advance time by hand to get through transitions and the delay before the list
 * hands over.
 */
#include "analytics/AnalyticsTestSupport.hpp"
#include "support/DumpPart.hpp"
#include "support/ScreenTestSupport.hpp"
#include "support/SheetTestSupport.hpp"

#include "analytics/events/ScreenInteractionEvents.hpp"
#include "screens/card/CardCell.hpp"
#include "screens/card/ListCardsCoordinator.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/style/Margin.hpp"

#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/TestScreens.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/NavigationController.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::sheettest {
namespace {

using platform::ui::IndexPath;
using platform::ui::NavigationController;
using screentest::Reply;
using tessaline::testing::TestScreens;

std::string card(const std::string& id, const std::string& digits) {
    // The id and the digits go into the JSON unescaped, so they must hold no quotes or
    // backslashes. Month 3 and year 2027 are what a row later shows as 03/2027.
    return R"({"id":")" + id + R"(","holderName":"ANA","expMonth":3,"expYear":2027,)" +
           R"("lastFourDigits":")" + digits + R"(","brand":"VISA","type":"CREDIT"})";
}
std::string cards(const std::vector<std::string>& list) {
    // Takes finished JSON objects, so a test can pass in an incomplete card. The comma goes in
    // front of every item but the first, and an empty list gives {"payload":{"cards":[]}}.
    std::string joined;
    for (const auto& one : list)
        joined += (joined.empty() ? "" : ",") + one;
    return R"({"payload":{"cards":[)" + joined + "]}}";
}
const std::string kThreeCards = cards({card("c1", "1111"), card("c2", "2222"), card("c3", "3333")});
constexpr const char* kInstallment =
    R"({"id":4,"text":"3x","selected":true,"numberOfInstallments":3})";

/// A running flow over the real navigator with the built-in card list and test screens for
/// every other screen; every analytics event recorded.
class ListCardsScreenTest : public SheetTest {
protected:
    void SetUp() override {
        navigator_ = startFlow(delegate_, screentest::paymentInjector(client_.client), sheet_);
        navigation_ = navigator_->navigationCoordinator()->navigationController();
    }

    /// Shows the list on top of the flow's screens; it is then loading.
    std::shared_ptr<ListCardsViewController> open(StepContext context) {
        navigator_->navigate(Step(Module::card, "list", std::move(context)), nullptr, true);
        time_.advance(NavigationController::kTransitionDuration);
        // Null when nothing was shown, and also when the screen on top is of another kind, because
        // the cast fails. The tests assert on the result before using it.
        if (navigation_->viewControllers().empty())
            return nullptr;
        return std::dynamic_pointer_cast<ListCardsViewController>(
            navigation_->viewControllers().back());
    }
    std::shared_ptr<ListCardsViewController> openLoaded(StepContext context,
                                                        const std::string& answer = kThreeCards) {
        auto screen = open(std::move(context));
        client_.answerRequestTo("cards", answer);
        return screen;
    }
    platform::ui::TableView& table(ListCardsViewController& screen) {
        return *screen.customView()->tableview();
    }
    /// Each row's last digits and mark.
    std::vector<std::string> marks(ListCardsViewController& screen) {
        driver_.dump(); // lays the rows out
        std::vector<std::string> shown;
        // A row becomes its digits, the name of its mark and a suffix, such as "2222
        // checkboxActived selected". Image and selected state are read separately, so a row whose
        // mark and state disagree shows up in the comparison.
        for (const auto& row : table(screen).visibleCells()) {
            auto* cell = dynamic_cast<CardCell*>(row.get());
            if (!cell) {
                shown.push_back("not a card row");
                continue;
            }
            const auto& image = cell->selectionImage()->image();
            shown.push_back(cell->cardView()->card()->lastFourDigits + " " +
                            (image ? image->name() : "none") +
                            (cell->isCardSelected() ? " selected" : ""));
        }
        return shown;
    }

    tessaline::testing::TemporaryStores stores_;
    screentest::ScriptedClient client_;
    // The list is left out of the test screens and so comes from its built-in builder; that is
    // also why opening it adds nothing to builds().
    TestScreens screens_{allScreenKindsBut({ScreenKind::listCards})};
    tessaline::testing::RecordedAnalytics analytics_;
    std::shared_ptr<FakeSheet> sheet_ = std::make_shared<FakeSheet>(SlideUpScale::fullScreen);
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    std::shared_ptr<StepNavigator> navigator_;
    std::shared_ptr<NavigationController> navigation_;
    tessaline::testing::UIDriver driver_;
};

TEST_F(ListCardsScreenTest, LoadsTheCardsAndMarksTheFirstOneTheStepNames) {
    struct Case {
        const char* name;
        StepContext context;
        std::string answer;
        std::vector<std::string> marks;
        std::optional<IndexPath> lastSelected;
    };
    // Each card has a section of its own, so the second card is section 1, row 0. When two cards
    // share the identifier, the first wins and the other stays unmarked; with no identifier, or
    // one that matches no card, there is no selection at all.
    const std::vector<Case> cases = {
        {"the second of three",
         {{"selectedCard", "c2"}},
         kThreeCards,
         {"1111 checkboxInactive", "2222 checkboxActived selected", "3333 checkboxInactive"},
         IndexPath{1, 0}},
        {"two cards with that identifier",
         {{"selectedCard", "c2"}},
         cards({card("c2", "1111"), card("c2", "2222")}),
         {"1111 checkboxActived selected", "2222 checkboxInactive"},
         IndexPath{0, 0}},
        {"no card named",
         {},
         kThreeCards,
         {"1111 checkboxInactive", "2222 checkboxInactive", "3333 checkboxInactive"},
         std::nullopt},
        {"a card that is not in the list",
         {{"selectedCard", "c9"}},
         kThreeCards,
         {"1111 checkboxInactive", "2222 checkboxInactive", "3333 checkboxInactive"},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = open(c.context);
        ASSERT_TRUE(screen);
        EXPECT_FALSE(screen->customView()->loadingView()->isHidden());
        EXPECT_TRUE(screen->customView()->contentView()->isHidden());
        client_.answerRequestTo("cards", c.answer);
        EXPECT_TRUE(screen->customView()->loadingView()->isHidden());
        EXPECT_EQ(marks(*screen), c.marks);
        EXPECT_EQ(screen->lastSelectedCellIndexPath(), c.lastSelected);
    }
    // The cases run in one flow, so the requests add up: four openings, one request each.
    EXPECT_EQ(client_.session->requests().size(), cases.size());
    EXPECT_EQ(client_.session->requests()[0].httpMethod, "GET");
}

TEST_F(ListCardsScreenTest, EachRowShowsItsMarkBeforeTheCardAndTheCardsAreSpacedByHeaders) {
    auto screen = openLoaded({{"selectedCard", "c1"}}, cards({card("c1", "1111")}));
    ASSERT_TRUE(screen);
    // The first View is the header above the card's section and the last one the footer with the
    // add button. The expiry comes from expMonth 3 and expYear 2027, padded to 03/2027. The mark
    // stands before the brand image.
    EXPECT_EQ(testsupport::dumpPart(driver_.dump(), "TableView"),
              testsupport::joined({
                  "TableView",
                  "  View",
                  "  CardCell",
                  "    View",
                  "      CardView",
                  "        StackView",
                  "          View",
                  "            ImageView [image=checkboxActived]",
                  "          ImageView [image=whiteCartaoBandeiraVisa]",
                  "          StackView",
                  "            Label \"" + Localization::cardViewNumber("1111") + "\"",
                  "            Label \"" + Localization::cardViewExpirationDate("03/2027") + "\"",
                  "          Label \"\"",
                  "  View",
                  "    Button \"" + Localization::listCardsSecondaryButtonTitle() + "\"",
              }));
    // The row takes the tap, not the card view.
    auto cell = std::dynamic_pointer_cast<CardCell>(table(*screen).cellForRow({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->cardView()->isUserInteractionEnabled());
}

TEST_F(ListCardsScreenTest, AnAnswerWithoutReadableCardsShowsTheTitleTheBodyAndOnlyTheAddButton) {
    // Three ways to end with no cards: a list in which one card lacks most of its fields, an
    // answer with no payload, and an empty list. In the first, the complete card c1 is discarded
    // along with the incomplete one.
    for (const std::string& answer : {
             cards({card("c1", "1111"), R"({"id":"c2","holderName":"ANA"})"}),
             std::string(R"({"next":"zembriopague://finalize"})"),
             cards({}),
         }) {
        SCOPED_TRACE(answer);
        auto screen = openLoaded({{"selectedCard", "c1"}}, answer);
        ASSERT_TRUE(screen);
        auto view = screen->customView();
        EXPECT_EQ(table(*screen).numberOfSections(), 0u);
        EXPECT_EQ(view->titleLabel()->text(), Localization::listCardsTitle());
        EXPECT_EQ(view->bodyLabel()->attributedText().string(), Localization::listCardsBody());
        // Lays the view out; the footer's height and the button's position are read from that
        // layout.
        driver_.dump();
        ASSERT_EQ(table(*screen).tableFooterView(), view->footer());
        EXPECT_EQ(view->button()->superview(), view->footer().get());
        // The button's 50 points and the margins around it.
        EXPECT_EQ(view->footer()->frame().height(),
                  Margin::FullScreen::verticalLarge() + 50 + Margin::FullScreen::verticalNormal());
        EXPECT_TRUE(view->button()->isReachableByTouch());
    }
    EXPECT_TRUE(screens_.builds().empty()); // the answer's step is not followed
}

TEST_F(ListCardsScreenTest, AFailedLoadShowsTheErrorStateAndOneAlertWithoutARetry) {
    auto screen = open({});
    ASSERT_TRUE(screen);
    // The alert takes its text from message.description in this body, while the error state below
    // uses the status view's own message.
    client_.replyTo("cards", Reply::body(400, R"({"message":{"description":"Sem cartões"}})"));
    time_.runUntilIdle();

    auto view = screen->customView();
    const auto& status = *view->loadingView()->statusView();
    // The loading view stays on screen after a failure because the error state is a part of it;
    // the content must therefore stay hidden.
    EXPECT_FALSE(view->loadingView()->isHidden());
    EXPECT_FALSE(status.isHidden());
    EXPECT_EQ(status.messageLabel()->text(), status.errorMessage());
    EXPECT_TRUE(view->contentView()->isHidden());
    auto alert = driver_.visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "Sem cartões");
    ASSERT_TRUE(driver_.tapAlertAction("OK"));
    // Leaves a second for a retry or another alert to appear; the single request below shows that
    // nothing was sent again.
    time_.advance(1);
    EXPECT_EQ(driver_.visibleAlert(), nullptr);
    EXPECT_EQ(client_.session->requests().size(), 1u);
}

TEST_F(ListCardsScreenTest, ChoosingACardMovesTheMarkThenReturnsToTheSummaryHalfASecondLater) {
    struct Case {
        const char* name;
        StepContext context;
        StepContext expected;
    };
    // How the expected step comes about: cardId is the chosen card c3, not the c2 that came in;
    // selectedCard is left out; animateBackWhenLeaving turns into shouldAnimateback, "false" when
    // absent; clearTop is "false" in both. The installment passes through unchanged if it is
    // complete, while {"id":4} is dropped without stopping the return.
    const std::vector<Case> cases = {
        {"from the summary, with its option",
         {{"selectedCard", "c2"},
          {"cardId", "c2"},
          {"installment", kInstallment},
          {"animateBackWhenLeaving", "true"}},
         {{"cardId", "c3"},
          {"installment", kInstallment},
          {"shouldAnimateback", "true"},
          {"clearTop", "false"}}},
        {"an option that is no installment",
         {{"selectedCard", "c2"}, {"installment", R"({"id":4})"}},
         {{"cardId", "c3"}, {"shouldAnimateback", "false"}, {"clearTop", "false"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = openLoaded(c.context);
        ASSERT_TRUE(screen);
        // Both recorders keep what earlier cases added, so the checks work with differences.
        const std::size_t builtBefore = screens_.builds().size();
        const std::size_t eventsBefore = analytics_.events().size();
        ASSERT_TRUE(driver_.tapRow(table(*screen), {2, 0}));

        ASSERT_EQ(analytics_.events().size(), eventsBefore + 1);
        auto event = analytics_.last<MyCardsScreenButtonClickedAnalyticsEvent>();
        ASSERT_TRUE(event);
        EXPECT_EQ(event->button, MyCardsButton::cardName);
        EXPECT_EQ(marks(*screen),
                  (std::vector<std::string>{"1111 checkboxInactive", "2222 checkboxInactive",
                                            "3333 checkboxActived selected"}));
        EXPECT_FALSE(driver_.tapRow(table(*screen), {0, 0})); // no second choice
        // The add button is blocked too while the return is pending, so one choice cannot lead to
        // two steps.
        EXPECT_FALSE(driver_.tap(*screen->customView()->button()));

        time_.advance(0.49); // the list hands over 0.5 s after the choice
        EXPECT_EQ(screens_.builds().size(), builtBefore);
        // Reaches 0.50 s, when the list hands over, then covers the transition. Together with the
        // check at 0.49 s this pins the delay from both sides.
        time_.advance(0.01 + NavigationController::kTransitionDuration);
        ASSERT_EQ(screens_.builds().size(), builtBefore + 1);
        const auto& step = screens_.builds().back().step;
        EXPECT_EQ(step.module, Module::finalize);
        EXPECT_EQ(step.endpoint, std::nullopt);
        EXPECT_EQ(step.context, c.expected);
        EXPECT_EQ(analytics_.events().size(), eventsBefore + 1);
    }
}

TEST_F(ListCardsScreenTest, TheAddButtonOpensTheAddCardStepWithTheListsKeys) {
    // The values of from and insertion differ here from those expected below, which shows that the
    // list replaces them with cardsList and true. The other three keys pass through as they are.
    auto screen = openLoaded({{"selectedCard", "c2"},
                              {"cardId", "c2"},
                              {"animateBackWhenLeaving", "true"},
                              {"from", "finalize"},
                              {"insertion", "false"}});
    ASSERT_TRUE(screen);
    driver_.dump();
    ASSERT_TRUE(driver_.tap(*screen->customView()->button()));

    auto event = analytics_.last<MyCardsScreenButtonClickedAnalyticsEvent>();
    ASSERT_TRUE(event);
    EXPECT_EQ(event->button, MyCardsButton::addAnotherCard);
    time_.advance(NavigationController::kTransitionDuration);
    // The list itself is not a test screen, so the add-card screen is the first and only build.
    ASSERT_EQ(screens_.builds().size(), 1u);
    const auto& step = screens_.builds()[0].step;
    EXPECT_EQ(step.module, Module::card);
    EXPECT_EQ(step.endpoint, "add");
    EXPECT_EQ(step.context, (StepContext{{"selectedCard", "c2"},
                                         {"cardId", "c2"},
                                         {"animateBackWhenLeaving", "true"},
                                         {"from", "cardsList"},
                                         {"insertion", "true"}}));
}

} // namespace
} // namespace tessaline::sheettest
