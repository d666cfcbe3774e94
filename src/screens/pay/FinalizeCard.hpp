#pragma once

#include "ui/components/CardView.hpp"

#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

/// The checkout summary's card row: a card view inset from the row's sides and top. What it
/// shows and whom a tap reaches are the card view's, which the summary view fills and wires.
/// Main thread only.
class FinalizeCard : public platform::ui::View {
public:
    explicit FinalizeCard(platform::ui::Rect frame = {});
    static std::shared_ptr<FinalizeCard> create(platform::ui::Rect frame = {}) {
        return std::make_shared<FinalizeCard>(frame);
    }

    const CardViewPtr& cardView() const { return cardView_; }

private:
    void setup();

    CardViewPtr cardView_;
};

} // namespace tessaline
