#pragma once

#include "screens/phone_and_code/InputCodeViewState.hpp"
#include "ui/components/BasicInput.hpp"
#include "ui/components/CodeInputView.hpp"
#include "ui/components/TermsFooterView.hpp"

#include <memory>
#include <string>

namespace tessaline {

/// What the buyer does on the SMS code screen. Held weakly by the views.
class InputCodeViewDelegate : public TermsFooterViewDelegate {
public:
    /// A complete code was submitted.
    virtual void userDidInput(const std::string& code) = 0;
    /// The button for a code that did not arrive was tapped.
    virtual void userDidRequestCode() = 0;
};

/// The SMS code screen's root view, in either layout: six code boxes that submit by themselves
/// once full, and the button for a code that did not arrive. The views keep no state besides
/// their subviews' looks: each state changes only its own subviews, so states combine as they
/// arrive, and none touches the entered digits.
class InputCodeView {
public:
    virtual ~InputCodeView() = default;

    /// The code boxes; the controller gives them the focus and takes it back.
    virtual std::shared_ptr<BasicInput> codeInput() const = 0;
    virtual void render(const InputCodeViewState& state) = 0;
};

namespace detail {
/// The six code boxes both layouts take, checked by the code validator, on the number pad.
CodeInputViewPtr makeSmsCodeInput();
} // namespace detail

} // namespace tessaline
