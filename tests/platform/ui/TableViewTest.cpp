/*
 * Follows a table view from its data source to the screen: how it places headers, rows and the
 * footer, recycles cells while scrolling and turns taps into selections. Rows serves as both data
 * source and delegate and records the cells it hands out and the selections it hears of, and the
 * tests hold these records against what the table itself reports. Tests that change the offset,
 * the row height or the data call layoutIfNeeded before they read cells or frames, so that the
 * change has been worked in.
 */
#include "../../support/DumpPart.hpp"
#include "UITestSupport.hpp"

#include <tessaline/platform/ui/Button.hpp>
#include <tessaline/platform/ui/Label.hpp>
#include <tessaline/platform/ui/TableView.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <gtest/gtest-spi.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tessaline::platform::ui;
using tessaline::testing::UIDriver;

/// A row that shows its place as text and counts its reuses.
class TextCell : public TableViewCell {
public:
    explicit TextCell(std::string reuseIdentifier)
        : TableViewCell(std::move(reuseIdentifier)), label(Label::create()) {
        // Attached once per cell, so a reused cell keeps its label and only the text changes.
        contentView()->addSubview(label);
    }
    // Nothing needs resetting here, because cellForRow overwrites the text each time it hands a
    // cell out.
    void prepareForReuse() override { ++reuses; }

    std::shared_ptr<Label> label;
    int reuses = 0;
};

/// Sections of the given sizes, each row a TextCell reading "section.row"; optional headers;
/// every selection noted.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Rows(std::vector<std::size_t> sections) : sections(std::move(sections)) {}

    std::size_t numberOfSections(TableView& /*table*/) override { return sections.size(); }
    std::size_t numberOfRows(TableView& /*table*/, std::size_t section) override {
        return sections[section];
    }
    // New and recycled cells both come from the dequeue call, which relies on show having
    // registered TextCell under "text".
    TableViewCellPtr cellForRow(TableView& table, IndexPath at) override {
        auto cell = std::dynamic_pointer_cast<TextCell>(table.dequeueReusableCell("text"));
        cell->label->setText(std::to_string(at.section) + "." + std::to_string(at.row));
        // Recorded at the first hand-out only, so the entry still names the original row after a
        // reuse, and the size of the map tells how many different cells were handed out.
        if (!madeCell.contains(cell.get()))
            madeCell[cell.get()] = at;
        return cell;
    }
    // Section 0 gets 8 and section 1 gets 9. The unequal heights make a header measured for the
    // wrong section show up in the positions of the rows below it.
    std::optional<double> heightForHeader(TableView& /*table*/, std::size_t section) override {
        return headers ? std::optional(8.0 + double(section)) : std::nullopt;
    }
    ViewPtr viewForHeader(TableView& /*table*/, std::size_t section) override {
        if (!headers)
            return nullptr;
        auto header = Label::create();
        header->setText("Seção " + std::to_string(section));
        return header;
    }
    // Repeats are kept, so a second tap on the same row can be told from a single one.
    void didSelectRow(TableView& /*table*/, IndexPath at) override { selections.push_back(at); }

    std::vector<std::size_t> sections;
    bool headers = false;
    std::vector<IndexPath> selections;
    /// Each cell ever handed out, with the row it was first made for.
    std::map<const TableViewCell*, IndexPath> madeCell;
};

class TableViewTest : public uitest::UITest {
protected:
    /// A table of the given sections on screen, rows 50 high; no height shows every row.
    std::shared_ptr<TableView> show(std::vector<std::size_t> sections, bool headers = false,
                                    double height = 0) {
        // Each call makes a new source, so the records start empty for every table, even when one
        // test shows several.
        rows_ = std::make_shared<Rows>(std::move(sections));
        rows_->headers = headers;
        auto table = TableView::create({0, 0, 320, height});
        // Registered before the table gets its data source, because cellForRow dequeues by this
        // identifier.
        table->registerCell<TextCell>("text");
        table->setRowHeight(50);
        table->setDataSource(rows_);
        table->setDelegate(rows_);
        auto screen = ViewController::create();
        screen->view()->addSubview(table);
        Application::shared().setRootViewController(screen);
        return table;
    }
    // Cuts the table's part out of the whole dump, so the expected text does not depend on the
    // views around it.
    std::string tableDump() const {
        return tessaline::testsupport::dumpPart(driver_.dump(), "TableView");
    }

