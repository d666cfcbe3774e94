/*
 * Shows the rows of a data source with cells for just the rows that meet the visible area.
 * reloadData only marks the table; the next layoutSubviews loads the counts and headers, works out
 * every frame, returns cells that left the screen to a pool and asks the source for those that
 * came on. The source is expected to get its cells from dequeueReusableCell, which closes the
 * circle. Selection is kept by index path, apart from the cells, and taps reach it through
 * cellTapped.
 */
#include "tessaline/platform/ui/TableView.hpp"

#include "tessaline/platform/ui/GestureRecognizer.hpp"

#include <algorithm>

namespace tessaline::platform::ui {

namespace {
constexpr double kDefaultRowHeight = 44;
} // namespace

// Cell -----------------------------------------------------------------------------------------

TableViewCell::TableViewCell(std::string reuseIdentifier)
    : reuseIdentifier_(std::move(reuseIdentifier)), contentView_(View::create()) {
    addSubview(contentView_);
    // Cancels touches, so that a control inside the row keeps its tap and leaves the row as it
    // is, as does any recogniser nearer the touch.
    auto tap = TapGestureRecognizer::create();
    tap->addAction([](GestureRecognizer& recognizer) {
        // The cell is found through the recogniser and not captured, so that the cell does not own
        // a closure that owns the cell. The table must be its direct superview, as layoutSubviews
        // arranges; a pooled cell has none, and a tap on it does nothing.
        auto* cell = dynamic_cast<TableViewCell*>(recognizer.view());
        if (auto* table = cell ? dynamic_cast<TableView*>(cell->superview()) : nullptr)
            table->cellTapped(*cell);
    });
    addGestureRecognizer(std::move(tap));
}

void TableViewCell::layoutSubviews() {
    contentView_->setFrame(bounds());
}

std::vector<std::string> TableViewCell::debugAttributes() const {
    std::vector<std::string> attributes;
    if (accessoryType_ == AccessoryType::checkmark)
        attributes.emplace_back("checkmark");
    if (selected_)
        attributes.emplace_back("selected");
    return attributes;
}

// Table ----------------------------------------------------------------------------------------

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    reloadData();
}

void TableView::registerCell(const std::string& reuseIdentifier, CellFactory factory) {
    factories_[reuseIdentifier] = std::move(factory);
}

