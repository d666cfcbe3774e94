/*
 * Tests the installment choice by running it in a real flow under virtual time and reading the
 * screen back as strings. The fixture pushes the choice with a given step context and hands back
 * the screen on top. The tests then tap rows, advance the clock and look at the steps that reached
 * the test screens. Pushes and delays finish when time_ is advanced, so a test has to wait them
 * out. Looped cases share one flow and its list of built screens, hence the count taken before
 * each tap.
 */
#include "support/DumpPart.hpp"
#include "support/ScreenTestSupport.hpp"
#include "support/SheetTestSupport.hpp"

#include "screens/pay/InstallmentCell.hpp"
#include "screens/pay/InstallmentsCoordinator.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/style/Palette.hpp"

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
using platform::ui::TableViewCell;
using tessaline::testing::TestScreens;
using testsupport::joined;

// Option 2 is flagged as selected, so the mark is expected on row 1 when the screen opens. The
// three literals join into one JSON array.
constexpr const char* kOptions =
    R"([{"id":1,"text":"1x R$ 60,00","numberOfInstallments":1,"selected":false},)"
    R"({"id":2,"text":"2x R$ 30,00","numberOfInstallments":2,"selected":true},)"
    R"({"id":3,"text":"3x R$ 20,00","numberOfInstallments":3,"selected":false}])";

/// A running flow over the real navigator with the built-in installment choice and test screens
/// for every other screen.
class InstallmentsScreenTest : public SheetTest {
protected:
    void SetUp() override {
        navigator_ = startFlow(delegate_, screentest::paymentInjector(client_.client), sheet_);
        navigation_ = navigator_->navigationCoordinator()->navigationController();
    }

    /// Shows the choice on top of the flow's screens.
    std::shared_ptr<InstallmentsViewController> open(StepContext context) {
        navigator_->navigate(Step(Module::installments, std::nullopt, std::move(context)), nullptr,
                             true);
        time_.advance(NavigationController::kTransitionDuration);
        // back() on an empty stack is undefined, so an empty stack gives null here. A top screen
        // of another type gives null through the cast, and the tests stop on either.
        if (navigation_->viewControllers().empty())
            return nullptr;
        return std::dynamic_pointer_cast<InstallmentsViewController>(
            navigation_->viewControllers().back());
    }
    platform::ui::TableView& table(InstallmentsViewController& screen) {
        return *screen.customView()->tableview();
    }
    /// Each row: its text, its mark and the text's colour.
    std::vector<std::string> rows(InstallmentsViewController& screen) {
        driver_.dump(); // lays the rows out
        std::vector<std::string> shown;
        for (const auto& row : table(screen).visibleCells()) {
            auto* cell = dynamic_cast<InstallmentCell*>(row.get());
            if (!cell) {
                // A foreign cell still takes its place in the list, so later rows keep their index
                // and the comparison fails with a readable text.
                shown.push_back("not an installment row");
                continue;
            }
            const bool checked = cell->accessoryType() == TableViewCell::AccessoryType::checkmark;
            const auto colour = cell->installmentLabel()->textColor();
            // The mark comes before the colour and an unmarked row adds nothing: the chosen option
            // reads "2x R$ 30,00 checked cerise", another "1x R$ 60,00 greyishBrown".
            shown.push_back(cell->installmentLabel()->text() + (checked ? " checked" : "") +
                            (colour == Palette::cerise()         ? " cerise"
                             : colour == Palette::greyishBrown() ? " greyishBrown"
                                                                 : " other colour"));
        }
        return shown;
    }

    tessaline::testing::TemporaryStores stores_;
    screentest::ScriptedClient client_;
    TestScreens screens_{allScreenKindsBut({ScreenKind::installments})};
    std::shared_ptr<FakeSheet> sheet_ = std::make_shared<FakeSheet>(SlideUpScale::reduced);
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    std::shared_ptr<StepNavigator> navigator_;
    std::shared_ptr<NavigationController> navigation_;
    tessaline::testing::UIDriver driver_;
};

TEST_F(InstallmentsScreenTest, ShowsTheTitleOverTheOptionsWithTheServersChoiceMarked) {
    auto screen = open({{"installments", kOptions}});
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->customView()->loadingView()->isHidden());
    // The dump pins the nesting as well as the texts, two spaces per level. The plain View after
    // the third cell is a child of the table, not part of a row.
    EXPECT_EQ(testsupport::dumpPart(driver_.dump(), "InstallmentsView"),
              joined({
                  "InstallmentsView",
                  "  StackView",
                  "    View",
                  "      Label \"" + Localization::installmentListTitle() + "\"",
                  "      TableView",
                  "        InstallmentCell",
                  "          View",
                  "            Label \"1x R$ 60,00\"",
                  "        InstallmentCell [checkmark]",
                  "          View",
                  "            Label \"2x R$ 30,00\"",
                  "        InstallmentCell",
                  "          View",
                  "            Label \"3x R$ 20,00\"",
                  "        View",
              }));
    EXPECT_EQ(rows(*screen),
              (std::vector<std::string>{"1x R$ 60,00 greyishBrown", "2x R$ 30,00 checked cerise",
                                        "3x R$ 20,00 greyishBrown"}));
    EXPECT_EQ(screen->lastSelectedCellIndexPath(), (IndexPath{0, 1}));
    // The check mark takes the cell's tint.
    EXPECT_EQ(table(*screen).cellForRow({0, 1})->tintColor(), Palette::cerise());
}

