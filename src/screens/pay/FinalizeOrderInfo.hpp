#pragma once

#include "screens/pay/FinalizeInfo.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/Button.hpp>
#include <tessaline/platform/ui/StackView.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>
#include <string>
#include <vector>

namespace tessaline {

/// The checkout summary's order: the total, and the order lines behind a details button. It
/// starts collapsed; one tap on the button shows the lines for the rest of its life, whatever is
/// rendered later. Made by `create`, which hands the button a weak link to the view. Main thread
/// only.
class FinalizeOrderInfo : public platform::ui::View {
    struct Token {};

public:
    static std::shared_ptr<FinalizeOrderInfo> create(platform::ui::Rect frame = {});
    FinalizeOrderInfo(Token, platform::ui::Rect frame);

    /// Replaces the order lines by one row per item, in order, with the texts as given, and
    /// shows the total. Leaves the lines shown or hidden as they were.
    void render(const std::vector<FinalizeItem>& order, const std::string& finalAmount);

    /// The details button's action: in a 0.2 s animation, hides the button's row and shows the
    /// order lines.
    void expandButtonTapped();

    const platform::ui::StackViewPtr& mainStack() const { return mainStack_; }
    /// One row per order line: a horizontal stack of the line's label and amount.
    const platform::ui::StackViewPtr& contentStack() const { return contentStack_; }
    const std::shared_ptr<Label>& totalValueLabel() const { return totalValueLabel_; }
    const platform::ui::ButtonPtr& expandButton() const { return expandButton_; }

private:
    void setupLine();
    void setupMainStack();
    void setupTotalValue();
    void setupExpandButton();

    platform::ui::StackViewPtr mainStack_;
    platform::ui::StackViewPtr contentStack_;
    std::shared_ptr<Label> totalValueLabel_;
    platform::ui::ButtonPtr expandButton_;
};

using FinalizeOrderInfoPtr = std::shared_ptr<FinalizeOrderInfo>;

} // namespace tessaline
