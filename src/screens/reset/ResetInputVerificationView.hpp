#pragma once

#include "screens/reset/ResetInputVerificationViewState.hpp"
#include "ui/components/InputView.hpp"

#include <memory>
#include <string>

namespace tessaline {

/// Told the CPF the user typed, as the input shows it. Held weakly.
class ResetInputVerificationDelegate {
public:
    virtual ~ResetInputVerificationDelegate() = default;
    virtual void userDidInputVerificationInfo(const std::string& cpf) = 0;
};

/// What both layouts of the identity check offer their controller. A layout is a view as well.
/// Either sends the CPF as soon as it is valid, and again on its own action (the button, or the
/// keypad's done key) while it stays valid; a failure keeps the CPF for that retry.
class ResetInputVerificationView {
public:
    virtual ~ResetInputVerificationView() = default;

    virtual const InputViewPtr& cpfInput() const = 0;
    /// Submitting shows progress; updating shows success and runs the completion 0.5 s later;
    /// an error returns to idle.
    virtual void render(const ResetInputVerificationViewState& state) = 0;

    /// The CPF field both layouts show: "###.###.###-##", digits only, centred, checked by
    /// CPFValidator, invalid while empty.
    static InputViewPtr createCPFInput();
};

} // namespace tessaline
