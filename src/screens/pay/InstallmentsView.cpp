/*
 * Builds the whole view tree in the constructor: the stack and the title are set up first, then
 * the table, and last the subviews are added and constrained. The loading cover and the content
 * are both arranged in the stack, so hiding one gives its space to the other. Neither is hidden
 * here; that is left to the view's user.
 */
#include "screens/pay/InstallmentsView.hpp"

#include "screens/pay/InstallmentCell.hpp"
#include "ui/style/Margin.hpp"

#include <tessaline/platform/ui/Color.hpp>
#include <tessaline/platform/ui/LayoutConstraint.hpp>
#include <tessaline/platform/ui/Screen.hpp>

namespace tessaline {

namespace layout = platform::ui::layout;
namespace ui = platform::ui;

InstallmentsView::InstallmentsView(std::shared_ptr<const ViewConfiguration> viewConfiguration)
    : View(ui::Screen::main().bounds()), viewConfiguration_(std::move(viewConfiguration)),
      stack_(ui::StackView::create()), loadingView_(std::make_shared<LoadingView>()),
      contentView_(ui::View::create()), tableview_(ui::TableView::create()),
      bodyLabel_(Label::create(Label::Style::subtitle2)) {
    setBackgroundColor(ui::Color::white());
    stack_->setAxis(ui::LayoutAxis::vertical);
    stack_->setDistribution(ui::StackView::Distribution::fill);
    // Zero means no line limit: a long title wraps and pushes the table down.
    bodyLabel_->setNumberOfLines(0);
    bodyLabel_->setText(viewConfiguration_->title());
    setupTable();
    setupLayout();
}

void InstallmentsView::setupTable() {
    tableview_->setBackgroundColor(ui::Color::white());
    tableview_->setAllowsMultipleSelection(false);
    // Rows get their height from the cell's own constraints; the 70 below is just the estimate
    // used until a row has been measured.
    tableview_->setRowHeight(ui::TableView::automaticDimension);
    tableview_->setEstimatedRowHeight(70);
    // An empty footer: no separator lines under the last option.
    tableview_->setTableFooterView(ui::View::create());
    tableview_->registerCell<InstallmentCell>(InstallmentCell::kReuseIdentifier);
    // The table adds no safe-area inset of its own; setupLayout() ends it at the safe area
    // instead.
    tableview_->setContentInsetAdjustmentBehavior(
        ui::ScrollView::ContentInsetAdjustmentBehavior::never);
    // The indicator runs along the screen's edge, not the table's.
    tableview_->setScrollIndicatorInsets(
        {.top = 0, .left = 0, .bottom = 0, .right = -Margin::horizontal()});
}

void InstallmentsView::setupLayout() {
    addSubview(stack_);
    layout::activate(layout::edges(*stack_, *this));
    stack_->addArrangedSubview(loadingView_);
    stack_->addArrangedSubview(contentView_);

    contentView_->addSubview(bodyLabel_);
    contentView_->addSubview(tableview_);
    // Constraints may only join views with a common ancestor, so the subviews are added before
    // this. The title and the table are measured from this view's edges, not from contentView_'s.
    layout::activate({
        bodyLabel_->topAnchor().equalTo(topAnchor(), Margin::FullScreen::verticalVeryLarge()),
        bodyLabel_->leftAnchor().equalTo(leftAnchor(), Margin::horizontal()),
        bodyLabel_->rightAnchor().equalTo(rightAnchor(), -Margin::horizontal()),
        tableview_->topAnchor().equalTo(bodyLabel_->bottomAnchor(), Margin::verticalSmall()),
        tableview_->leftAnchor().equalTo(bodyLabel_->leftAnchor()),
        tableview_->rightAnchor().equalTo(bodyLabel_->rightAnchor()),
        tableview_->bottomAnchor().equalTo(safeAreaAnchor(ui::LayoutAttribute::bottom)),
    });
}

} // namespace tessaline
