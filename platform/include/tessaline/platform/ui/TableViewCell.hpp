#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/ui/View.hpp>

#include <compare>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tessaline::platform::ui {

/// A row's place in a table: its section and its row within that section.
struct TESSALINE_PLATFORM_EXPORT IndexPath {
    std::size_t section = 0;
    std::size_t row = 0;
    auto operator<=>(const IndexPath&) const = default;
};

/// One row of a table. What the row shows goes into its content view, which fills the cell.
/// The table hands cells out again once they have left the screen (see TableView). A tap on the
/// cell that no control or other recogniser inside it takes selects its row. Main thread only.
class TESSALINE_PLATFORM_EXPORT TableViewCell : public View {
public:
    enum class SelectionStyle { none, defaultStyle };
    enum class AccessoryType { none, checkmark };

    explicit TableViewCell(std::string reuseIdentifier = "");
    static std::shared_ptr<TableViewCell> create(std::string reuseIdentifier = "") {
        return std::make_shared<TableViewCell>(std::move(reuseIdentifier));
    }

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    const ViewPtr& contentView() const { return contentView_; }

    /// How a selected row looks; recorded, nothing is drawn.
    SelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(SelectionStyle style) { selectionStyle_ = style; }
    /// The mark at the row's end, drawn in the cell's tint colour.
    AccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(AccessoryType type) { accessoryType_ = type; }
    /// Whether the table has the cell's row selected.
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }

    /// Called when the table hands the cell out again, before the data source fills it.
    virtual void prepareForReuse() {}

    void layoutSubviews() override;
    std::vector<std::string> debugAttributes() const override;

private:
    std::string reuseIdentifier_;
    ViewPtr contentView_;
    SelectionStyle selectionStyle_ = SelectionStyle::defaultStyle;
    AccessoryType accessoryType_ = AccessoryType::none;
    bool selected_ = false;
};

using TableViewCellPtr = std::shared_ptr<TableViewCell>;

} // namespace tessaline::platform::ui