// Takes the cell pooled last, readied by prepareForReuse, before making a new one. Answers null
// when the pool has none and no usable factory is registered under the identifier.
TableViewCellPtr TableView::dequeueReusableCell(const std::string& reuseIdentifier) {
    if (auto pooled = pool_.find(reuseIdentifier);
        pooled != pool_.end() && !pooled->second.empty()) {
        auto cell = std::move(pooled->second.back());
        pooled->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto factory = factories_.find(reuseIdentifier);
    return factory == factories_.end() || !factory->second ? nullptr
                                                           : factory->second(reuseIdentifier);
}

void TableView::reloadData() {
    // Several calls before the next layout cost one load. Until then numberOfRows and cellForRow
    // answer from the old data.
    needsReload_ = true;
    setNeedsLayout();
}

std::size_t TableView::numberOfRows(std::size_t section) const {
    return section < rowCounts_.size() ? rowCounts_[section] : 0;
}

// Null for a row that is off screen, even when the row exists.
TableViewCellPtr TableView::cellForRow(IndexPath indexPath) const {
    auto found = onScreen_.find(indexPath);
    return found == onScreen_.end() ? nullptr : found->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (const auto& [indexPath, shown] : onScreen_)
        if (shown.get() == &cell)
            return indexPath;
    return std::nullopt;
}

std::vector<TableViewCellPtr> TableView::visibleCells() const {
    std::vector<TableViewCellPtr> cells;
    for (const auto& [indexPath, cell] : onScreen_)
        cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> rows;
    for (const auto& [indexPath, cell] : onScreen_)
        rows.push_back(indexPath);
    return rows;
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    // With several rows selected this is the first one the set holds, not the one tapped last.
    return selected_.empty() ? std::nullopt : std::optional(*selected_.begin());
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
    return {selected_.begin(), selected_.end()};
}

void TableView::setRowHeight(double height) {
    rowHeight_ = height;
    setNeedsLayout();
}

void TableView::setEstimatedRowHeight(double height) {
    estimatedRowHeight_ = height;
    setNeedsLayout();
}

void TableView::setTableFooterView(ViewPtr footer) {
    // An old footer that has since moved to another superview is left alone there.
    if (footer_ && footer_ != footer && footer_->superview() == this)
        footer_->removeFromSuperview();
    footer_ = std::move(footer);
    if (footer_ && footer_->superview() != this)
        addSubview(footer_);
    setNeedsLayout();
}

double TableView::heightOf(IndexPath /*indexPath*/) const {
    // A negative row height hands over to the estimate, and an estimate of zero or less to the
    // default of 44. A row height of 0 is taken as it is.
    if (rowHeight_ >= 0)
        return rowHeight_;
    return estimatedRowHeight_ > 0 ? estimatedRowHeight_ : kDefaultRowHeight;
}

// Callers take the cell out of onScreen_ first, so that it is not shown and pooled at the same
// time. Selection is cleared here because the cell may come back for a different row.
void TableView::recycle(const TableViewCellPtr& cell) {
    cell->removeFromSuperview();
    cell->setSelected(false);
    pool_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::load() {
    // Cleared before the source and delegate are asked, so that a reloadData from one of them
    // marks the table again for another pass.
    needsReload_ = false;
    selected_.clear();
    // A reload asks for every row again: what was on screen may be handed out for any row.
    auto shown = std::move(onScreen_);
    onScreen_.clear();
    for (auto& [indexPath, cell] : shown)
        recycle(cell);
    for (auto& header : headers_)
        if (header.view && header.view->superview() == this)
            header.view->removeFromSuperview();
    // headers_ and rowCounts_ are emptied and filled together: layoutSubviews uses one section
    // index for both. Without a source both stay empty and the table shows no rows.
    headers_.clear();
    rowCounts_.clear();

    auto source = dataSource();
    if (!source)
        return;
    const std::size_t sections = source->numberOfSections(*this);
    for (std::size_t section = 0; section < sections; ++section)
        rowCounts_.push_back(source->numberOfRows(*this, section));
    auto delegate = this->delegate();
    for (std::size_t section = 0; section < sections; ++section)
        headers_.push_back(delegate ? Header{delegate->viewForHeader(*this, section),
                                             delegate->heightForHeader(*this, section)}
                                    : Header{});
}

void TableView::layoutSubviews() {
    // Keeps the table alive while the source and delegate run, as they might release it.
    auto keep = weak_from_this().lock();
    if (needsReload_)
        load();

    const double width = bounds().width();
    const double visibleTop = contentOffset().y;
    const double visibleBottom = visibleTop + bounds().height();
    // Without a height nothing could meet the visible area, so every row counts as visible
    // instead.
    const bool showsAll = bounds().height() <= 0;
    const auto meetsVisibleArea = [&](double top, double height) {
        // Touching an edge is not enough. With an offset of 100, a height of 200 and rows of 44,
        // row 2 (88 to 132) through row 6 (264 to 308) are shown; row 1 ends at 88 and row 7
        // starts at 308.
        return showsAll || (top < visibleBottom && top + height > visibleTop);
    };

    // Where everything goes, in reading order, and which rows are on screen.
    struct Entry {
        ViewPtr header; // none for a row
        IndexPath indexPath;
        Rect frame;
    };
    std::vector<Entry> entries;
    std::map<IndexPath, Rect> rows;
    double y = 0;
    for (std::size_t section = 0; section < rowCounts_.size(); ++section) {
        const auto& header = headers_[section];
        // The delegate's height wins, then the header view's own height, and a section with
        // neither takes no space.
        const double headerHeight =
            header.height.value_or(header.view ? header.view->frame().height() : 0);
        if (header.view)
            entries.push_back({header.view, {section, 0}, Rect(0, y, width, headerHeight)});
        y += headerHeight;
        for (std::size_t row = 0; row < rowCounts_[section]; ++row) {
            const IndexPath indexPath{section, row};
            const double height = heightOf(indexPath);
            if (meetsVisibleArea(y, height)) {
                rows.emplace(indexPath, Rect(0, y, width, height));
                entries.push_back({nullptr, indexPath, Rect(0, y, width, height)});
            }
            // Rows off screen still move y on, so that the content size covers the whole table.
            y += height;
        }
    }
    if (footer_) {
        footer_->setFrame(Rect(0, y, width, footer_->frame().height()));
        y += footer_->frame().height();
    }
    setContentSize({width, y});

    // Rows that left the screen give their cells back first, so that rows coming on screen
    // may take them.
    for (auto it = onScreen_.begin(); it != onScreen_.end();) {
        // A row that stays on screen keeps its cell, and the source is not asked about it again.
        if (rows.contains(it->first)) {
            ++it;
            continue;
        }
        auto cell = std::move(it->second);
        it = onScreen_.erase(it);
        recycle(cell);
    }
    auto source = dataSource();
    for (const auto& [indexPath, frame] : rows) {
        if (onScreen_.contains(indexPath) || !source)
            continue;
        // A null answer leaves a gap: the row keeps its space but gets no view.
        if (auto cell = source->cellForRow(*this, indexPath)) {
            // A cell answered for two rows stays with the later one.
            std::erase_if(onScreen_, [&](const auto& entry) { return entry.second == cell; });
            onScreen_[indexPath] = std::move(cell);
        }
    }

    // Counts only views really inserted, so that rows without a cell leave no hole in the subview
    // order.
    std::size_t index = 0;
    for (const auto& entry : entries) {
        ViewPtr view = entry.header;
        if (!view) {
            auto cell = cellForRow(entry.indexPath);
            if (!cell)
                continue;
            // Selection is put back from the index paths, so a selected row that scrolled away
            // returns selected although recycling cleared its cell.
            cell->setSelected(selected_.contains(entry.indexPath));
            view = std::move(cell);
        }
        view->setFrame(entry.frame);
        insertSubview(view, index++);
    }
    if (footer_)
        insertSubview(footer_, index++);
}

void TableView::cellTapped(TableViewCell& cell) {
    auto keep = weak_from_this().lock();
    const auto indexPath = indexPathForCell(cell);
    if (!allowsSelection_ || !indexPath)
        return;
    // A single selection replaces the old one, whose cell may be off screen and then needs no
    // change. Tapping a selected row does not deselect it in either mode, and the delegate hears
    // of it again.
    if (!allowsMultipleSelection_) {
        for (const auto& selected : selected_)
            if (auto shown = cellForRow(selected))
                shown->setSelected(false);
        selected_.clear();
    }
    selected_.insert(*indexPath);
    cell.setSelected(true);
    // Told last, when selected_ and the cell already agree, so that the delegate may query the
    // table or reload it.
    if (auto delegate = this->delegate())
        delegate->didSelectRow(*this, *indexPath);
}

} // namespace tessaline::platform::ui