    std::shared_ptr<Rows> rows_;
    UIDriver driver_;
};

TEST_F(TableViewTest, ShowsEachSectionsHeaderAndRowsInReadingOrderThenTheFooter) {
    auto table = show({2, 1}, /*headers=*/true);
    auto footer = Label::create();
    footer->setText("Rodapé");
    footer->setFrame({0, 0, 0, 30});
    table->setTableFooterView(footer);

    EXPECT_EQ(tableDump(), "TableView\n"
                           "  Label \"Seção 0\"\n"
                           "  TextCell\n"
                           "    View\n"
                           "      Label \"0.0\"\n"
                           "  TextCell\n"
                           "    View\n"
                           "      Label \"0.1\"\n"
                           "  Label \"Seção 1\"\n"
                           "  TextCell\n"
                           "    View\n"
                           "      Label \"1.0\"\n"
                           "  Label \"Rodapé\"\n");
    // Headers take the delegate's heights, rows the table's, the footer its own.
    EXPECT_EQ(table->cellForRow({0, 1})->frame(), (Rect{0, 58, 320, 50}));
    // Section 0 takes 8 + 2 * 50 = 108 and the second header adds 9, so this row starts at 117.
    EXPECT_EQ(table->cellForRow({1, 0})->frame(), (Rect{0, 117, 320, 50}));
    EXPECT_EQ(table->cellForRow({1, 0})->contentView()->frame(), (Rect{0, 0, 320, 50}));
    // The footer keeps only its height of 30: it moves below the last row, to 117 + 50 = 167, and
    // widens from 0 to 320. The content then ends at 167 + 30 = 197.
    EXPECT_EQ(footer->frame(), (Rect{0, 167, 320, 30}));
    EXPECT_EQ(table->contentSize(), (Size{320, 197}));
}

TEST_F(TableViewTest, AnAutomaticRowIsAsHighAsTheEstimate) {
    auto table = show({2});
    table->setRowHeight(TableView::automaticDimension);
    table->layoutIfNeeded();
    // Row 1 starts where row 0 ends, so its top equals one row height, which is 44 as long as no
    // estimate has been set.
    EXPECT_EQ(table->cellForRow({0, 1})->frame().minY(), 44);
    table->setEstimatedRowHeight(70);
    // The rows were already laid out with the old estimate, so this also shows that a new one
    // replaces the earlier positions.
    table->layoutIfNeeded();
    EXPECT_EQ(table->cellForRow({0, 1})->frame().minY(), 70);
}

TEST_F(TableViewTest, ACellIsHandedOutAgainOnlyAfterItsRowLeftTheScreen) {
    auto table = show({10}, false, 120); // rows 0 to 2 meet the visible area
    table->layoutIfNeeded();
    // Row 2 spans 100 to 150 and is cut off at 120, which still counts as visible; row 3 starts at
    // 150 and has no cell yet.
    ASSERT_EQ(table->indexPathsForVisibleRows(), (std::vector<IndexPath>{{0, 0}, {0, 1}, {0, 2}}));
    EXPECT_EQ(table->cellForRow({0, 3}), nullptr);
    EXPECT_EQ(rows_->madeCell.size(), 3u);
    const auto third = table->cellForRow({0, 2});

    // The visible span becomes 100 to 220. Row 1 ends exactly at 100 and no longer counts, while
    // row 4, from 200 to 250, is partly in view.
    table->setContentOffset({0, 100}); // rows 2 to 4
    table->layoutIfNeeded();
    EXPECT_EQ(table->indexPathsForVisibleRows(), (std::vector<IndexPath>{{0, 2}, {0, 3}, {0, 4}}));
    EXPECT_EQ(table->cellForRow({0, 0}), nullptr);
    // The two rows that came on screen took the cells of the two that left; the row that stayed
    // kept its own.
    EXPECT_EQ(rows_->madeCell.size(), 3u);
    EXPECT_EQ(table->cellForRow({0, 2}), third);
    // A cell that stays on screen is not prepared for reuse, even though the table was laid out
    // again.
    EXPECT_EQ(std::dynamic_pointer_cast<TextCell>(third)->reuses, 0);
    for (const IndexPath at : {IndexPath{0, 3}, IndexPath{0, 4}}) {
        auto cell = std::dynamic_pointer_cast<TextCell>(table->cellForRow(at));
        ASSERT_TRUE(cell);
        // Which of the two freed cells serves which row is left open; the check asks only that it
        // was first made for row 0 or 1.
        EXPECT_LT(rows_->madeCell.at(cell.get()).row, 2u);
        EXPECT_EQ(cell->reuses, 1);
        EXPECT_EQ(cell->label->text(), "0." + std::to_string(at.row));
        EXPECT_EQ(cell->superview(), table.get());
    }
    EXPECT_EQ(table->subviews().size(), 3u); // the cells that left are off the table
}

