/*
 * Builds the card list's screen in two stages. Construction puts title, body and table into one
 * container, stacks it with the loading cover and fills in the texts; create() then connects the
 * add button. The table's footer waits for the first updateButton(), which installs it and
 * corrects its height, as later calls do when the fitting height has changed. Taps on the button
 * go through didTapAddCard() to the delegate.
 */
#include "screens/card/ListCardsView.hpp"

#include "screens/card/CardCell.hpp"
#include "ui/style/Margin.hpp"

#include <tessaline/platform/ui/Color.hpp>
#include <tessaline/platform/ui/LayoutConstraint.hpp>
#include <tessaline/platform/ui/Screen.hpp>

namespace tessaline {

namespace layout = platform::ui::layout;
namespace ui = platform::ui;

std::shared_ptr<ListCardsView> ListCardsView::create(std::weak_ptr<ListCardsViewDelegate> delegate,
                                                     const ViewConfiguration& viewConfiguration) {
    // The target is attached after make_shared returns, because no shared pointer to the view
    // exists while its constructor runs.
    auto view = std::make_shared<ListCardsView>(Token{}, std::move(delegate), viewConfiguration);
    // The button holds the view weakly.
    view->button_->addTarget(view, &ListCardsView::didTapAddCard);
    return view;
}

ListCardsView::ListCardsView(Token, std::weak_ptr<ListCardsViewDelegate> delegate,
                             const ViewConfiguration& viewConfiguration)
    : View(ui::Screen::main().bounds()), stackView_(ui::StackView::create()),
      loadingView_(std::make_shared<LoadingView>()), contentView_(ui::View::create()),
      titleLabel_(Label::create(Label::FullScreenStyle::title1)),
      bodyLabel_(Label::create(Label::FullScreenStyle::body)), delegate_(std::move(delegate)),
      tableview_(ui::TableView::create()), footer_(ui::View::create()),
      button_(Button::create(Button::Style::secondary, viewConfiguration.secondaryButtonTitle(),
                             viewConfiguration.secondaryButtonLoading(),
                             viewConfiguration.secondaryButtonSuccess(), "")) {
    setup(viewConfiguration);
}

void ListCardsView::setup(const ViewConfiguration& viewConfiguration) {
    tableview_->setBackgroundColor(ui::Color::white());
    tableview_->setAllowsMultipleSelection(false);
    // Rows take their height from their cells' content; 70 is only the estimate used until a row
    // has been measured.
    tableview_->setRowHeight(ui::TableView::automaticDimension);
    tableview_->setEstimatedRowHeight(70);
    tableview_->setSeparatorColor(ui::Color::clear());
    tableview_->registerCell<CardCell>(CardCell::kReuseIdentifier);

    setBackgroundColor(ui::Color::white());
    stackView_->setAxis(ui::LayoutAxis::vertical);
    stackView_->setAlignment(ui::StackView::Alignment::fill);
    addSubview(stackView_);
    layout::activate(layout::edges(*stackView_, *this));
    // Both views share the stack, so the controller switches between them with setHidden() alone
    // and no constraint has to change.
    stackView_->addArrangedSubview(contentView_);
    stackView_->addArrangedSubview(loadingView_);

    bodyLabel_->setNumberOfLines(0);
    // The three views must be in the hierarchy before the constraints below are activated, since
    // these tie them to each other and to the screen.
    contentView_->addSubview(titleLabel_);
    contentView_->addSubview(bodyLabel_);
    contentView_->addSubview(tableview_);
    // The vertical chain runs from title to body to table and ends at the safe area, so the table
    // gets whatever height the texts leave. Body and table take their side edges from the title,
    // so changing its margins moves all three.
    layout::activate({
        titleLabel_->topAnchor().equalTo(topAnchor(), Margin::FullScreen::verticalVeryLarge()),
        titleLabel_->leftAnchor().equalTo(leftAnchor(), Margin::horizontal()),
        titleLabel_->rightAnchor().equalTo(rightAnchor(), -Margin::horizontal()),
        bodyLabel_->topAnchor().equalTo(titleLabel_->bottomAnchor(),
                                        Margin::FullScreen::verticalLarge()),
        bodyLabel_->leftAnchor().equalTo(titleLabel_->leftAnchor()),
        bodyLabel_->rightAnchor().equalTo(titleLabel_->rightAnchor()),
        tableview_->topAnchor().equalTo(bodyLabel_->bottomAnchor(),
                                        Margin::FullScreen::verticalNormal()),
        tableview_->leftAnchor().equalTo(bodyLabel_->leftAnchor()),
        tableview_->rightAnchor().equalTo(bodyLabel_->rightAnchor()),
        tableview_->bottomAnchor().equalTo(safeAreaAnchor(ui::LayoutAttribute::bottom)),
    });
    // The indicator runs along the screen's edge, not the table's.
    tableview_->setScrollIndicatorInsets(
        {.top = 0, .left = 0, .bottom = 0, .right = -Margin::horizontal()});

    titleLabel_->setText(viewConfiguration.title());
    bodyLabel_->setAttributedText(viewConfiguration.body());
}

// The button is tied to the footer at both top and bottom. That gives the footer a fitting height
// of the button plus the two margins, which updateButton() measures; without either constraint the
// measurement would lose its meaning.
void ListCardsView::setupButton() {
    footer_->addSubview(button_);
    layout::activate({
        button_->topAnchor().equalTo(footer_->topAnchor(), Margin::FullScreen::verticalLarge()),
        button_->leftAnchor().equalTo(footer_->leftAnchor()),
        button_->rightAnchor().equalTo(footer_->rightAnchor()),
        button_->bottomAnchor().equalTo(footer_->bottomAnchor(),
                                        -Margin::FullScreen::verticalNormal()),
    });
    tableview_->setTableFooterView(footer_);
}

void ListCardsView::updateButton() {
    // A footer already in the table shows that setupButton() has run, so the button and its
    // constraints are added once.
    if (!tableview_->tableFooterView())
        setupButton();
    const double height = footer_->compressedFittingSize().height;
    // Stopping at an unchanged height also ends the recursion: layoutIfNeeded() below can cause
    // another layout pass, which calls this method again. With a frame of 0 and a fitting height
    // of 90, the first call sets 90 and the nested one finds 90 and returns.
    if (height == footer_->frame().height())
        return;
    auto frame = footer_->frame();
    frame.size.height = height;
    footer_->setFrame(frame);
    // The footer is assigned again so that the table takes up its new height; a changed frame
    // alone would not move the table's content.
    tableview_->setTableFooterView(footer_);
    layoutIfNeeded();
}

void ListCardsView::didTapAddCard() {
    // The local variable hides the accessor of the same name, hence the explicit this.
    if (auto delegate = this->delegate())
        delegate->didRequestToAddCard();
}

} // namespace tessaline
