#pragma once

#include "foundation/records/Card.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/ImageView.hpp>
#include <tessaline/platform/ui/StackView.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>
#include <optional>

namespace tessaline {

/// Told of taps on a card view: on a drawn card, or on the empty state that offers a new card.
class CardViewDelegate {
public:
    virtual ~CardViewDelegate() = default;
    /// Receives the card as it was last rendered, its `selected` flag included.
    virtual void userDidTouch(const Card& card) = 0;
    virtual void userWantsToAddNewCard() = 0;
};

/// A small rounded box that draws one stored card (brand image, last digits, expiry, an expired
/// tag and an action text that the embedding view writes) or, with no card, an invitation to add
/// one. Every render sets everything the other state changes, so the states switch cleanly both
/// ways. A tap anywhere reports to the delegate, held weakly; without one it does nothing. Made
/// by `create`, whose tap recogniser holds the view weakly. Main thread only.
class CardView : public platform::ui::View {
    struct Token {};

public:
    static std::shared_ptr<CardView> create(platform::ui::Rect frame = {});
    CardView(Token, platform::ui::Rect frame);

    /// The card last rendered; none at creation and after rendering none.
    const std::optional<Card>& card() const { return card_; }
    std::shared_ptr<CardViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CardViewDelegate> delegate) { delegate_ = std::move(delegate); }

    /// Draws the card, or the empty state when there is none. The action text is only shown or
    /// hidden here, never written.
    void render(std::optional<Card> card);
    /// The tap's action: the rendered card, or the wish for a new one, to a living delegate.
    void viewTouched();

    const platform::ui::ImageViewPtr& imageView() const { return imageView_; }
    const platform::ui::StackViewPtr& verticalStack() const { return verticalStack_; }
    /// Image, text column and action text, in that order; an embedding view may arrange views
    /// of its own in it.
    const platform::ui::StackViewPtr& horizontalStack() const { return horizontalStack_; }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Label>& subtitleLabel() const { return subtitleLabel_; }
    const platform::ui::ImageViewPtr& expiredTag() const { return expiredTag_; }
    /// A plain label whose text the embedding view gives after each render.
    const std::shared_ptr<Label>& actionButton() const { return actionButton_; }

private:
    void setupView();

    std::optional<Card> card_;
    std::weak_ptr<CardViewDelegate> delegate_;
    platform::ui::ImageViewPtr imageView_;
    platform::ui::StackViewPtr verticalStack_;
    platform::ui::StackViewPtr horizontalStack_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> subtitleLabel_;
    platform::ui::ImageViewPtr expiredTag_;
    std::shared_ptr<Label> actionButton_;
};

using CardViewPtr = std::shared_ptr<CardView>;

} // namespace tessaline
