#pragma once

#include "foundation/records/Card.hpp"

namespace tessaline {

/// Told what the buyer did on the card list: the controller tells its coordinator. Held weakly.
class ListCardsViewControllerDelegate {
public:
    virtual ~ListCardsViewControllerDelegate() = default;

    virtual void didChooseCard(const Card& card) = 0;
    virtual void didRequestAddCard() = 0;
};

} // namespace tessaline
