#pragma once

#include "ui/components/Button.hpp"
#include "ui/components/LoadingView.hpp"
#include "ui/message/ViewConfiguration.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/StackView.hpp>
#include <tessaline/platform/ui/TableView.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

/// Told that the buyer wants to add a card. Held weakly.
class ListCardsViewDelegate {
public:
    virtual ~ListCardsViewDelegate() = default;
    virtual void didRequestToAddCard() = 0;
};

/// The card list's screen: title, body and the table of cards, with the add button in the
/// table's footer, and a loading cover in the same column; whichever of the cover and the
/// content is not hidden fills the screen. Made by create(). Main thread only.
class ListCardsView : public platform::ui::View {
    struct Token {};

public:
    static std::shared_ptr<ListCardsView> create(std::weak_ptr<ListCardsViewDelegate> delegate,
                                                 const ViewConfiguration& viewConfiguration);
    ListCardsView(Token, std::weak_ptr<ListCardsViewDelegate> delegate,
                  const ViewConfiguration& viewConfiguration);

    const platform::ui::StackViewPtr& stackView() const { return stackView_; }
    const std::shared_ptr<LoadingView>& loadingView() const { return loadingView_; }
    const platform::ui::ViewPtr& contentView() const { return contentView_; }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Label>& bodyLabel() const { return bodyLabel_; }
    std::shared_ptr<ListCardsViewDelegate> delegate() const { return delegate_.lock(); }
    /// Its rows are CardCells, registered under their name.
    const platform::ui::TableViewPtr& tableview() const { return tableview_; }
    const platform::ui::ViewPtr& footer() const { return footer_; }
    const std::shared_ptr<Button>& button() const { return button_; }

    /// Puts the add button into the table's footer the first time, then keeps the footer as
    /// high as its button and margins need; called after every layout pass of the screen.
    void updateButton();
    /// The add button's action.
    void didTapAddCard();

private:
    void setup(const ViewConfiguration& viewConfiguration);
    void setupButton();

    platform::ui::StackViewPtr stackView_;
    std::shared_ptr<LoadingView> loadingView_;
    platform::ui::ViewPtr contentView_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> bodyLabel_;
    std::weak_ptr<ListCardsViewDelegate> delegate_;
    platform::ui::TableViewPtr tableview_;
    platform::ui::ViewPtr footer_;
    std::shared_ptr<Button> button_;
};

} // namespace tessaline