// Each case checks three moments: the mark moves at once, nothing has opened after 0.29 s, and the
// summary is there after 0.3 s plus the transition. The outgoing context is compared whole, so a
// stray key, such as the incoming options list, fails the case.
TEST_F(InstallmentsScreenTest, ATapMarksItsOptionAtOnceAndOpensTheSummaryWithItLater) {
    struct Case {
        const char* name;
        StepContext context;
        std::size_t row;
        StepContext expected;
    };
    // The step carries the option as the server sent it: the third stays selected:false although
    // it was just chosen. The values are compared as text, so the key order counts too, and here
    // selected comes before numberOfInstallments.
    const std::string third =
        R"({"id":3,"text":"3x R$ 20,00","selected":false,"numberOfInstallments":3})";
    const std::string second =
        R"({"id":2,"text":"2x R$ 30,00","selected":true,"numberOfInstallments":2})";
    // Of the inputs here, "true" gives shouldAnimateback "true", while "yes" and a missing key
    // give "false". cardId is passed on when present and left out otherwise. The installment given
    // on the way in is replaced by the tapped one.
    const std::vector<Case> cases = {
        {"from the summary, with its card",
         {{"installments", kOptions},
          {"animateBackWhenLeaving", "true"},
          {"cardId", "card-9"},
          {"installment", second}},
         2,
         {{"cardId", "card-9"},
          {"installment", third},
          {"shouldAnimateback", "true"},
          {"clearTop", "false"}}},
        {"without a card or a way back",
         {{"installments", kOptions}},
         2,
         {{"installment", third}, {"shouldAnimateback", "false"}, {"clearTop", "false"}}},
        {"the option already chosen",
         {{"installments", kOptions}, {"animateBackWhenLeaving", "yes"}},
         1,
         {{"installment", second}, {"shouldAnimateback", "false"}, {"clearTop", "false"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = open(c.context);
        ASSERT_TRUE(screen);
        const std::size_t builtBefore = screens_.builds().size();
        ASSERT_TRUE(driver_.tapRow(table(*screen), {0, c.row}));

        const std::vector<std::string> expectedRows = {
            std::string("1x R$ 60,00 greyishBrown"),
            c.row == 1 ? "2x R$ 30,00 checked cerise" : "2x R$ 30,00 greyishBrown",
            c.row == 2 ? "3x R$ 20,00 checked cerise" : "3x R$ 20,00 greyishBrown"};
        EXPECT_EQ(rows(*screen), expectedRows);
        // A tap during the delay is refused even on another row, and the marks stay as they are.
        // If it were taken, the shown option and the one handed over could differ.
        EXPECT_FALSE(driver_.tapRow(table(*screen), {0, 0})); // no second choice
        EXPECT_EQ(rows(*screen), expectedRows);

        time_.advance(0.29); // the list hands over 0.3 s after the choice
        EXPECT_EQ(screens_.builds().size(), builtBefore);
        time_.advance(0.01 + NavigationController::kTransitionDuration);
        ASSERT_EQ(screens_.builds().size(), builtBefore + 1);
        const auto& step = screens_.builds().back().step;
        EXPECT_EQ(step.module, Module::finalize);
        EXPECT_EQ(step.endpoint, std::nullopt);
        EXPECT_EQ(step.context, c.expected);
    }
}

// Three ways to be unreadable: no list, text that is not JSON, and an option without selected,
// which shows that this key is required. The screen still opens, with its content visible and no
// rows.
TEST_F(InstallmentsScreenTest, OptionsThatCannotBeReadShowAnEmptyTable) {
    for (const auto& context : std::vector<StepContext>{
             {{"animateBackWhenLeaving", "true"}},
             {{"installments", "nope"}, {"animateBackWhenLeaving", "true"}},
             {{"installments", R"([{"id":1,"text":"1x","numberOfInstallments":1}])"}},
         }) {
        auto screen = open(context);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->viewModel()->arguments(), std::nullopt);
        EXPECT_TRUE(rows(*screen).empty());
        EXPECT_FALSE(screen->customView()->contentView()->isHidden());
    }
}

} // namespace
} // namespace tessaline::sheettest