TEST_F(TableViewTest, ATapSelectsItsRowAloneAndTellsTheDelegateOncePerTap) {
    auto table = show({3});
    // Row 2 is tapped twice: the second tap leaves the selection as it is but must still reach the
    // delegate.
    for (const std::size_t row : {1u, 2u, 2u})
        ASSERT_TRUE(driver_.tapRow(*table, {0, row}));

    EXPECT_EQ(rows_->selections, (std::vector<IndexPath>{{0, 1}, {0, 2}, {0, 2}}));
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 2}}));
    EXPECT_FALSE(table->cellForRow({0, 1})->isSelected());
    EXPECT_TRUE(table->cellForRow({0, 2})->isSelected());

    // A reload forgets the selection.
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    EXPECT_FALSE(table->cellForRow({0, 2})->isSelected());
}

TEST_F(TableViewTest, ATapReachesNoRowWhereSomethingElseTakesIt) {
    struct Case {
        const char* name;
        // Runs once the cell exists, and before tap, so a case can tap a view it has just added to
        // the row.
        std::function<void(TableView&, TableViewCell&)> arrange;
        std::function<void(TableView&, TableViewCell&)> tap;
    };
    int pressed = 0;
    const std::vector<Case> cases = {
        {"a control inside the row",
         [&](TableView&, TableViewCell& cell) {
             auto button = Button::create();
             button->addAction([&] { ++pressed; });
             button->setFrame({0, 0, 100, 50});
             cell.contentView()->addSubview(button);
         },
         [&](TableView&, TableViewCell& cell) {
             // The cell's own label was added first, so the button is the last subview.
             driver_.tap(*cell.contentView()->subviews().back());
         }},
        {"a table that takes no selection",
         [](TableView& table, TableViewCell&) { table.setAllowsSelection(false); },
         [&](TableView& table, TableViewCell&) {
             // The result is ignored here, since the case is judged by the selection that must not
             // follow.
             driver_.tapRow(table, {0, 0});
         }},
        {"a screen that takes no touches",
         [](TableView& table, TableViewCell&) {
             // Set on the superview rather than the table, to show that the setting also holds for
             // the views inside.
             table.superview()->setUserInteractionEnabled(false);
         },
         [&](TableView& table, TableViewCell&) {
             driver_.tapRow(table, {0, 0});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = show({1});
        // Lays the table out so that the row has a cell for the case to work on.
        table->layoutIfNeeded();
        auto cell = table->cellForRow({0, 0});
        ASSERT_TRUE(cell);
        c.arrange(*table, *cell);
        c.tap(*table, *cell);
        EXPECT_TRUE(rows_->selections.empty());
        EXPECT_FALSE(cell->isSelected());
    }
    // Only the first case has a button, so one press in total shows that its tap reached the
    // button instead of getting lost.
    EXPECT_EQ(pressed, 1);
}

TEST_F(TableViewTest, TheDriverTapsOnlyARowOnScreen) {
    auto table = show({10}, false, 100);
    // A height of 100 shows rows 0 and 1, and row 4 starts at 200. The driver has to return false
    // and also report a failure itself. The outer macro expects exactly one failure with this
    // text, so a result of true would add a second one and fail the test.
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(driver_.tapRow(*table, {0, 4})),
                            "Row 4 of section 0 is not on screen");
    EXPECT_TRUE(rows_->selections.empty());
}

TEST_F(TableViewTest, TheDumpMarksACheckMarkAndTheSelection) {
    auto table = show({2});
    table->layoutIfNeeded();
    // The check mark goes on row 0 and the selection on row 1, so each mark stands alone on its
    // line of the dump.
    table->cellForRow({0, 0})->setAccessoryType(TableViewCell::AccessoryType::checkmark);
    ASSERT_TRUE(driver_.tapRow(*table, {0, 1}));
    const auto dump = tableDump();
    EXPECT_NE(dump.find("TextCell [checkmark]\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("TextCell [selected]\n"), std::string::npos) << dump;
}

} // namespace
