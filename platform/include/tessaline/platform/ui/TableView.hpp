#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/ui/Color.hpp>
#include <tessaline/platform/ui/ScrollView.hpp>
#include <tessaline/platform/ui/TableViewCell.hpp>

#include <concepts>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessaline::platform::ui {

class TableView;

/// Tells a table its sections and rows and fills the row cells.
class TESSALINE_PLATFORM_EXPORT TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual std::size_t numberOfSections(TableView& /*tableView*/) { return 1; }
    virtual std::size_t numberOfRows(TableView& tableView, std::size_t section) = 0;
    /// The cell of a row that comes on screen, usually dequeued from the table; a row answered
    /// with none shows nothing.
    virtual TableViewCellPtr cellForRow(TableView& tableView, IndexPath indexPath) = 0;
};

/// Shapes a table's section headers and hears of the rows the user selects.
class TESSALINE_PLATFORM_EXPORT TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;

    /// The header's height; none leaves it to the header view's own frame height (0 without
    /// a header view).
    virtual std::optional<double> heightForHeader(TableView& /*tableView*/,
                                                  std::size_t /*section*/) {
        return std::nullopt;
    }
    virtual ViewPtr viewForHeader(TableView& /*tableView*/, std::size_t /*section*/) {
        return nullptr;
    }
    /// Once per tap on a row, the row already selected (also when it was before).
    virtual void didSelectRow(TableView& /*tableView*/, IndexPath /*indexPath*/) {}
};

/// A scrolling column of sections, each a header and rows, followed by a footer view; a data
/// source tells what to show and a delegate hears of selections (both held weakly).
///
/// Headless and without a solver: rows are as high as `rowHeight`, or, at the automatic
/// dimension, as the estimate (44 without one); cells are as wide as the table. What the table
/// shows is worked out in a layout pass, the first of which loads the data; `reloadData()`
/// loads it anew at the next pass and clears the selection. The rows on screen are those that
/// meet the visible area (the bounds, the content offset as their origin); a table that was
/// never given a height shows every row. Only rows on screen have cells: a cell that leaves the
/// screen goes to the reuse pool of its identifier, and only pooled cells are handed out again.
/// Subviews are kept in reading order: each section's header then its rows, then the footer.
/// Main thread only.
class TESSALINE_PLATFORM_EXPORT TableView : public ScrollView {
public:
    /// The row height at which rows size themselves.
    static constexpr double automaticDimension = -1;
    using CellFactory = std::function<TableViewCellPtr(const std::string& reuseIdentifier)>;

    using ScrollView::ScrollView;
    static std::shared_ptr<TableView> create(Rect frame = {}) {
        return std::make_shared<TableView>(frame);
    }

    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Cells.
    /// New cells for the identifier come from the factory (replacing an earlier registration).
    void registerCell(const std::string& reuseIdentifier, CellFactory factory);
    /// New cells for the identifier are `Cell(reuseIdentifier)`.
    template <class Cell>
    requires std::derived_from<Cell, TableViewCell> && std::constructible_from<Cell, std::string>
    void registerCell(const std::string& reuseIdentifier) {
        registerCell(reuseIdentifier, [](const std::string& identifier) -> TableViewCellPtr {
            return std::make_shared<Cell>(identifier);
        });
    }
    /// A cell that left the screen, prepared for reuse, else a new one; none when nothing is
    /// registered under the identifier.
    TableViewCellPtr dequeueReusableCell(const std::string& reuseIdentifier);

    // Data.
    /// Loads sections, rows and headers anew at the next layout pass; the selection clears.
    void reloadData();
    /// As last loaded.
    std::size_t numberOfSections() const { return rowCounts_.size(); }
    std::size_t numberOfRows(std::size_t section) const;

    // What is on screen.
    /// The cell of a row on screen, else none.
    TableViewCellPtr cellForRow(IndexPath indexPath) const;
    /// The row of a cell on screen, else none.
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    /// In row order.
    std::vector<TableViewCellPtr> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;

    // Selection (by the user's taps).
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    /// Off, a tap selects its row alone; on, it adds its row to those selected.
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    /// The first selected row, or none.
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;

    // Look (recorded; rows size by rowHeight and the estimate as said above).
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double height);
    const std::optional<Color>& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(std::optional<Color> color) { separatorColor_ = color; }

    /// Shown under the last section, as high as its own frame and as wide as the table. Setting
    /// a view again takes its new frame height at the next layout pass.
    const ViewPtr& tableFooterView() const { return footer_; }
    void setTableFooterView(ViewPtr footer);

    void layoutSubviews() override;

protected:
    void contentOffsetDidChange() override { setNeedsLayout(); }

private:
    friend class TableViewCell;
    /// A cell's tap: selects its row and tells the delegate.
    void cellTapped(TableViewCell& cell);

    void load();
    double heightOf(IndexPath indexPath) const;
    void recycle(const TableViewCellPtr& cell);

    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    std::map<std::string, CellFactory> factories_;
    std::map<std::string, std::vector<TableViewCellPtr>> pool_;

    bool needsReload_ = true;
    std::vector<std::size_t> rowCounts_;
    struct Header {
        ViewPtr view;
        std::optional<double> height;
    };
    std::vector<Header> headers_;
    std::map<IndexPath, TableViewCellPtr> onScreen_;
    std::set<IndexPath> selected_;

    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    double rowHeight_ = automaticDimension;
    double estimatedRowHeight_ = 0;
    std::optional<Color> separatorColor_;
    ViewPtr footer_;
};

using TableViewPtr = std::shared_ptr<TableView>;

} // namespace tessaline::platform::ui
