#pragma once

namespace tessaline {

/// The owner of the add-card form, told when the buyer sends it. Held weakly.
class AddCardViewDelegate {
public:
    virtual ~AddCardViewDelegate() = default;
    virtual void userDidFinishAddingCard() = 0;
};

} // namespace tessaline
