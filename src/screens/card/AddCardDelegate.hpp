#pragma once

#include "flow/base/ViewModel.hpp"
#include "foundation/step/Step.hpp"

#include <optional>

namespace tessaline {

/// Takes the flow on once a card was added. Held weakly by the add-card controller.
class AddCardDelegate {
public:
    virtual ~AddCardDelegate() = default;
    /// `step` is the answer's next step; `completion` goes to the step it is given.
    virtual void didAddCard(const std::optional<Step>& step,
                            ViewModel::Continuation completion) = 0;
};

} // namespace tessaline
